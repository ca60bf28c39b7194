#include "tunnel/operationqueue.h"

#include <QMetaObject>

namespace velmora {

void OperationQueue::finishTurn()
{
    m_busy = false;
    if (m_waiting.empty())
        return;
    // The next operation owns the queue from now on, so a request arriving before it resumes still
    // lines up behind it.
    m_busy = true;
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QMetaObject::invokeMethod(
        this, [next] { next.resume(); }, Qt::QueuedConnection);
}

} // namespace velmora
