#pragma once
// What the real-tunnel benchmark runs against, all on this machine: a web server, a VLESS + REALITY
// server (the core's own executable), the development backend serving that server as its first node
// under the deployment profile the client was built with, and the built client on a fresh home with
// fake desktop tools (the machine's proxy settings stay untouched). The client's log is read as it
// grows, each line stamped with the time it was seen.

#include "automationclient.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "fakedesktop.h"
#include "loopbacktunnel.h"
#include "loopbackwebserver.h"

#include <QElapsedTimer>
#include <QMap>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>

namespace velmora::bench {

inline const QNetworkProxy kHttpEntrance(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 10809);

struct Download
{
    qint64 bytes = 0;
    qint64 milliseconds = 0;
    bool ok = false;

    double megabytesPerSecond() const { return double(bytes) / 1048576.0 / (double(milliseconds) / 1000.0); }
};

// Streams a GET to its end, keeping nothing.
Download download(const QUrl &url, const QNetworkProxy &proxy, int timeoutMs);

class TunnelBenchRig final
{
public:
    static inline const QString kNode = QStringLiteral("本地");

    TunnelBenchRig();
    // Starts the servers and the client and waits for the main form with the node; the error says
    // which step failed.
    bool start(QString *error);

    test::AutomationClient &ui() { return *m_ui; }
    test::ClientProcess &client() { return *m_client; }
    test::LoopbackWebServer &web() { return m_web; }
    // A page under the name only the tunnel's server resolves.
    QUrl tunnelPage(const QString &path) const;

    // Milliseconds since the rig started.
    qint64 now() const { return m_clock.elapsed(); }
    // Reads what the client logged since the last call; the time of the first line that contains
    // `text` and was seen at or after `since`, if any so far.
    std::optional<qint64> lineSeen(const QString &text, qint64 since);
    // The time of the last line so far that contains `text`.
    std::optional<qint64> lastLineSeen(const QString &text);
    // The last line seen so far that starts with `prefix`, without the prefix.
    QString lastLineAfter(const QString &prefix);

    // The client's resident memory in kB and its open file descriptors (Linux /proc).
    qint64 residentKb() const;
    int openFiles() const;
    // CPU time the client's threads have used so far, in clock ticks, by thread name ("main" for the
    // UI thread; the core's threads carry the process's name).
    QMap<QString, qint64> threadTicks() const;

private:
    void readLog();

    QTemporaryDir m_home;
    test::FakeDesktop m_desktop{true, false, {QStringLiteral("reg"), QStringLiteral("powershell")}};
    test::LoopbackWebServer m_web{"bench"};
    test::LoopbackTunnel m_tunnel;
    std::unique_ptr<test::DevBackendProcess> m_backend;
    std::unique_ptr<test::ClientProcess> m_client;
    std::unique_ptr<test::AutomationClient> m_ui;
    QElapsedTimer m_clock;
    qint64 m_logRead = 0;
    QByteArray m_partialLine;
    QList<std::pair<qint64, QString>> m_lines;
};

} // namespace velmora::bench
