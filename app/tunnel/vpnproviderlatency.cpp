// The latency of the tunnel holder's nodes: runs of the latency tester over the link table, their
// results written into the node list as they arrive, the once-a-minute run on opening the node list,
// and the fastest node.
#include "base/log.h"
#include "tunnel/corehost.h"
#include "tunnel/latencytester.h"
#include "tunnel/vpnprovider.h"

#include <QCoroSignal>
#include <QHash>

namespace velmora {

LatencyTester &VPNProvider::latencyTester()
{
    if (!m_latencyTester) {
        m_latencyTester = new LatencyTester(this);
        QObject::connect(m_latencyTester, &LatencyTester::measured, this, &VPNProvider::applyLatencies);
        QObject::connect(m_latencyTester, &LatencyTester::finished, this, [this] {
            logLine(QStringLiteral("节点测速完成"));
            notify();
            emit latencyRunEnded();
        });
    }
    return *m_latencyTester;
}

bool VPNProvider::isMeasuring() const
{
    return m_latencyTester && m_latencyTester->isRunning();
}

void VPNProvider::startLatencyRun()
{
    if (isMeasuring() || m_nodes.isEmpty())
        return;
    QList<LatencyTarget> targets;
    targets.reserve(m_nodes.size());
    const LinkTable &links = m_context.core.links();
    for (const ServerNode &node : std::as_const(m_nodes))
        targets.append(LatencyTarget{node.name, links.link(node.name).value_or(QString())});
    logLine(QStringLiteral("开始节点测速: ") + QString::number(targets.size()) + QStringLiteral(" 个节点"));
    latencyTester().start(std::move(targets));
    notify();
}

QCoro::Task<> VPNProvider::measureLatencies()
{
    startLatencyRun();
    if (!isMeasuring())
        co_return;
    co_await qCoro(this, &VPNProvider::latencyRunEnded);
}

bool VPNProvider::measureIfDue()
{
    if (isMeasuring() || m_nodes.isEmpty())
        return false;
    if (m_lastDueMeasure.isValid() && m_lastDueMeasure.elapsed() < kMeasureInterval.count())
        return false;
    m_lastDueMeasure.start();
    startLatencyRun();
    return true;
}

void VPNProvider::applyLatencies(const QList<LatencyResult> &results)
{
    // A result names its node and where the node stood when the run began: there it is found at once.
    // Only a list reloaded since is searched by name.
    QList<int> positions;
    QHash<QString, int> moved;
    const auto take = [this, &positions](int position, int latency) {
        const ServerNode &node = m_nodes.at(position);
        const int signal = ServerNode::signalFor(latency);
        if (node.latency == latency && node.signal == signal)
            return;
        ServerNode &changing = m_nodes[position];
        changing.latency = latency;
        changing.signal = signal;
        positions.append(position);
    };
    for (const LatencyResult &result : results) {
        if (result.target < m_nodes.size() && m_nodes.at(result.target).name == result.name)
            take(int(result.target), result.latency);
        else
            moved.insert(result.name, result.latency);
    }
    if (!moved.isEmpty()) {
        for (int position = 0; position < m_nodes.size(); ++position) {
            const auto found = moved.constFind(m_nodes.at(position).name);
            if (found != moved.cend())
                take(position, *found);
        }
    }
    bool selectedChanged = false;
    if (m_selectedNode) {
        for (const LatencyResult &result : results) {
            if (result.name != m_selectedNode->name || result.latency == m_selectedNode->latency)
                continue;
            m_selectedNode->latency = result.latency;
            m_selectedNode->signal = ServerNode::signalFor(result.latency);
            selectedChanged = true;
        }
    }
    if (!positions.isEmpty())
        emit latenciesChanged(positions);
    if (selectedChanged)
        notify(); // the home screen's node entry and the tray
}

void VPNProvider::cancelLatencyRun()
{
    if (!isMeasuring())
        return;
    m_latencyTester->cancel();
    emit latencyRunEnded(); // whoever waits for it goes on, finding nothing measured
}

std::optional<ServerNode> VPNProvider::fastestNode() const
{
    const ServerNode *fastest = nullptr;
    for (const ServerNode &node : m_nodes) {
        if (node.latency > 0 && (!fastest || node.latency < fastest->latency))
            fastest = &node;
    }
    return fastest ? std::optional(*fastest) : std::nullopt;
}

} // namespace velmora
