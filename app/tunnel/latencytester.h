#pragma once
// Measures the latency of nodes off the UI thread: each run is a LatencyProbe on the tester's own
// thread, whose batches of results arrive here as signals on the UI thread. One run at a time.

#include "tunnel/latencyprobe.h"

#include <QObject>
#include <QPointer>
#include <QThread>

namespace velmora {

class LatencyTester final : public QObject
{
    Q_OBJECT
public:
    explicit LatencyTester(QObject *parent = nullptr);
    ~LatencyTester() override; // cancels a run and ends the thread

    // The limits of later runs (tests shorten the limit per node).
    void setLimits(LatencyLimits limits) { m_limits = limits; }
    LatencyLimits limits() const { return m_limits; }

    bool isRunning() const { return m_probe != nullptr; }
    // Starts a run over `targets`; false, with nothing started, while one runs.
    bool start(QList<LatencyTarget> targets);
    // Ends the running run: no more results and no `finished` from it.
    void cancel();

signals:
    void measured(const QList<velmora::LatencyResult> &results);
    // The run has measured every target.
    void finished();

private:
    void dropProbe();

    LatencyLimits m_limits;
    QThread m_thread;
    QPointer<LatencyProbe> m_probe;
};

} // namespace velmora
