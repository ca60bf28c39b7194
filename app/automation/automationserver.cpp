/*
 * Accepts local connections and serves them one at a time, turning each line received into one
 * reply. A new connection becomes the current client if there is none, otherwise it stays in the
 * server's queue; when the client disconnects, the next is taken from there. Complete lines are
 * parsed and handed to the commands object, and the socket's signals drive all of this on the
 * event loop.
 */
#include "automation/automationserver.h"

#include "base/log.h"
#include "root/approot.h"

#include <QJsonDocument>
#include <QLocalSocket>
#include <QQuickView>

namespace velmora::automation {

namespace {
// A request line longer than this is not a request; the client is told so and dropped.
constexpr qint64 kMaxLineBytes = 1 << 20;
} // namespace

AutomationServer::AutomationServer(QQuickWindow *window, AppRoot *root, QObject *parent)
    : QObject(parent)
    , m_commands(window, root)
{
    // The option takes effect only when set before listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        if (!m_client)
            serveNextClient();
    });
}

AutomationServer::~AutomationServer()
{
    // The socket is a child of m_server and closes when that is destroyed. Its signal would then
    // call back into members that are already gone.
    if (m_client)
        m_client->disconnect(this);
}

bool AutomationServer::listen(const QString &name)
{
    // On Unix a socket file left by a crashed process would make listen() fail.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name)) {
        logLine(
            QStringLiteral("Automation server cannot listen on %1: %2").arg(name, m_server.errorString()));
        return false;
    }
    logLine(QStringLiteral("Automation server listening on %1").arg(m_server.fullServerName()));
    return true;
}

AutomationServer *AutomationServer::start(QQuickView &view, AppRoot &root)
{
    const QString name = root.settings().automationSocket;
    if (name.isEmpty()) {
        logLine(QStringLiteral("Automation server not started: the profile names no socket"));
        return nullptr;
    }
    auto *server = new AutomationServer(&view, &root, &view);
    if (!server->listen(name)) {
        // The view owns the server and would otherwise keep the useless object until it closes.
        delete server;
        return nullptr;
    }
    return server;
}

void AutomationServer::serveNextClient()
{
    while (m_server.hasPendingConnections()) {
        QLocalSocket *socket = m_server.nextPendingConnection();
        // A waiting client that has gone already is dropped with whatever it sent: nobody would read
        // the replies.
        if (socket->state() != QLocalSocket::ConnectedState) {
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        connect(socket, &QLocalSocket::readyRead, this, &AutomationServer::readRequests);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            socket->disconnect(this);
            socket->deleteLater();
            if (m_client == socket) {
                // Cleared first, because serveNextClient() sets the new client.
                m_client = nullptr;
                serveNextClient();
            }
        });
        // Requests it wrote while it waited.
        readRequests();
        return;
    }
}

void AutomationServer::readRequests()
{
    // The pointer is re-checked after every request: a request may end the connection (quit).
    while (m_client && m_client->canReadLine()) {
        const QByteArray line = m_client->readLine().trimmed();
        // Even an empty line is answered, so replies stay in step with request lines.
        if (line.isEmpty()) {
            reply(AutomationCommands::failure(QStringLiteral("empty request")));
            continue;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError)
            reply(AutomationCommands::failure(QStringLiteral("bad JSON: %1").arg(error.errorString())));
        else if (!document.isObject())
            reply(AutomationCommands::failure(QStringLiteral("the request is not a JSON object")));
        else
            reply(m_commands.run(document.object()));
    }
    // What is left here has no line end yet; past 1,048,576 bytes the client is dropped instead of
    // buffering on.
    if (m_client && m_client->bytesAvailable() > kMaxLineBytes) {
        reply(AutomationCommands::failure(QStringLiteral("request line too long")));
        if (m_client)
            m_client->disconnectFromServer();
    }
}

void AutomationServer::reply(const QJsonObject &reply)
{
    if (!m_client)
        return;
    // Compact JSON escapes line breaks inside strings, so the added one is the only one and marks
    // the end of the reply.
    m_client->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
    m_client->flush();
}

} // namespace velmora::automation
