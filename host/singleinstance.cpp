#include "singleinstance.h"

#include "base/log.h"
#include "platformhost.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace velmora {

namespace {

const QByteArray kShowRequest = "show\n";
const QByteArray kShownReply = "shown\n";

QString folderOrDefault(const QString &folder)
{
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_lockPath(folderOrDefault(folder) + QStringLiteral("/torvik.lock"))
    , m_serverName(serverNameFor(folderOrDefault(folder)))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString &folder)
{
    // The folder lies inside the user's profile, so its digest names the user without showing it.
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("velmora-instance-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::acquire()
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    if (!m_lock)
        m_lock = PlatformHost::takeInstanceLock(m_lockPath, m_serverName);
    if (!m_lock)
        return false;
    // A socket left by a client that crashed would make listening fail; with the lock held it is stale.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        logLine(QStringLiteral("单实例: 无法监听 ") + m_server.errorString());
    return true;
}

bool SingleInstance::handOver()
{
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(1000)) {
            socket.write(kShowRequest);
            socket.waitForBytesWritten(1000);
            while (socket.canReadLine() || socket.waitForReadyRead(2000)) {
                if (socket.readLine() == kShownReply) {
                    logLine(QStringLiteral("客户端已在运行，已切换到它的窗口"));
                    return true;
                }
            }
        }
        QThread::msleep(100);
    }
    logLine(QStringLiteral("客户端已在运行，但它没有应答"));
    return false;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() != kShowRequest)
                    continue;
                logLine(QStringLiteral("=== 另一次启动请求显示窗口 ==="));
                emit activationRequested();
                socket->write(kShownReply);
                socket->flush();
            }
        });
    }
}

} // namespace velmora
