#pragma once
// Watches a connected tunnel: reads the core's traffic counters once a second (nothing polls while
// disconnected) and checks after every start that traffic really flows, naming the cause when it does
// not. A tunnel whose download stands still while upload grows is checked again.

#include "tunnel/corehost.h"
#include "tunnel/trafficmeter.h"
#include "tunnel/tunnelhealth.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace velmora {

struct TunnelMonitorContext
{
    CoreHost &core;
    // Backend's clock minus the local one, from the last API reply (absent: unknown).
    std::function<std::optional<qint64>()> clockOffsetMs;
    // Fetched through the tunnel; 200 or 204 within `probeTimeout` means it works.
    QString probeUrl;
    std::chrono::milliseconds probeTimeout{5000};
    // How long the direct connection to a node may take before it counts as unreachable.
    std::chrono::milliseconds reachTimeout{3000};
    // After a failed probe, how long to look for a refused handshake in the core's log (a TLS client
    // may log it only when its outbound gives up).
    std::chrono::milliseconds rejectionWait{8000};
    std::chrono::milliseconds pollInterval{1000};
};

class TunnelMonitor final : public QObject
{
    Q_OBJECT
public:
    explicit TunnelMonitor(TunnelMonitorContext context, QObject *parent = nullptr);

    // The core runs on a new node or configuration: counters from zero, a fresh health check.
    void follow();
    // The tunnel is down: polling and checks end, the figures are cleared.
    void stop();
    bool isFollowing() const { return m_following; }
    bool isChecking() const { return m_checking; }

    const TrafficMeter &traffic() const { return m_meter; }
    TunnelHealth::Verdict verdict() const { return m_verdict; }
    // The probe's round trip of the last healthy check.
    std::optional<qint64> latencyMs() const { return m_latencyMs; }

signals:
    void trafficChanged();
    void healthChanged();

private:
    QCoro::Task<> poll();
    QCoro::Task<> check();
    QCoro::Task<bool> nodeAnswers(CoreHost::Server server);
    // The core's log lines until one says the handshake was refused, or the wait is over.
    QCoro::Task<QStringList> awaitRejection(quint64 generation);
    void setVerdict(TunnelHealth::Verdict verdict, std::optional<qint64> latencyMs);

    TunnelMonitorContext m_context;
    QTimer m_pollTimer;
    TrafficMeter m_meter;
    TunnelHealth::Verdict m_verdict = TunnelHealth::Verdict::Unknown;
    std::optional<qint64> m_latencyMs;
    bool m_following = false;
    bool m_polling = false;
    bool m_checking = false;
    // Bumped by follow() and stop(): a check or poll begun before drops its result.
    quint64 m_generation = 0;
};

} // namespace velmora
