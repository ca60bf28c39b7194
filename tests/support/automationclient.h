#pragma once
// A test's side of the automation protocol: one connection to the client's automation server, one
// request at a time. Waiting for a reply keeps the event loop running, so it works both against a
// separate program and against a server in the test's own process. Outcomes are awaited by polling
// "texts" or "page" every 50 ms within the caller's time limit, as the protocol asks.

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <chrono>

namespace velmora::test {

class AutomationClient final
{
public:
    // The server's name: the profile's "automationSocket" (a name or an absolute socket path).
    explicit AutomationClient(QString serverName);

    // Connects, retrying until the server listens or the time limit passes.
    bool connectToServer(std::chrono::milliseconds limit = std::chrono::seconds(10));
    void disconnectFromServer();
    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }

    // Sends one request and returns its reply. When no reply comes (time limit, lost connection) the
    // result is {"ok": false, "error": "client: …"}.
    QJsonObject request(const QJsonObject &request,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The raw form: writes bytes as they are (requests end in "\n"), then reads replies one by one.
    void send(const QByteArray &bytes);
    QJsonObject nextReply(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Whether a whole reply line has arrived and not been read yet (after handling pending events).
    bool replyWaiting();

    // {"page", "depth", "popups"} of the "page" request.
    QJsonObject page() { return request({{QStringLiteral("cmd"), QStringLiteral("page")}}); }
    // The "items" of the "texts" request; empty when the request failed.
    QJsonArray texts();
    // Clicks the item with this objectName or, when that request fails, the item showing this text;
    // when both fail the reply carries both errors.
    QJsonObject click(const QString &objectNameOrText, int index = 0);
    QJsonObject type(const QString &objectName, const QString &text);
    // The property's value; undefined when the request failed.
    QJsonValue property(const QString &objectName, const QString &name);

    // Polls until a visible item shows exactly this text (trimmed) or the time limit passes.
    bool waitForText(const QString &text, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Polls until the current page has this class name and the page stack ("pageStack") has finished
    // bringing it in, or the limit passes.
    bool waitForPage(const QString &name, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // Whether a reply says "ok"; logs the error of one that does not, so a failing check says why.
    static bool succeeded(const QJsonObject &reply);

    static constexpr std::chrono::milliseconds kPollInterval{50};

private:
    QString m_serverName;
    QLocalSocket m_socket;
};

} // namespace velmora::test
