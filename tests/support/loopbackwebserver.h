#pragma once
// A small web server on 127.0.0.1 on a thread of its own, so a test or benchmark can fetch from it
// while its own thread waits. Every GET is answered with 200:
//   /bytes/<n>   n bytes of filler (streamed; for throughput)
//   anything else the page "velmora-tunnel-page <token> <path>"
// Each request is counted by path, so a test can tell whether a fetch reached the server.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

namespace velmora::test {

class LoopbackWebServer final
{
public:
    explicit LoopbackWebServer(QByteArray token = "ok");
    ~LoopbackWebServer();
    LoopbackWebServer(const LoopbackWebServer &) = delete;
    LoopbackWebServer &operator=(const LoopbackWebServer &) = delete;

    quint16 port() const { return m_port; }
    // The page a GET of `path` answers.
    QByteArray page(const QString &path) const;
    int hits(const QString &path) const;

private:
    friend class LoopbackWebConnection;
    void count(const QString &path);

    QByteArray m_token;
    QThread m_thread;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, int> m_hits;
};

} // namespace velmora::test
