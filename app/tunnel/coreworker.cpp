#include "tunnel/coreworker.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace velmora {

namespace {

QCoro::Task<CoreCall> runOn(QThreadPool &pool, std::function<QByteArray()> call)
{
    // The exception stays on the worker: QFuture only carries QException across threads.
    QFuture<CoreCall> future = QtConcurrent::run(&pool, [call = std::move(call)]() -> CoreCall {
        try {
            return {call(), {}};
        } catch (const std::exception &error) {
            const QString message = QString::fromUtf8(error.what());
            return {{}, message.isEmpty() ? QStringLiteral("unknown error") : message};
        } catch (...) {
            return {{}, QStringLiteral("unknown error")};
        }
    });
    const CoreCall result = co_await std::move(future);
    co_return result;
}

} // namespace

CoreWorker::CoreWorker()
{
    m_lifecycle.setMaxThreadCount(1);
    m_probes.setMaxThreadCount(1);
    // Kept between calls: a connect should not wait for a new thread.
    m_lifecycle.setExpiryTimeout(-1);
}

CoreWorker::~CoreWorker()
{
    m_lifecycle.waitForDone();
    m_probes.waitForDone();
}

QCoro::Task<CoreCall> CoreWorker::lifecycle(std::function<QByteArray()> call)
{
    return runOn(m_lifecycle, std::move(call));
}

QCoro::Task<CoreCall> CoreWorker::probe(std::function<QByteArray()> call)
{
    return runOn(m_probes, std::move(call));
}

} // namespace velmora
