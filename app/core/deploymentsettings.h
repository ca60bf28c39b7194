#pragma once
// The deployment profile compiled into the application: every address, key and option that differs
// between deployments. Tests may build their own with fromJson().

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

struct FirebaseOptions
{
    QString apiKey; // a deployment secret: never logged or shown
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;
};

struct DnsSettings
{
    QString aliDnsHost;
    QString cloudflareDohHost;
    QString cloudflareServiceHost;
    QString googleDnsHost;
    QString dnspodDotHost;
    QString dnspodDohHost;
    QStringList chinaResolverDomains;
};

struct DeploymentSettings
{
    QString apiDefaultDomain;
    QStringList hostListUrls;
    QString hostListKey;
    QString signingPrivateKeyPem;
    FirebaseOptions firebase;
    QString supportSiteUrl;
    QString privacyPolicySiteUrl;
    QString mainSiteUrl;
    QString supportEmail;
    QString supportTelegramUrl;
    QString downloadPageUrl;
    QString defaultPassword;
    QString placeholderEmail;
    DnsSettings dns;
    QString customerServiceBaseUrl;
    QString customerServiceWebsiteToken;
    QString automationSocket;
    // Fetched through the tunnel after every connect; 200 or 204 means traffic flows.
    QString healthProbeUrl;

    // The profile this build was configured with (validated at configure time).
    static const DeploymentSettings &builtIn();
    // Reads a profile of the same form; members that are missing stay empty.
    static DeploymentSettings fromJson(const QByteArray &json);

private:
    static QByteArray builtInProfileJson();
};

} // namespace velmora
