#include "settingsrig.h"

#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "core/preferences.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QUrl>

namespace velmora::test {

SettingsRig::SettingsRig(const QJsonObject &user)
{
    AppRootConfig config;
    config.settings = offlineSettings();
    config.settings.apiDefaultDomain = backend.baseUrl();
    config.settings.supportSiteUrl = QStringLiteral("https://support.example/");
    config.settings.mainSiteUrl = QStringLiteral("https://www.example/");
    config.settings.supportEmail = QStringLiteral("help@example.com");
    config.settings.supportTelegramUrl = QStringLiteral("https://t.me/example_help");
    config.settings.downloadPageUrl = QStringLiteral("https://www.example/download");
    config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
    {
        Preferences preferences(config.preferencesPath);
        preferences.setBool(QStringLiteral("isFirstLaunch"), false);
        preferences.setBool(QStringLiteral("isAuthenticated"), true);
        preferences.setTextList(QStringLiteral("api_domains_cache"), {backend.baseUrl(), otherDomain()});
        preferences.setText(QStringLiteral("subUrl"), backend.baseUrl() + QStringLiteral("/sub/token"));
    }
    config.protectedStore = std::make_unique<MemoryProtectedStore>();
    root = std::make_unique<AppRoot>(std::move(config));
    root->setBuildNumber(QStringLiteral("110"));
    root->domainPool().restoreDomains();
    QCoro::waitFor(root->authProvider()->whenLoaded());
    loadUser(user);
    // Installs the tunnel's platform channel, through which the tests raise a core error.
    QCoro::waitFor(root->vpnProvider()->initialize());
}

void SettingsRig::loadUser(const QJsonObject &user)
{
    reply(QStringLiteral("/getUserInfo"), {{"code", 200}, {"data", user}});
    QCoro::waitFor(root->authProvider()->getUserInfo());
}

void SettingsRig::reply(const QString &path, const QJsonObject &envelope)
{
    backend.setReply(QStringLiteral("/server/app") + path, ScriptedReply::json(envelope));
}

int SettingsRig::requestsTo(const QString &path) const
{
    int count = 0;
    const QList<RecordedRequest> all = backend.requests();
    for (const RecordedRequest &request : all)
        count += request.path == QStringLiteral("/server/app") + path;
    return count;
}

QString SettingsRig::otherDomain() const
{
    QUrl other(backend.baseUrl());
    other.setHost(QStringLiteral("localhost"));
    return other.toString(QUrl::StripTrailingSlash);
}

QString SettingsRig::subscriptionUrl() const
{
    return root->preferences().getText(QStringLiteral("subUrl")).value_or(QString());
}

} // namespace velmora::test
