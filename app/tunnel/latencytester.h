#pragma once
// Measures the latency of nodes off the UI thread: each run is a LatencyProbe on the tester's own
// thread, whose batches of results arrive here as signals on the UI thread. One run at a time; the
// host-name lookups of every run go through one gate on that thread.

#include "tunnel/latencyprobe.h"

#include <QObject>
#include <QThread>

namespace velmora {

class HostLookupGate;

class LatencyTester final : public QObject
{
    Q_OBJECT
public:
    explicit LatencyTester(QObject *parent = nullptr);
    ~LatencyTester() override; // ends a run and the thread

    // The limits of later runs (tests shorten the limit per node).
    void setLimits(LatencyLimits limits) { m_limits = limits; }
    LatencyLimits limits() const { return m_limits; }

    bool isRunning() const { return m_probe != nullptr; }
    // Starts a run over `targets`; false, with nothing started, while one runs.
    bool start(QList<LatencyTarget> targets);
    // Ends the running run: no more results and no `finished` from it. Never waits for the thread.
    void cancel();

signals:
    void measured(const QList<velmora::LatencyResult> &results);
    // The run has measured every target.
    void finished();

private:
    void dropProbe();

    LatencyLimits m_limits;
    QThread m_thread;
    // Both live on m_thread and are deleted there; this side only hands them over.
    HostLookupGate *m_lookups = nullptr;
    LatencyProbe *m_probe = nullptr;
    quint64 m_run = 0; // the running run's number: signals of an earlier one are dropped
};

} // namespace velmora
