/*
 * Builds each probe on the caller's thread, moves it to the worker thread and takes its results
 * back through queued signals. The lookup gate is made with the first run and kept for later ones.
 */
#include "tunnel/latencytester.h"

#include "tunnel/hostlookupgate.h"

#include <utility>

namespace velmora {

LatencyTester::LatencyTester(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<LatencyResult>>();
    m_thread.setObjectName(QStringLiteral("latency"));
}

LatencyTester::~LatencyTester()
{
    // The probe is handed over for deletion before the gate, which has to outlive it.
    cancel();
    if (m_lookups)
        m_lookups->deleteLater();
    // The thread deletes what was handed to deleteLater as it finishes.
    m_thread.quit();
    m_thread.wait();
}

bool LatencyTester::start(QList<LatencyTarget> targets)
{
    if (m_probe)
        return false;
    if (!m_thread.isRunning())
        m_thread.start();
    if (!m_lookups) {
        m_lookups = new HostLookupGate;
        m_lookups->moveToThread(&m_thread);
    }
    auto *probe = new LatencyProbe(std::move(targets), m_limits, m_lookups);
    probe->moveToThread(&m_thread);
    m_probe = probe;
    const quint64 run = ++m_run;
    // Disconnecting does not recall a signal already queued here, so the run number rejects a late
    // batch even when a new probe is set.
    connect(probe, &LatencyProbe::measured, this, [this, run](const QList<LatencyResult> &results) {
        if (run == m_run && m_probe)
            emit measured(results);
    });
    connect(probe, &LatencyProbe::finished, this, [this, run] {
        if (run != m_run || !m_probe)
            return;
        // Dropped before the signal, so a slot of finished can start the next run.
        dropProbe();
        emit finished();
    });
    QMetaObject::invokeMethod(probe, &LatencyProbe::start, Qt::QueuedConnection);
    return true;
}

void LatencyTester::cancel()
{
    if (m_probe)
        dropProbe();
}

void LatencyTester::dropProbe()
{
    LatencyProbe *probe = std::exchange(m_probe, nullptr);
    probe->disconnect(this);
    // Deleting the probe on its own thread, where its sockets live, ends its run there.
    probe->deleteLater();
}

} // namespace velmora
