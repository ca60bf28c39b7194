/*
 * Drives a running program over a local socket, sending one JSON object per line and reading one
 * per line back. The command methods go through request(), which sends and then waits in
 * nextReply() while the event loop keeps running; the waitFor methods repeat such requests until a
 * deadline. Failures found on this side have the same "ok" and "error" fields as a server reply,
 * so callers check one shape. Replies are matched to requests by order alone, so connect first and
 * leave no earlier reply unread before the next request.
 */
#include "automationclient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

namespace velmora::test {

namespace {

// The "client: " prefix tells a failure found here from an error the server reported.
QJsonObject clientFailure(const QString &error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("client: ") + error}};
}

// Runs the event loop until the socket signals something or the deadline passes.
void waitForSocket(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    // Returns without saying what woke it, so callers check the socket's state again in a loop.
    QEventLoop loop;
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    // After the deadline this is 0, so the loop ends at once. With the loop as context, the timer
    // cannot fire into it after it is gone.
    QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

AutomationClient::AutomationClient(QString serverName)
    : m_serverName(std::move(serverName))
{}

// Tries again after each refusal, since the server may not be listening yet. The deadline is
// checked after an attempt, so even a limit of 0 gets one try.
bool AutomationClient::connectToServer(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (true) {
        m_socket.connectToServer(m_serverName);
        // The connection can succeed or fail inside connectToServer() itself; waiting then would
        // miss the signal and sleep until the deadline.
        while (m_socket.state() == QLocalSocket::ConnectingState && !deadline.hasExpired())
            waitForSocket(m_socket, deadline);
        if (isConnected())
            return true;
        // Puts the socket back to unconnected so that the next attempt can start.
        m_socket.abort();
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(kPollInterval.count()));
    }
}

void AutomationClient::disconnectFromServer()
{
    m_socket.disconnectFromServer();
}

// Sends the bytes as they are; the caller adds the line end that completes a request.
void AutomationClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

QJsonObject AutomationClient::nextReply(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    // Buffered lines are looked at before the connection, so a reply that came just before the
    // server closed is still returned.
    while (!m_socket.canReadLine()) {
        if (!isConnected())
            return clientFailure(QStringLiteral("connection closed"));
        if (deadline.hasExpired())
            return clientFailure(QStringLiteral("no reply within the time limit"));
        waitForSocket(m_socket, deadline);
    }
    const QByteArray line = m_socket.readLine();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return clientFailure(QStringLiteral("reply is not a JSON object: ") + QString::fromUtf8(line));
    return document.object();
}

bool AutomationClient::replyWaiting()
{
    // Lets bytes that have arrived reach the socket's buffer; the reply itself stays there for
    // nextReply().
    QCoreApplication::processEvents();
    return m_socket.canReadLine();
}

QJsonObject AutomationClient::request(const QJsonObject &request, std::chrono::milliseconds limit)
{
    if (!isConnected())
        return clientFailure(QStringLiteral("not connected"));
    // The compact form has no line breaks, so the added one is the only one and marks the end of
    // the request.
    send(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    return nextReply(limit);
}

QJsonArray AutomationClient::texts()
{
    // A failure has no "items" and so reads as an empty array.
    return request({{QStringLiteral("cmd"), QStringLiteral("texts")}})
        .value(QStringLiteral("items"))
        .toArray();
}

// Tries the name first, then the same string as visible text with the same index. If both fail,
// the error joins the two reasons.
QJsonObject AutomationClient::click(const QString &objectNameOrText, int index)
{
    const QJsonObject byName{{QStringLiteral("cmd"), QStringLiteral("click")},
                             {QStringLiteral("objectName"), objectNameOrText},
                             {QStringLiteral("index"), index}};
    const QJsonObject reply = request(byName);
    // A failed request changes nothing, so trying the text next is safe.
    if (reply.value(QStringLiteral("ok")).toBool() || !isConnected())
        return reply;
    const QJsonObject byText = request({{QStringLiteral("cmd"), QStringLiteral("click")},
                                        {QStringLiteral("text"), objectNameOrText},
                                        {QStringLiteral("index"), index}});
    if (byText.value(QStringLiteral("ok")).toBool())
        return byText;
    return clientFailure(reply.value(QStringLiteral("error")).toString() + QStringLiteral("; ") +
                         byText.value(QStringLiteral("error")).toString());
}

QJsonObject AutomationClient::type(const QString &objectName, const QString &text)
{
    return request({{QStringLiteral("cmd"), QStringLiteral("type")},
                    {QStringLiteral("objectName"), objectName},
                    {QStringLiteral("text"), text}});
}

QJsonValue AutomationClient::property(const QString &objectName, const QString &name)
{
    const QJsonObject reply = request({{QStringLiteral("cmd"), QStringLiteral("property")},
                                       {QStringLiteral("objectName"), objectName},
                                       {QStringLiteral("name"), name}});
    // Undefined marks a failed request, which keeps it apart from a property whose value is null.
    return reply.value(QStringLiteral("ok")).toBool() ? reply.value(QStringLiteral("value"))
                                                      : QJsonValue(QJsonValue::Undefined);
}

bool AutomationClient::waitForText(const QString &text, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    const QString wanted = text.trimmed();
    while (isConnected()) {
        const QJsonArray items = texts();
        for (const QJsonValue &item : items) {
            // The whole text must match apart from outer spaces; a part of a longer text does not
            // count.
            if (item.toObject().value(QStringLiteral("text")).toString().trimmed() == wanted)
                return true;
        }
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(kPollInterval.count()));
    }
    return false;
}

bool AutomationClient::waitForPage(const QString &name, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (isConnected()) {
        // The page counts once the page stack has finished bringing it in: while it moves, the stack
        // takes no input.
        const QJsonObject reply = page();
        if (reply.value(QStringLiteral("page")).toString() == name &&
            reply.value(QStringLiteral("busy")) == QJsonValue(false))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(kPollInterval.count()));
    }
    return false;
}

// Logs the reason, so a test that checks just the result still shows why it failed.
bool AutomationClient::succeeded(const QJsonObject &reply)
{
    const bool ok = reply[QLatin1String("ok")].toBool();
    if (!ok)
        qWarning("automation: %s", qPrintable(reply[QLatin1String("error")].toString()));
    return ok;
}

} // namespace velmora::test
