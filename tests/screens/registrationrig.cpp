#include "registrationrig.h"

#include "account/authprovider.h"
#include "core/preferences.h"
#include "fixeddeviceinformation.h"
#include "offlinesettings.h"

#include <QJsonDocument>
#include <QtTest>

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

QJsonObject envelope(int code, const QString &msg, const QJsonValue &data)
{
    QJsonObject object{{QStringLiteral("code"), code}};
    if (!msg.isEmpty())
        object.insert(QStringLiteral("msg"), msg);
    if (!data.isUndefined())
        object.insert(QStringLiteral("data"), data);
    return object;
}

RegistrationRig::RegistrationRig(const std::function<void(Preferences &)> &seed)
{
    AppRootConfig config;
    config.settings = offlineSettings();
    config.settings.apiDefaultDomain = backend.baseUrl();
    // Two distinct sites, so a page taken from the wrong one shows.
    config.settings.supportSiteUrl = QStringLiteral("https://support.example/site/");
    config.settings.privacyPolicySiteUrl = QStringLiteral("https://privacy.example/legal/");
    config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
    if (seed) {
        Preferences preferences(config.preferencesPath);
        seed(preferences);
    }
    config.protectedStore = std::make_unique<MemoryProtectedStore>(secrets);
    config.deviceInformation = std::make_shared<FixedDeviceInformation>();
    root = std::make_unique<AppRoot>(std::move(config));
    root->setBuildNumber(QStringLiteral("110"));
    QCoro::waitFor(root->authProvider()->whenLoaded());
}

void RegistrationRig::reply(const QString &path, const QJsonObject &body)
{
    backend.setReply(QStringLiteral("/server/app") + path, ScriptedReply::json(body));
}

void RegistrationRig::replyAfter(const QString &path, const QJsonObject &body,
                                 std::chrono::milliseconds delay)
{
    backend.setReply(QStringLiteral("/server/app") + path, ScriptedReply::json(body).after(delay));
}

QList<RecordedRequest> RegistrationRig::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    const QList<RecordedRequest> all = backend.requests();
    for (const RecordedRequest &request : all) {
        if (request.path == QStringLiteral("/server/app") + path)
            matching.append(request);
    }
    return matching;
}

QJsonObject RegistrationRig::lastBody(const QString &path) const
{
    const QList<RecordedRequest> matching = requestsTo(path);
    return matching.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(matching.last().body).object();
}

} // namespace velmora::test
