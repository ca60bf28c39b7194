#include "tunnel/latencyprobe.h"

#include "tunnel/hostlookupgate.h"
#include "tunnel/servernode.h"
#include "tunnel/vlessnode.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace velmora {

struct LatencyProbe::Node
{
    qsizetype target = 0;
    QTcpSocket *socket = nullptr; // the node's limit and its lookup's answer go with it
    QTimer *limit = nullptr;      // a child of the socket
    QList<QHostAddress> addresses;
    qsizetype nextAddress = 0;
    quint16 port = 0;
    quint64 lookup = 0; // the ticket while the host name is being looked up
    QElapsedTimer clock;
    bool settled = false;
};

LatencyProbe::LatencyProbe(QList<LatencyTarget> targets, LatencyLimits limits, HostLookupGate *lookups)
    : m_targets(std::move(targets))
    , m_limits(limits)
    , m_lookups(lookups)
    , m_batchTimer(new QTimer(this))
{
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(m_limits.batchInterval);
    connect(m_batchTimer, &QTimer::timeout, this, &LatencyProbe::flush);
}

LatencyProbe::~LatencyProbe()
{
    // The sockets go with the probe (and with them the lookups still waiting for a place); one that
    // closes as it goes must not call back into a probe half destroyed.
    const QList<QTcpSocket *> sockets = findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket *socket : sockets)
        socket->disconnect(this);
}

void LatencyProbe::start()
{
    if (m_lookups)
        m_lookups->setLimit(m_limits.lookups);
    pump();
}

void LatencyProbe::schedulePump()
{
    if (m_pumpQueued)
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(this, &LatencyProbe::pump, Qt::QueuedConnection);
}

void LatencyProbe::pump()
{
    m_pumpQueued = false;
    const int parallel = std::max(1, m_limits.parallel);
    // A connection that fails at once is settled inside connectToHost: its successor starts in a
    // later pass from the event loop, never from there, and a pass launches one round at most.
    for (int round = 0; round < parallel && m_inFlight < parallel && m_next < m_targets.size(); ++round)
        launch(m_next++);
    if (m_next < m_targets.size()) {
        if (m_inFlight < parallel)
            schedulePump();
        return;
    }
    if (m_inFlight == 0 && !m_finished) {
        m_finished = true;
        flush();
        emit finished();
    }
}

void LatencyProbe::launch(qsizetype target)
{
    const std::optional<VlessNode> link = VlessNode::parse(m_targets.at(target).link);
    if (!link || link->address.isEmpty() || link->port <= 0 || link->port > 65535) {
        record(target, ServerNode::kTimedOut);
        return;
    }
    ++m_inFlight;
    auto node = std::make_shared<Node>();
    node->target = target;
    node->port = quint16(link->port);
    node->socket = new QTcpSocket(this);
    // The measure is of the way to the server itself, never of the system proxy (our own core
    // while connected).
    node->socket->setProxy(QNetworkProxy::NoProxy);
    connect(node->socket, &QTcpSocket::connected, this,
            [this, node] { settle(node, int(std::max<qint64>(1, node->clock.elapsed()))); });
    // The next address is tried from the event loop: the socket is still inside its own error here.
    connect(node->socket, &QTcpSocket::errorOccurred, this, [this, node] {
        if (node->nextAddress >= node->addresses.size())
            settle(node, ServerNode::kTimedOut);
        else
            QTimer::singleShot(0, node->socket, [this, node] { connectNext(node); });
    });
    // Owned by the socket, so the limit is unregistered as the node ends: a single-shot timer would
    // stay registered for the whole limit, and thousands of them make every timer operation of the
    // thread slow.
    node->limit = new QTimer(node->socket);
    node->limit->setSingleShot(true);
    connect(node->limit, &QTimer::timeout, this, [this, node] { settle(node, ServerNode::kTimedOut); });
    node->limit->start(m_limits.perNode);

    QHostAddress literal;
    if (literal.setAddress(link->address)) {
        node->addresses = {literal};
        connectNext(node);
    } else if (m_lookups) {
        node->lookup = m_lookups->lookup(link->address, node->socket, [this, node](const QHostInfo &info) {
            node->lookup = 0;
            node->addresses = info.addresses();
            connectNext(node);
        });
    } else {
        settle(node, ServerNode::kTimedOut);
    }
}

void LatencyProbe::connectNext(const std::shared_ptr<Node> &node)
{
    if (node->settled)
        return;
    if (node->nextAddress >= node->addresses.size()) {
        settle(node, ServerNode::kTimedOut); // the name has no address
        return;
    }
    node->clock.start();
    node->socket->connectToHost(node->addresses.at(node->nextAddress++), node->port);
}

void LatencyProbe::settle(const std::shared_ptr<Node> &node, int latency)
{
    // The first of connected, the last failure and the limit decides; the others may still be queued.
    if (node->settled)
        return;
    node->settled = true;
    if (node->lookup != 0 && m_lookups)
        m_lookups->withdraw(node->lookup);
    node->limit->stop();
    node->socket->disconnect(this);
    node->socket->abort();
    node->socket->deleteLater();
    --m_inFlight;
    record(node->target, latency);
    schedulePump();
}

void LatencyProbe::record(qsizetype target, int latency)
{
    m_batch.append(LatencyResult{m_targets.at(target).name, latency, target});
    if (!m_batchTimer->isActive())
        m_batchTimer->start();
}

void LatencyProbe::flush()
{
    m_batchTimer->stop();
    if (m_batch.isEmpty())
        return;
    emit measured(std::exchange(m_batch, {}));
}

} // namespace velmora
