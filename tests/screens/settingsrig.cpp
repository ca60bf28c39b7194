/*
 * Sets up a signed-in root with two cached API domains and a saved subscription. The preferences
 * are written in the configuration callback, before the root reads them; the constructor body then
 * restores the domains, waits for the account, loads the user and initialises the tunnel provider.
 * loadUser() can be called again later to change the user.
 */
#include "settingsrig.h"

#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "backendjson.h"
#include "core/preferences.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QUrl>

namespace velmora::test {

SettingsRig::SettingsRig(const QJsonObject &user)
    : RootRig({}, [](AppRootConfig &config) {
        config.settings.supportSiteUrl = QStringLiteral("https://support.example/");
        config.settings.mainSiteUrl = QStringLiteral("https://www.example/");
        config.settings.supportEmail = QStringLiteral("help@example.com");
        config.settings.supportTelegramUrl = QStringLiteral("https://t.me/example_help");
        config.settings.downloadPageUrl = QStringLiteral("https://www.example/download");
        // The domain already in the configuration becomes the first cached domain and the base of
        // the subscription URL.
        const QString backendUrl = config.settings.apiDefaultDomain;
        Preferences preferences(config.preferencesPath);
        preferences.setBool(QStringLiteral("isFirstLaunch"), false);
        preferences.setBool(QStringLiteral("isAuthenticated"), true);
        preferences.setTextList(QStringLiteral("api_domains_cache"), {backendUrl, otherDomainOf(backendUrl)});
        preferences.setText(QStringLiteral("subUrl"), backendUrl + QStringLiteral("/sub/token"));
    })
{
    root->setBuildNumber(QStringLiteral("110"));
    root->domainPool().restoreDomains();
    QCoro::waitFor(root->authProvider()->whenLoaded());
    loadUser(user);
    // Installs the tunnel's platform channel, through which the tests raise a core error.
    QCoro::waitFor(root->vpnProvider()->initialize());
}

void SettingsRig::loadUser(const QJsonObject &user)
{
    // The reply has to be in place before the request on the next line goes out.
    reply(QStringLiteral("/getUserInfo"), envelope(200, {}, user));
    QCoro::waitFor(root->authProvider()->getUserInfo());
}

QString SettingsRig::otherDomainOf(const QString &baseUrl)
{
    QUrl other(baseUrl);
    other.setHost(QStringLiteral("localhost"));
    return other.toString(QUrl::StripTrailingSlash);
}

QString SettingsRig::subscriptionUrl() const
{
    // No stored subscription reads as an empty string.
    return root->authProvider()->storedSubscription().value_or(QString());
}

} // namespace velmora::test
