#pragma once
// One latency run, carried out on the latency tester's own thread: for each node, the time to open a
// TCP connection to the address and port of its link (a host name is looked up first, through the
// tester's lookup gate; IPv4 and IPv6 alike), never through a proxy, with a limit per node and a fixed
// number of nodes at once. Results are handed over in batches, so a run over thousands of nodes wakes
// the receiver a few times a second rather than once per node. Deleting the probe ends the run: no
// further batch and no `finished`.

#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>

class QTimer;

namespace velmora {

class HostLookupGate;

struct LatencyTarget
{
    QString name;
    QString link; // the node's vless:// link, read on the tester's thread
};

struct LatencyResult
{
    QString name;
    int latency = 0;      // milliseconds, at least 1; ServerNode::kTimedOut when the test failed
    qsizetype target = 0; // the position of its target in the run's list

    bool operator==(const LatencyResult &) const = default;
};

struct LatencyLimits
{
    std::chrono::milliseconds perNode{3000}; // from the start of a node's test, its lookup included
    int parallel = 16;
    std::chrono::milliseconds batchInterval{100};
    int lookups = 8; // host-name lookups at once, well below the 20 threads of Qt's shared lookup pool
};

class LatencyProbe final : public QObject
{
    Q_OBJECT
public:
    // `lookups` lives on the probe's thread and outlives it.
    LatencyProbe(QList<LatencyTarget> targets, LatencyLimits limits, HostLookupGate *lookups);
    ~LatencyProbe() override;

    // Runs on the probe's thread.
    void start();

signals:
    void measured(const QList<velmora::LatencyResult> &results);
    // Once, after the last result.
    void finished();

private:
    struct Node;

    void schedulePump();
    void pump();
    void launch(qsizetype target);
    void connectNext(const std::shared_ptr<Node> &node);
    void settle(const std::shared_ptr<Node> &node, int latency);
    void record(qsizetype target, int latency);
    void flush();

    QList<LatencyTarget> m_targets;
    LatencyLimits m_limits;
    QPointer<HostLookupGate> m_lookups;
    qsizetype m_next = 0;
    int m_inFlight = 0;
    bool m_pumpQueued = false;
    bool m_finished = false;
    QList<LatencyResult> m_batch;
    QTimer *m_batchTimer; // a child, so it moves to the probe's thread with it
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::LatencyResult)
