#include "tunnel/latencytester.h"

namespace velmora {

LatencyTester::LatencyTester(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<LatencyResult>>();
    m_thread.setObjectName(QStringLiteral("latency"));
}

LatencyTester::~LatencyTester()
{
    cancel();
    m_thread.quit();
    m_thread.wait();
}

bool LatencyTester::start(QList<LatencyTarget> targets)
{
    if (m_probe)
        return false;
    if (!m_thread.isRunning())
        m_thread.start();
    auto *probe = new LatencyProbe(std::move(targets), m_limits);
    probe->moveToThread(&m_thread);
    m_probe = probe;
    connect(probe, &LatencyProbe::measured, this, [this, probe](const QList<LatencyResult> &results) {
        if (probe == m_probe)
            emit measured(results);
    });
    connect(probe, &LatencyProbe::finished, this, [this, probe] {
        if (probe != m_probe)
            return;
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
    LatencyProbe *probe = m_probe;
    m_probe = nullptr;
    probe->disconnect(this);
    // Cancelled and deleted on its own thread, where its sockets live.
    QMetaObject::invokeMethod(
        probe,
        [probe] {
            probe->cancel();
            delete probe;
        },
        Qt::BlockingQueuedConnection);
}

} // namespace velmora
