/*
 * Runs two coroutines over the core host: a poll driven by the timer that feeds the traffic meter,
 * and a check that probes through the tunnel and, when the probe fails, gathers evidence for a
 * verdict. A stall seen by the poll starts a check. Both note the generation when they begin and
 * compare it after each wait, so a follow() or stop() in between makes them leave the shared
 * members to whoever came next.
 */
#include "tunnel/tunnelmonitor.h"

#include "base/log.h"
#include "core/clock.h"

#include <QCoroAbstractSocket>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <algorithm>

namespace velmora {

TunnelMonitor::TunnelMonitor(TunnelMonitorContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    m_pollTimer.setInterval(m_context.pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { poll(); });
}

void TunnelMonitor::follow()
{
    ++m_generation;
    m_following = true;
    // A poll dropped by the new generation returns before clearing this flag; left true, it would
    // turn away every poll of the new run. m_checking needs no such line, as check() sets it at
    // once.
    m_polling = false;
    m_meter.reset();
    m_pollTimer.start();
    emit trafficChanged();
    check();
}

void TunnelMonitor::stop()
{
    ++m_generation;
    m_following = false;
    m_polling = false;
    m_checking = false;
    m_pollTimer.stop();
    m_meter.reset();
    // Set directly rather than through setVerdict(), which would stay silent if the verdict was
    // already Unknown, as it is during a check.
    m_verdict = TunnelHealth::Verdict::Unknown;
    m_latencyMs.reset();
    emit trafficChanged();
    emit healthChanged();
}

QCoro::Task<> TunnelMonitor::poll()
{
    // A tick that comes while a reading is still pending is skipped, so slow readings do not pile
    // up.
    if (!m_following || m_polling)
        co_return;
    m_polling = true;
    const quint64 generation = m_generation;
    QPointer<TunnelMonitor> self(this);
    auto reading = m_context.core.readTraffic();
    const std::optional<TrafficCounters> counters = co_await std::move(reading);
    if (!self || generation != m_generation)
        co_return;
    // Cleared before the counters are looked at, so a failed reading costs one sample and the next
    // tick tries again.
    m_polling = false;
    if (!counters)
        co_return;
    m_meter.add(*counters, Clock::steadyMs());
    emit trafficChanged();
    if (m_meter.isStalled() && !m_checking) {
        logLine(QStringLiteral("下行流量停滞，重新检测连接"));
        check();
    }
}

QCoro::Task<> TunnelMonitor::check()
{
    const quint64 generation = m_generation;
    QPointer<TunnelMonitor> self(this);
    m_checking = true;
    m_meter.restartStallWatch();
    setVerdict(TunnelHealth::Verdict::Unknown, std::nullopt);

    // Lines from before this check say nothing about it.
    auto earlier = m_context.core.readCoreLog();
    co_await std::move(earlier);
    if (!self || generation != m_generation)
        co_return;
    auto probing = m_context.core.probe(m_context.probeUrl, int(m_context.probeTimeout.count()));
    const CoreHost::ProbeOutcome outcome = co_await std::move(probing);
    if (!self || generation != m_generation)
        co_return;

    TunnelHealth::Evidence evidence;
    // No HTTP status at all counts as a failure, just like a status outside the accepted ones.
    evidence.probeSucceeded = outcome.status && TunnelHealth::isSuccessStatus(*outcome.status);
    if (!evidence.probeSucceeded) {
        logLine(QStringLiteral("连接检测失败: ") +
                (outcome.status ? QStringLiteral("HTTP %1").arg(*outcome.status) : outcome.error));
        if (const std::optional<CoreHost::Server> server = m_context.core.runningServer()) {
            auto reaching = nodeAnswers(*server);
            const bool answers = co_await std::move(reaching);
            if (!self || generation != m_generation)
                co_return;
            evidence.nodeReachable = answers;
        }
        // A node that takes no connection has no handshake to refuse, so the wait for the log is
        // spared.
        if (evidence.nodeReachable != false) {
            auto lines = awaitRejection(generation);
            evidence.coreLog = co_await std::move(lines);
            if (!self || generation != m_generation)
                co_return;
        }
        if (m_context.clockOffsetMs)
            evidence.clockOffsetMs = m_context.clockOffsetMs();
    }
    // Cleared before setVerdict(), so a slot on healthChanged that asks isChecking() already gets
    // false.
    m_checking = false;
    m_meter.restartStallWatch();
    const TunnelHealth::Verdict verdict = TunnelHealth::diagnose(evidence);
    setVerdict(verdict, evidence.probeSucceeded ? std::optional(outcome.elapsedMs) : std::nullopt);
    logLine(QStringLiteral("连接检测: ") + TunnelHealth::lineText(m_verdict, m_latencyMs));
}

// The server is taken by value so the coroutine keeps its own copy while the connection is
// pending.
QCoro::Task<bool> TunnelMonitor::nodeAnswers(CoreHost::Server server)
{
    // Straight to the node, around any proxy: the question is whether its port takes connections.
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    auto connecting = qCoro(socket).connectToHost(server.address, quint16(server.port), QIODevice::ReadWrite,
                                                  QAbstractSocket::AnyIPProtocol, m_context.reachTimeout);
    co_return co_await std::move(connecting);
}

QCoro::Task<QStringList> TunnelMonitor::awaitRejection(quint64 generation)
{
    QPointer<TunnelMonitor> self(this);
    QStringList lines;
    QElapsedTimer waited;
    waited.start();
    while (true) {
        auto reading = m_context.core.readCoreLog();
        lines += co_await std::move(reading);
        if (!self || generation != m_generation)
            co_return lines;
        // The log is read before the time is tested, so even a zero wait gets one look. With 8000
        // ms, a test at 7990 ms still allows a pause and another read, ending near 8240 ms.
        if (std::any_of(lines.cbegin(), lines.cend(), TunnelHealth::isHandshakeRejection) ||
            waited.hasExpired(m_context.rejectionWait.count()))
            co_return lines;
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(250));
        co_await std::move(pause);
        if (!self)
            co_return lines;
    }
}

void TunnelMonitor::setVerdict(TunnelHealth::Verdict verdict, std::optional<qint64> latencyMs)
{
    if (verdict == m_verdict && latencyMs == m_latencyMs)
        return;
    m_verdict = verdict;
    m_latencyMs = latencyMs;
    emit healthChanged();
}

} // namespace velmora
