/*
 * Keeps at most one dialog open and ties it to the coroutine waiting for its answer. Opening
 * another first closes the current one with -1; every way of closing ends in close(), which stores
 * the answer and queues the coroutine's resumption.
 */
#include "ui/dialogservice.h"

#include <QMetaObject>

namespace velmora {

QCoro::Task<int> DialogService::ask(DialogSpec request)
{
    if (m_open)
        close(-1);
    m_request = std::move(request);
    m_open = true;
    auto pending = std::make_shared<Pending>();
    m_pending = pending;
    emit changed();
    // The awaiter holds a bare pointer; the local shared_ptr keeps the target alive. If a handler
    // of changed() has already closed the dialog, the wait ends at once.
    ChoiceAwaiter awaiter{pending.get()};
    co_await awaiter;
    co_return pending->choice;
}

void DialogService::showProgress(const QString &name, const QString &text)
{
    if (m_open)
        close(-1);
    m_request = DialogSpec{.name = name, .text = text, .dismissable = false, .busy = true};
    m_open = true;
    emit changed();
}

void DialogService::closeProgress()
{
    if (m_open && m_request.busy)
        close(-1);
}

void DialogService::choose(int index)
{
    if (m_open && !m_request.busy && index >= 0 && index < m_request.buttons.size())
        close(index);
}

void DialogService::dismiss()
{
    if (m_open && dismissable())
        close(-1);
}

void DialogService::close(int choice)
{
    m_open = false;
    // Clearing m_pending first means a later close cannot resume the same coroutine twice.
    // Progress dialogs have none.
    if (const std::shared_ptr<Pending> pending = std::exchange(m_pending, nullptr)) {
        pending->choice = choice;
        pending->answered = true;
        // The asking coroutine continues from the event loop, never inside the tap that answered.
        if (pending->waiter)
            QMetaObject::invokeMethod(
                this, [pending] { pending->waiter.resume(); }, Qt::QueuedConnection);
    }
    emit changed();
    emit answered(choice);
}

} // namespace velmora
