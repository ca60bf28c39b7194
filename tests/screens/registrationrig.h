#pragma once
// What the registration, reset and binding tests share: seconds passed by hand for the code
// countdowns, and a fresh application root against a scripted backend on 127.0.0.1.

#include "memoryprotectedstore.h"
#include "root/approot.h"
#include "screens/account/secondticker.h"
#include "testbackend.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {
class Preferences;
}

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

// A backend envelope: {"code": code, "msg": msg, "data": data}, members left out when not given.
QJsonObject envelope(int code, const QString &msg = {}, const QJsonValue &data = QJsonValue::Undefined);

struct RegistrationRig
{
    QTemporaryDir dir;
    TestBackend backend;
    std::shared_ptr<MemoryProtectedStore::Contents> secrets =
        std::make_shared<MemoryProtectedStore::Contents>();
    std::unique_ptr<AppRoot> root;

    // `seed` writes saved preferences before the root loads them.
    explicit RegistrationRig(const std::function<void(Preferences &)> &seed = {});

    // Scripts "/server/app" + path.
    void reply(const QString &path, const QJsonObject &body);
    void replyAfter(const QString &path, const QJsonObject &body, std::chrono::milliseconds delay);
    // Requests to "/server/app" + path, and the JSON body of the last one.
    QList<RecordedRequest> requestsTo(const QString &path) const;
    QJsonObject lastBody(const QString &path) const;

    MessageBar *bar() const { return root->messageBar(); }
};

} // namespace velmora::test
