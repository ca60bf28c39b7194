#pragma once
// What the registration, reset and binding tests share: seconds passed by hand for the code
// countdowns, and the offline root with two distinct sites.

#include "backendjson.h"
#include "rootrig.h"
#include "screens/account/secondticker.h"

#include <coroutine>
#include <vector>

namespace velmora::test {

// The countdowns' seconds, one at a time on request: pass() beats an active timer and ends every
// pending one-second wait.
class ManualSeconds final : public SecondTicker
{
    Q_OBJECT
public:
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    QCoro::Task<> oneSecond() override;

    void pass(int seconds = 1);
    // One-second waits not yet ended.
    int waiting() const { return int(m_waiters.size()); }

private:
    // Holds no ownership: GCC 12 mishandles awaiters with non-trivial members.
    struct SecondAwaiter
    {
        ManualSeconds *owner;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { owner->m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    bool m_active = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

struct RegistrationRig : RootRig
{
    // `seed` writes saved preferences before the root loads them.
    explicit RegistrationRig(const Seed &seed = {});

    void replyAfter(const QString &path, const QJsonObject &body, std::chrono::milliseconds delay);
};

} // namespace velmora::test
