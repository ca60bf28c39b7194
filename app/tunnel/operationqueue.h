#pragma once
// Runs coroutine operations one at a time in the order they asked for their turn. An operation awaits
// `turn()` and holds the returned Turn while it works; dropping the Turn lets the next waiter start
// (from the event loop, never nested inside the finishing operation).

#include <QObject>
#include <coroutine>
#include <deque>

namespace velmora {

class OperationQueue final : public QObject
{
    Q_OBJECT
public:
    class Turn
    {
    public:
        Turn(Turn &&other) noexcept
            : m_queue(std::exchange(other.m_queue, nullptr))
        {}
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        Turn &operator=(Turn &&) = delete;
        ~Turn()
        {
            if (m_queue)
                m_queue->finishTurn();
        }

    private:
        friend class OperationQueue;
        explicit Turn(OperationQueue *queue)
            : m_queue(queue)
        {}
        OperationQueue *m_queue;
    };

    struct Awaiter
    {
        OperationQueue *queue;
        bool await_ready() const noexcept { return !queue->m_busy; }
        void await_suspend(std::coroutine_handle<> waiter) { queue->m_waiting.push_back(waiter); }
        Turn await_resume() const noexcept
        {
            queue->m_busy = true;
            return Turn(queue);
        }
    };

    using QObject::QObject;

    // co_await queue.turn() gives a Turn once every earlier operation has dropped its own.
    Awaiter turn() { return Awaiter{this}; }
    bool isBusy() const { return m_busy; }
    int waitingCount() const { return int(m_waiting.size()); }

private:
    void finishTurn();

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

} // namespace velmora
