#pragma once
// One latency run, carried out on the latency tester's own thread: for each node, the time to open a
// TCP connection to the address and port of its link (a host name is looked up first; IPv4 and IPv6
// alike), never through a proxy, with a limit per node and a fixed number of connections at once.
// Results are handed over in batches, so a run over thousands of nodes wakes the receiver a few times
// a second rather than once per node.

#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class QTcpSocket;

namespace velmora {

struct LatencyTarget
{
    QString name;
    QString link; // the node's vless:// link, read on the tester's thread
};

struct LatencyResult
{
    QString name;
    int latency = 0; // milliseconds, at least 1; ServerNode::kTimedOut when the test failed

    bool operator==(const LatencyResult &) const = default;
};

struct LatencyLimits
{
    std::chrono::milliseconds perNode{3000};
    int parallel = 16;
    std::chrono::milliseconds batchInterval{100};
};

class LatencyProbe final : public QObject
{
    Q_OBJECT
public:
    LatencyProbe(QList<LatencyTarget> targets, LatencyLimits limits);

    // Both run on the probe's thread.
    void start();
    // Stops launching and drops what is in flight; no further batch and no `finished`.
    void cancel();

signals:
    void measured(const QList<velmora::LatencyResult> &results);
    void finished();

private:
    void launchMore();
    void launch(const LatencyTarget &target);
    void settle(QTcpSocket *socket, const QString &name, int latency);
    void record(const QString &name, int latency);
    void flush();

    QList<LatencyTarget> m_targets;
    LatencyLimits m_limits;
    qsizetype m_next = 0;
    int m_inFlight = 0;
    bool m_cancelled = false;
    QList<LatencyResult> m_batch;
    QTimer m_batchTimer;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::LatencyResult)
