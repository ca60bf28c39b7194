/*
 * Answers HTTP requests from a table of scripted replies keyed by path, and records each request
 * before it is answered. A reply without a delay is written at once; a delayed one waits in a list
 * until its timer fires, and both end in respond(), which adds the Date header. Everything runs on
 * the event loop of the server's thread, so a test has to keep that loop running while it waits
 * for an answer.
 */
#include "testbackend.h"

#include "testbackendtls.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QLocale>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace velmora::test {

ScriptedReply ScriptedReply::json(const QJsonObject &envelope, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    return reply;
}

ScriptedReply ScriptedReply::redirect(QByteArray target)
{
    ScriptedReply reply;
    reply.status = 302;
    // The default is application/json, which would otherwise be sent with the redirect.
    reply.contentType.clear();
    reply.location = std::move(target);
    return reply;
}

ScriptedReply ScriptedReply::raw(int status, QByteArray body, QByteArray contentType)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// Works on a copy, so one reply can be scripted both with and without a delay.
ScriptedReply ScriptedReply::after(std::chrono::milliseconds wait) const
{
    ScriptedReply delayed = *this;
    delayed.delay = wait;
    return delayed;
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // When a header was sent more than once, the first one is returned.
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

TestBackend::TestBackend(Transport transport, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_transport(transport)
{
    // The certificate has to be in place before listening starts, so that the first connection
    // already speaks TLS.
    if (transport == Transport::Https) {
        const TestBackendTls &tls = TestBackendTls::instance();
        sslSetup(tls.serverCertificate(), tls.serverKey());
    }
    // Port 0 lets the system pick a free one, which is how several backends can run side by side;
    // a result of 0 means failure.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("the test backend cannot listen on 127.0.0.1");
}

TestBackend::~TestBackend()
{
    // Pending answers go first, while the connections they belong to may still exist.
    m_delayed.clear();
}

QString TestBackend::baseUrl() const
{
    const QString scheme = m_transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http");
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_port);
}

void TestBackend::setReply(const QString &path, const ScriptedReply &reply)
{
    // A second script for the same path replaces the first.
    m_replies.insert(path, reply);
}

quint16 TestBackend::closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("cannot bind a port on 127.0.0.1");
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QString TestBackend::closedBaseUrl()
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(closedPort());
}

bool TestBackend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The enum's key is in mixed case: "Get" becomes "GET".
    const char *method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    RecordedRequest recorded{QString::fromLatin1(method).toUpper(), request.url().path(), request.headers(),
                             request.body()};
    // The reply is copied now, so a setReply() during a delay does not change the answer under
    // way. The lookup also has to come before the next line, which moves `recorded` away.
    const ScriptedReply reply = m_replies.value(recorded.path, ScriptedReply::raw(404, {}, {}));
    m_requests.append(std::move(recorded));

    QHttpServerResponder responder = makeResponder(request, socket);
    if (reply.delay <= std::chrono::milliseconds::zero()) {
        respond(responder, reply);
        return true;
    }
    m_delayed.push_back(Delayed{std::move(responder), socket, reply});
    // A list keeps this iterator valid while other entries come and go: a 100 ms answer can finish
    // and be erased before an older one of 500 ms.
    auto pending = std::prev(m_delayed.end());
    // With `this` as the context, the timer is dropped together with the backend and never reaches
    // an erased entry.
    QTimer::singleShot(reply.delay, this, [this, pending] {
        // A client that gave up closed its connection; then there is nobody to answer.
        if (pending->socket && pending->socket->state() == QAbstractSocket::ConnectedState)
            respond(pending->responder, pending->reply);
        // The entry goes even when nobody was left to answer.
        m_delayed.erase(pending);
    });
    // True claims the request, also when its answer is still to come.
    return true;
}

void TestBackend::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // handleRequest answers every path.
}

QByteArray TestBackend::httpDate(qint64 offsetMs)
{
    // The C locale keeps day and month names English on any system. " GMT" is added afterwards
    // because the M would be read as the month in the format. An offset of 5000 gives a time five
    // seconds ahead.
    return QLocale::c()
               .toString(QDateTime::currentDateTimeUtc().addMSecs(offsetMs),
                         QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
               .toLatin1() +
           " GMT";
}

void TestBackend::respond(QHttpServerResponder &responder, const ScriptedReply &reply) const
{
    const auto status = QHttpServerResponder::StatusCode(reply.status);
    // Every reply carries its time, as a real server's does (the client compares clocks with it).
    const QByteArray date = httpDate(m_clockOffsetMs);
    // A location takes precedence: such a reply goes out without a Content-Type even if one is
    // set.
    if (!reply.location.isEmpty())
        responder.write(reply.body, {{"Date", date}, {"Location", reply.location}}, status);
    else if (reply.contentType.isEmpty())
        responder.write(reply.body, {{"Date", date}}, status);
    else
        responder.write(reply.body, {{"Date", date}, {"Content-Type", reply.contentType}}, status);
}

} // namespace velmora::test
