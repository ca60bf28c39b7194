#include "singleinstance.h"

#include "base/log.h"
#include "platform/privatefiles.h"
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

QString inFolder(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_lockPath(folderOrDefault(folder) + QStringLiteral("/torvik.lock"))
    , m_instanceName(instanceNameFor(folderOrDefault(folder)))
    , m_serverName(inFolder(PlatformHost::instanceSocketFolder(), m_instanceName))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::instanceNameFor(const QString &folder)
{
    // The folder lies inside the user's profile, so its digest names the user without showing it.
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("velmora-instance-") + QString::fromLatin1(digest.left(24));
}

SingleInstance::Start SingleInstance::start()
{
    const QDeadlineTimer deadline(kPatience);
    bool asked = false;
    while (true) {
        if (acquire()) {
            if (asked)
                logLine(QStringLiteral("上一个客户端已结束，本次启动接替它"));
            return Start::First;
        }
        // The lock is held: by a running client, which answers, or by one that is ending, which no
        // longer does and releases the lock when its process has gone.
        asked = true;
        if (askForWindow()) {
            logLine(QStringLiteral("客户端已在运行，已切换到它的窗口"));
            return Start::HandedOver;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    logLine(QStringLiteral("客户端已在运行，但它没有应答"));
    return Start::NoAnswer;
}

bool SingleInstance::acquire()
{
    // The folder also holds the preferences: it is the user's alone from its creation on.
    PrivateFiles::makeFolder(QFileInfo(m_lockPath).absolutePath());
    if (!m_lock)
        m_lock = PlatformHost::takeInstanceLock(m_lockPath, m_instanceName);
    if (!m_lock)
        return false;
    // A socket left by a client that crashed would make listening fail; with the lock held it is stale.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        logLine(QStringLiteral("单实例: 无法监听 ") + m_server.errorString());
    return true;
}

bool SingleInstance::askForWindow()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kShowRequest);
    socket.waitForBytesWritten(1000);
    // A client that is ending accepts the connection but never reads it; its end closes the socket.
    while (socket.canReadLine() || socket.waitForReadyRead(2000)) {
        if (socket.readLine() == kShownReply)
            return true;
    }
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
