#include "tunnel/latencyprobe.h"

#include "tunnel/servernode.h"
#include "tunnel/vlessnode.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <algorithm>

namespace velmora {

namespace {
const char kSettled[] = "velmoraSettled";
} // namespace

LatencyProbe::LatencyProbe(QList<LatencyTarget> targets, LatencyLimits limits)
    : m_targets(std::move(targets))
    , m_limits(limits)
{
    m_batchTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, &LatencyProbe::flush);
}

void LatencyProbe::start()
{
    m_batchTimer.setInterval(m_limits.batchInterval);
    launchMore();
}

void LatencyProbe::cancel()
{
    m_cancelled = true;
    m_batchTimer.stop();
    m_batch.clear();
    const QList<QTcpSocket *> sockets = findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void LatencyProbe::launchMore()
{
    while (!m_cancelled && m_inFlight < std::max(1, m_limits.parallel) && m_next < m_targets.size())
        launch(m_targets.at(m_next++));
    if (!m_cancelled && m_inFlight == 0 && m_next >= m_targets.size()) {
        flush();
        emit finished();
    }
}

void LatencyProbe::launch(const LatencyTarget &target)
{
    const std::optional<VlessNode> node = VlessNode::parse(target.link);
    if (!node || node->address.isEmpty() || node->port <= 0 || node->port > 65535) {
        record(target.name, ServerNode::kTimedOut);
        return;
    }
    ++m_inFlight;
    auto *socket = new QTcpSocket(this);
    // The measure is of the way to the server itself, never of the system proxy (our own core
    // while connected).
    socket->setProxy(QNetworkProxy::NoProxy);
    const QString name = target.name;
    auto clock = std::make_shared<QElapsedTimer>();
    connect(socket, &QTcpSocket::connected, this, [this, socket, name, clock] {
        settle(socket, name, int(std::max<qint64>(1, clock->elapsed())));
    });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, socket, name] { settle(socket, name, ServerNode::kTimedOut); });
    // The limit belongs to the socket: it goes when the socket goes.
    QTimer::singleShot(m_limits.perNode, socket,
                       [this, socket, name] { settle(socket, name, ServerNode::kTimedOut); });
    clock->start();
    socket->connectToHost(node->address, quint16(node->port));
}

void LatencyProbe::settle(QTcpSocket *socket, const QString &name, int latency)
{
    // The first of connected, error and the limit decides; the others may still be queued.
    if (socket->property(kSettled).toBool())
        return;
    socket->setProperty(kSettled, true);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    --m_inFlight;
    record(name, latency);
    launchMore();
}

void LatencyProbe::record(const QString &name, int latency)
{
    m_batch.append(LatencyResult{name, latency});
    if (!m_batchTimer.isActive())
        m_batchTimer.start();
}

void LatencyProbe::flush()
{
    m_batchTimer.stop();
    if (m_cancelled || m_batch.isEmpty())
        return;
    emit measured(std::exchange(m_batch, {}));
}

} // namespace velmora
