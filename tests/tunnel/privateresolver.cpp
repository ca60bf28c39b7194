/*
 * Moves the calling process into mount and network namespaces of its own, binds private resolver
 * files over the system's and raises the loopback interface, then offers a DNS server there that
 * withholds its replies. The setup steps run in a fixed order and stop at the first that reports
 * an error text. The server builds the finished reply as soon as a query arrives and either sends
 * it or queues it, so releasing only has to send what is queued. From then on queries are answered
 * as they are read.
 */
#include "privateresolver.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QStringList>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// Reads errno, so it has to be called straight after the failing call, before anything else can
// overwrite it.
QString failure(const char *step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeFile(const char *path, const QByteArray &content)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Without the privilege for the namespaces, the process becomes root of a user namespace of its own.
QString enterNamespaces(bool *needsPrivilege)
{
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) == 0)
        return {};
    if (errno != EPERM)
        return failure("unshare");
    // Both ids are read before unshare: inside a new user namespace without mappings they would
    // come back as the overflow id.
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) {
        *needsPrivilege = true;
        return failure("unshare with a user namespace");
    }
    // The kernel refuses an unprivileged gid_map until setgroups is denied, so the order matters.
    // With uid 1000 the map reads "0 1000 1": root inside is user 1000 outside, for one id.
    if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + gid + " 1"))
        return QStringLiteral("mapping the user namespace failed");
    return {};
}

// The file's content over `target`, seen by this process only. The bind keeps the content after the
// temporary file is gone.
QString bindOver(const char *target, const QByteArray &content)
{
    QTemporaryFile file;
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        return QStringLiteral("writing the private %1 failed").arg(QLatin1String(target));
    if (::mount(QFile::encodeName(file.fileName()).constData(), target, "none", MS_BIND, nullptr) != 0)
        return failure(target);
    return {};
}

QString loopbackUp()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = socket >= 0 && ::ioctl(socket, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(socket, SIOCSIFFLAGS, &request) == 0;
    // The error text is taken before the socket is closed, since close may change errno.
    const QString result = up ? QString() : failure("loopback");
    if (socket >= 0)
        ::close(socket);
    return result;
}

} // namespace

QString enterPrivateNetwork(const QByteArray &hosts, bool *needsPrivilege)
{
    *needsPrivilege = false;
    QString error = enterNamespaces(needsPrivilege);
    // Private before anything is mounted: a shared root would carry the binds into the system's own
    // namespace.
    if (error.isEmpty() && ::mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0)
        error = failure("making the mounts private");
    if (error.isEmpty())
        error = bindOver("/etc/resolv.conf", "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
    if (error.isEmpty())
        error = bindOver("/etc/hosts", hosts);
    if (error.isEmpty())
        error = loopbackUp();
    return error;
}

HeldDnsServer::HeldDnsServer()
{
    m_socket.bind(QHostAddress::LocalHost, 53);
    connect(&m_socket, &QUdpSocket::readyRead, this, &HeldDnsServer::read);
}

HeldDnsServer::~HeldDnsServer()
{
    release();
}

void HeldDnsServer::release()
{
    // Cleared before the queue is emptied, so queries read later are answered directly.
    m_holding = false;
    for (const Query &query : std::exchange(m_held, {}))
        answer(query);
}

void HeldDnsServer::read()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        const QByteArray data = datagram.data();
        // The header, then the question's name as labels up to an empty one, then type and class.
        QStringList labels;
        qsizetype at = 12;
        // A length byte of 64 or more is no plain label and ends the walk.
        while (at < data.size() && quint8(data.at(at)) != 0 && quint8(data.at(at)) < 64) {
            labels.append(QString::fromLatin1(data.mid(at + 1, quint8(data.at(at)))));
            at += 1 + quint8(data.at(at));
        }
        // One byte for the empty label, four for type and class. For a.example the labels start at
        // 12 and 14, the empty one is at 22, and the question ends at 27.
        const qsizetype questionEnd = at + 1 + 4;
        if (at >= data.size() || questionEnd > data.size())
            continue;
        m_names.insert(labels.join(QLatin1Char('.')));
        QByteArray reply = data.left(questionEnd);
        reply[2] = char(quint8(reply.at(2)) | 0x80); // an answer
        reply[3] = char(0x80 | 3);                   // recursion available; no such name
        // Bytes 4 and 5 keep the question count. The other three counts become zero because
        // anything after the question was cut off above.
        for (int count = 6; count < 12; ++count)
            reply[count] = 0; // no records
        const Query query{reply, datagram.senderAddress(), quint16(datagram.senderPort())};
        if (m_holding)
            m_held.append(query);
        else
            answer(query);
    }
}

void HeldDnsServer::answer(const Query &query)
{
    m_socket.writeDatagram(query.reply, query.sender, query.port);
    ++m_answered;
}
