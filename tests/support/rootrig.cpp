#include "rootrig.h"

#include "core/preferences.h"
#include "fixeddeviceinformation.h"
#include "offlinesettings.h"
#include "platform/windows/windowsproxysettingswriter.h"

#include <QJsonDocument>

namespace velmora::test {

namespace {
const QString kApiPrefix = QStringLiteral("/server/app");
}

RootRig::RootRig(const Seed &seed, const Configure &configure)
{
    AppRootConfig config;
    config.settings = offlineSettings();
    config.settings.apiDefaultDomain = backend.baseUrl();
    config.preferencesPath = preferencesPath();
    if (seed) {
        Preferences preferences(config.preferencesPath);
        seed(preferences);
    }
    config.protectedStore = std::make_unique<MemoryProtectedStore>(secrets);
    config.deviceInformation = std::make_shared<FixedDeviceInformation>();
    config.urlLauncher = launcher;
    // The registry's writer on every platform, so the system proxy's commands show on the fake `reg`.
    config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
    if (configure)
        configure(config);
    root = std::make_unique<AppRoot>(std::move(config));
}

RootRig::~RootRig() = default;

QString RootRig::preferencesPath() const
{
    return dir.filePath(QStringLiteral("preferences.json"));
}

void RootRig::reply(const QString &path, const QJsonObject &envelope)
{
    reply(path, ScriptedReply::json(envelope));
}

void RootRig::reply(const QString &path, const QByteArray &json)
{
    reply(path, ScriptedReply::raw(200, json, "application/json"));
}

void RootRig::reply(const QString &path, const ScriptedReply &reply)
{
    backend.setReply(kApiPrefix + path, reply);
}

QList<RecordedRequest> RootRig::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    const QList<RecordedRequest> all = backend.requests();
    for (const RecordedRequest &request : all) {
        if (request.path == kApiPrefix + path)
            matching.append(request);
    }
    return matching;
}

QJsonObject RootRig::lastBody(const QString &path) const
{
    const QList<RecordedRequest> matching = requestsTo(path);
    return matching.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(matching.last().body).object();
}

} // namespace velmora::test
