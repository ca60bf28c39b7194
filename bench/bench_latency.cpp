// The latency test over a large node list, on loopback: the node selection page drawn offscreen with
// 10,000 nodes whose servers are 127.0.0.1 ports (most listening, some closed, a few that never
// answer), the "测速" run started, and the list scrolled one step per frame while it runs.
//   - wall time: from the start of the run to its last result
//   - frames: the time each frame of the node list took during the run (mean, 95th percentile,
//     worst), next to the same scroll with no run
// Prints one line per figure, then each frame of the run slower than 50 ms with its time in the run.
// The ports that answer are served by a thread of their own, so a busy window never leaves their
// handshakes unanswered (a full accept queue drops them, and the client tries again a second later).
// Run after scripts/build.sh with benchmarks on:
//   build/bin/bench_latency [nodes] [never-answering per thousand]
#include "core/navigator.h"
#include "hostwindow.h"
#include "nodeselectionrig.h"
#include "quickitems.h"
#include "tunnel/latencytester.h"
#include "tunnel/vpnprovider.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <numeric>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace velmora;

namespace {

QString summary(QList<double> frames)
{
    if (frames.isEmpty())
        return QStringLiteral("no frames");
    std::sort(frames.begin(), frames.end());
    const double mean = std::accumulate(frames.cbegin(), frames.cend(), 0.0) / double(frames.size());
    return QStringLiteral("%1 frames: mean %2 ms, 95th percentile %3 ms, worst %4 ms")
        .arg(frames.size())
        .arg(mean, 0, 'f', 2)
        .arg(frames.at(frames.size() * 95 / 100), 0, 'f', 2)
        .arg(frames.last(), 0, 'f', 2);
}

constexpr double kSlowFrameMs = 50;

// A listening socket on a free loopback port; the port stays 0 when there is none.
int listenOnLoopback(int backlog, quint16 *port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    *port = 0;
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
        ::listen(socket, backlog) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        *port = ntohs(address.sin_port);
    return socket;
}

// The ports that answer: every connection accepted and closed at once, on a thread of its own.
class AcceptServer
{
public:
    AcceptServer()
        : m_socket(listenOnLoopback(SOMAXCONN, &m_port))
        , m_thread([this] { serve(); })
    {}
    ~AcceptServer()
    {
        ::shutdown(m_socket, SHUT_RDWR); // wakes the blocked accept
        m_thread.join();
        ::close(m_socket);
    }
    AcceptServer(const AcceptServer &) = delete;
    AcceptServer &operator=(const AcceptServer &) = delete;

    quint16 port() const { return m_port; }

private:
    void serve() const
    {
        for (;;) {
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
                ::close(connection);
            else if (errno != EINTR && errno != ECONNABORTED)
                return; // shut down
        }
    }

    quint16 m_port = 0;
    int m_socket;
    std::thread m_thread;
};

struct Frame
{
    qint64 atMs; // since the run's start
    double ms;
};

// One frame: the list moves by a step, and the time until the frame is on screen.
double frame(QQuickView &view, QQuickItem *list, qreal step)
{
    QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
    QElapsedTimer timer;
    timer.start();
    const qreal end = list->property("contentHeight").toReal() - list->height();
    const qreal next = list->property("contentY").toReal() + step;
    list->setProperty("contentY", next > end ? 0.0 : next);
    swapped.wait(2000);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0"); // a frame is drawn as soon as one is asked for
    QGuiApplication application(argc, argv);
    const int nodes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int silentPerThousand = argc > 2 ? std::clamp(std::atoi(argv[2]), 0, 1000) : 2;

    const AcceptServer listening;
    QTcpServer closing;
    closing.listen(QHostAddress::LocalHost);
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(closing.serverPort());
    closing.close();
    // A port whose queue is full: handshakes to it are never answered.
    quint16 silent = 0;
    const int silentSocket = listenOnLoopback(0, &silent);
    if (listening.port() == 0 || silent == 0) {
        std::fprintf(stderr, "no loopback port to listen on\n");
        return 1;
    }
    QTcpSocket filler;
    filler.connectToHost(QHostAddress::LocalHost, silent);
    filler.waitForConnected(2000);

    test::NodeSelectionRig rig;
    QStringList names;
    QStringList servers;
    for (int n = 0; n < nodes; ++n) {
        names.append(QStringLiteral("香港 %1").arg(n, 5, 10, QLatin1Char('0')));
        if (n % 1000 < silentPerThousand)
            servers.append(QStringLiteral("127.0.0.1:%1").arg(silent));
        else if (n % 10 == 9)
            servers.append(closed);
        else
            servers.append(QStringLiteral("127.0.0.1:%1").arg(listening.port()));
    }
    rig.serveNodes(names, servers);
    rig.fetchSubscription();
    VPNProvider &vpn = *rig.root().vpnProvider();

    HostWindow window;
    if (!window.start(rig.root()))
        return 1;
    QQuickView &view = *window.view();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    if (!QTest::qWaitFor([&] { return rig.root().navigator()->current() == Navigator::Screen::LoginScreen; },
                         20000))
        return 1;
    QTest::qWait(500);
    rig.root().navigator()->push(Navigator::Screen::NodeSelectionScreen);
    QQuickItem *list = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                list = test::findItem(view.rootObject(), QStringLiteral("nodeList"));
                return list && list->property("count").toInt() == nodes;
            },
            20000))
        return 1;
    // The page's own run on opening is not the one measured.
    if (!QTest::qWaitFor([&] { return !vpn.isMeasuring(); }, 600000))
        return 1;
    QTest::qWait(500);

    QList<double> idle;
    for (int step = 0; step < 300; ++step)
        idle.append(frame(view, list, 68));

    QList<double> running;
    QList<Frame> slow;
    QElapsedTimer wall;
    wall.start();
    QSignalSpy ended(&vpn, &VPNProvider::latencyRunEnded);
    // Started from the event loop, as a tap starts it: its start is part of the first frame.
    QTimer::singleShot(0, &vpn, [&vpn] { vpn.measureLatencies(); });
    while (ended.isEmpty()) {
        const qint64 at = wall.elapsed();
        running.append(frame(view, list, 68));
        if (running.last() > kSlowFrameMs)
            slow.append(Frame{at, running.last()});
    }
    const qint64 wallMs = wall.elapsed();

    // A handshake the server's queue dropped is answered on the retry a second later: its figure
    // shows it.
    QList<int> figures;
    int failed = 0;
    for (const ServerNode &node : vpn.nodes()) {
        if (node.latency > 0)
            figures.append(node.latency);
        failed += node.latency == ServerNode::kTimedOut;
    }
    std::sort(figures.begin(), figures.end());
    std::printf("latency run over %d nodes (%d per thousand never answering, limit %lld ms, %d at once): "
                "wall time %lld ms, %lld measured (median %d ms, worst %d ms), %d failed\n",
                nodes, silentPerThousand, qlonglong(vpn.latencyTester().limits().perNode.count()),
                vpn.latencyTester().limits().parallel, qlonglong(wallMs), qlonglong(figures.size()),
                figures.isEmpty() ? 0 : figures.at(figures.size() / 2),
                figures.isEmpty() ? 0 : figures.last(), failed);
    std::printf("node list while the run goes, %s\n", qPrintable(summary(running)));
    std::printf("node list with no run, %s\n", qPrintable(summary(idle)));
    std::printf("%lld frames of the run over %.0f ms\n", qlonglong(slow.size()), kSlowFrameMs);
    for (const Frame &each : std::as_const(slow))
        std::printf("  at %lld ms: %.2f ms\n", qlonglong(each.atMs), each.ms);
    ::close(silentSocket);
    return 0;
}
