#include "registrationrig.h"

#include "account/authprovider.h"

#include <QCoroTask>

namespace velmora::test {

QCoro::Task<> ManualSeconds::oneSecond()
{
    co_await SecondAwaiter{this};
}

void ManualSeconds::pass(int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        if (m_active)
            emit beat();
        // A resumed chain waits again at once; that wait belongs to the next second.
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        for (std::coroutine_handle<> waiter : waiters)
            waiter.resume();
    }
}

RegistrationRig::RegistrationRig(const Seed &seed)
    : RootRig(seed, [](AppRootConfig &config) {
        // Two distinct sites, so a page taken from the wrong one shows.
        config.settings.supportSiteUrl = QStringLiteral("https://support.example/site/");
        config.settings.privacyPolicySiteUrl = QStringLiteral("https://privacy.example/legal/");
    })
{
    root->setBuildNumber(QStringLiteral("110"));
    QCoro::waitFor(root->authProvider()->whenLoaded());
}

void RegistrationRig::replyAfter(const QString &path, const QJsonObject &body,
                                 std::chrono::milliseconds delay)
{
    reply(path, ScriptedReply::json(body).after(delay));
}

} // namespace velmora::test
