#pragma once
// What the registration, reset and binding tests share: seconds passed by hand for the code
// countdowns, the offline root with two distinct sites, and the controller tests' fixture.

#include "backendjson.h"
#include "rootrig.h"
#include "screens/account/secondticker.h"

#include <QPointer>
#include <coroutine>
#include <memory>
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

// A code form's controller test, set up afresh for each test function: the rig (seeded when the test
// says so), the controller on its root, and the countdown's seconds passed by hand. A test class
// derives from it beside QObject and calls setUp() in init() and tearDown() in cleanup().
template<typename Controller> class CodeFormFixture
{
protected:
    void setUp(const RootRig::Seed &seed = {})
    {
        m_rig = std::make_unique<RegistrationRig>(seed);
        m_controller = std::make_unique<Controller>();
        m_controller->setRoot(m_rig->root.get());
        auto seconds = std::make_unique<ManualSeconds>();
        m_seconds = seconds.get();
        m_controller->setSecondTicker(std::move(seconds));
    }
    void tearDown()
    {
        m_controller.reset();
        m_rig.reset();
    }

    std::unique_ptr<RegistrationRig> m_rig;
    std::unique_ptr<Controller> m_controller;
    QPointer<ManualSeconds> m_seconds;
};

} // namespace velmora::test
