#pragma once
// A scripted HTTP(S) backend on 127.0.0.1 for tests: each path answers with a given status, body and
// content type, optionally only after a delay (to stall past a client's time limit), and every
// request is recorded. Several instances run side by side, one per API domain.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <chrono>
#include <list>

class QTcpSocket;

namespace velmora::test {

struct ScriptedReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json"; // empty: no Content-Type header
    std::chrono::milliseconds delay{0};          // answer only after this long
    QByteArray location;                         // a Location header, for redirects

    static ScriptedReply json(const QJsonObject &envelope, int status = 200);
    static ScriptedReply raw(int status, QByteArray body, QByteArray contentType = "text/plain");
    // A 302 to `target`.
    static ScriptedReply redirect(QByteArray target);
    // Nothing arrives before the delay passes (a stalled server).
    ScriptedReply after(std::chrono::milliseconds wait) const;
};

struct RecordedRequest
{
    QString method; // "GET", "POST", … as sent
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const; // case-insensitive name; empty when missing
};

class TestBackend final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    enum class Transport
    {
        Http,
        Https, // serves the certificate of TestBackendTls
    };

    // Listens on 127.0.0.1 at a free port; aborts the test run when it cannot.
    explicit TestBackend(Transport transport = Transport::Http, QObject *parent = nullptr);
    ~TestBackend() override;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" (https for Transport::Https), without a trailing "/".
    QString baseUrl() const;

    // What path answers from now on. Paths without a script answer 404 with an empty body.
    void setReply(const QString &path, const ScriptedReply &reply);

    QList<RecordedRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // The server's clock runs this far ahead of the real one (negative: behind) in its Date headers.
    void setClockOffset(qint64 offsetMs) { m_clockOffsetMs = offsetMs; }
    // "Sun, 06 Nov 1994 08:49:37 GMT" for now plus the offset.
    static QByteArray httpDate(qint64 offsetMs = 0);

    // A port on 127.0.0.1 where nothing listens (bound, then released), and a base URL on it.
    static quint16 closedPort();
    static QString closedBaseUrl();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Delayed
    {
        QHttpServerResponder responder;
        QPointer<QTcpSocket> socket;
        ScriptedReply reply;
    };

    void respond(QHttpServerResponder &responder, const ScriptedReply &reply) const;

    Transport m_transport;
    quint16 m_port = 0;
    QHash<QString, ScriptedReply> m_replies;
    QList<RecordedRequest> m_requests;
    std::list<Delayed> m_delayed;
    qint64 m_clockOffsetMs = 0;
};

} // namespace velmora::test
