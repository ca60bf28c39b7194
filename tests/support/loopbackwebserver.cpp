/*
 * Serves HTTP from a thread of its own, where the listener and all its connections live. The
 * listener gives each accepted socket a LoopbackWebConnection, which reads the request head,
 * counts the path in the server and writes either a page or streamed filler. The test's thread
 * shares the hit counts with it, so a mutex guards them.
 */
#include "loopbackwebserver.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace velmora::test {

namespace {
// Size of one filler write, and the backlog above which no more is queued.
constexpr qint64 kChunk = qint64{256} * 1024;
constexpr int kMaxHeader = 16 * 1024;
} // namespace

// One connection: reads the request head, then writes the answer (streaming large bodies as the
// socket drains) and closes.
class LoopbackWebConnection final : public QObject
{
public:
    // The socket is the parent, so deleting it on disconnect removes this object too.
    LoopbackWebConnection(LoopbackWebServer &server, QTcpSocket *socket)
        : QObject(socket)
        , m_server(server)
        , m_socket(socket)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { readHead(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { writeMore(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readHead()
    {
        // Anything that arrives after the first complete head is ignored.
        if (m_answered)
            return;
        // The head may come in several pieces, so it is gathered until the blank line shows up.
        m_head += m_socket->readAll();
        if (!m_head.contains("\r\n\r\n")) {
            if (m_head.size() > kMaxHeader)
                m_socket->abort();
            return;
        }
        m_answered = true;
        // "GET /path HTTP/1.1" or, through a proxy that keeps it, "GET http://host:port/path HTTP/1.1".
        const QList<QByteArray> requestLine = m_head.left(m_head.indexOf("\r\n")).split(' ');
        // value() gives an empty path for a request line without a second part.
        QString path = QString::fromLatin1(requestLine.value(1));
        if (path.startsWith(QLatin1String("http://")))
            path = QUrl(path).path();
        // Counted before the answer is written, so a client that has the answer can rely on the
        // hit being recorded.
        m_server.count(path);

        if (path.startsWith(QLatin1String("/bytes/"))) {
            // Skips the seven characters of "/bytes/": "/bytes/1000" gives 1000.
            m_remaining = path.mid(7).toLongLong();
            writeHead(m_remaining);
            writeMore();
        } else {
            const QByteArray body = m_server.page(path);
            writeHead(body.size());
            m_socket->write(body);
            m_socket->disconnectFromHost();
        }
    }

    void writeHead(qint64 length)
    {
        m_socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(length) + "\r\n\r\n");
    }

    // Queues one piece at a time and is called again through bytesWritten, which keeps memory use
    // low for large bodies. For 600 KiB it writes 256, 256 and 88 KiB, then closes. Page answers
    // leave m_remaining at 0, so the call does nothing for them.
    void writeMore()
    {
        if (m_remaining <= 0 || m_socket->bytesToWrite() > kChunk)
            return;
        const qint64 size = std::min(kChunk, m_remaining);
        // Rebuilt only when the size changes, usually for a shorter last piece.
        if (m_filler.size() != size)
            m_filler = QByteArray(size, 'v');
        m_socket->write(m_filler);
        m_remaining -= size;
        if (m_remaining == 0)
            m_socket->disconnectFromHost();
    }

    LoopbackWebServer &m_server;
    QTcpSocket *m_socket;
    QByteArray m_head;
    QByteArray m_filler;
    qint64 m_remaining = 0;
    bool m_answered = false;
};

LoopbackWebServer::LoopbackWebServer(QByteArray token)
    : m_token(std::move(token))
{
    m_thread.start();
    auto *listener = new QTcpServer;
    listener->moveToThread(&m_thread);
    // Runs the setup on the server's thread, so the listener and its sockets belong there. The
    // blocking call needs the thread already running, and it ensures that m_port is set before the
    // constructor returns; if listening fails, it stays 0.
    QMetaObject::invokeMethod(
        listener,
        [this, listener] {
            QObject::connect(&m_thread, &QThread::finished, listener, &QObject::deleteLater);
            QObject::connect(listener, &QTcpServer::newConnection, listener, [this, listener] {
                while (QTcpSocket *socket = listener->nextPendingConnection())
                    new LoopbackWebConnection(*this, socket);
            });
            if (listener->listen(QHostAddress::LocalHost, 0))
                m_port = listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

LoopbackWebServer::~LoopbackWebServer()
{
    m_thread.quit();
    // Connections refer to this object, so the thread must end before the members go.
    m_thread.wait();
}

QByteArray LoopbackWebServer::page(const QString &path) const
{
    return "velmora-tunnel-page " + m_token + ' ' + path.toUtf8();
}

int LoopbackWebServer::hits(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    // An unknown path gives 0 and adds no entry.
    return m_hits.value(path);
}

void LoopbackWebServer::count(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    ++m_hits[path];
}

} // namespace velmora::test
