/*
 * Maps a JSON profile onto DeploymentSettings. Reading is lenient throughout: absent or wrongly
 * typed members become empty texts or lists and nothing is reported, so a misspelled key shows up
 * only as an empty setting. The health probe address is the one member with a default.
 */
#include "core/deploymentsettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmora {

namespace {

// A value that is not an array gives an empty list. An item that is not a text becomes an empty
// string and keeps its place in the list.
QStringList texts(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace

const DeploymentSettings &DeploymentSettings::builtIn()
{
    // Parsed once, on first use; later calls return a reference to the same object, which lasts
    // until the program ends.
    static const DeploymentSettings settings = fromJson(builtInProfileJson());
    return settings;
}

DeploymentSettings DeploymentSettings::fromJson(const QByteArray &json)
{
    // Malformed JSON or a top-level array gives an empty object here, so parsing continues and
    // yields the empty settings.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject firebase = root.value(QLatin1String("firebase")).toObject();
    const QJsonObject dns = root.value(QLatin1String("dns")).toObject();
    const QJsonObject cs = root.value(QLatin1String("customerService")).toObject();
    auto text = [](const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); };

    DeploymentSettings s;
    s.apiDefaultDomain = text(root, "apiDefaultDomain");
    s.hostListUrls = texts(root.value(QLatin1String("hostListUrls")));
    s.hostListKey = text(root, "hostListKey");
    s.signingPrivateKeyPem = text(root, "signingPrivateKeyPem");
    // Filled by position, so this order must match the declaration of FirebaseOptions. The members
    // are all QString, and a swapped pair would compile unnoticed.
    s.firebase = {
        text(firebase, "apiKey"),       text(firebase, "appId"),      text(firebase, "messagingSenderId"),
        text(firebase, "projectId"),    text(firebase, "authDomain"), text(firebase, "storageBucket"),
        text(firebase, "measurementId")};
    s.supportSiteUrl = text(root, "supportSiteUrl");
    s.privacyPolicySiteUrl = text(root, "privacyPolicySiteUrl");
    s.mainSiteUrl = text(root, "mainSiteUrl");
    s.supportEmail = text(root, "supportEmail");
    s.supportTelegramUrl = text(root, "supportTelegramUrl");
    s.downloadPageUrl = text(root, "downloadPageUrl");
    s.defaultPassword = text(root, "defaultPassword");
    s.placeholderEmail = text(root, "placeholderEmail");
    // Also positional: six host texts in DnsSettings order, then the list.
    s.dns = {text(dns, "aliDnsHost"),
             text(dns, "cloudflareDohHost"),
             text(dns, "cloudflareServiceHost"),
             text(dns, "googleDnsHost"),
             text(dns, "dnspodDotHost"),
             text(dns, "dnspodDohHost"),
             texts(dns.value(QLatin1String("chinaResolverDomains")))};
    s.customerServiceBaseUrl = text(cs, "baseUrl");
    s.customerServiceWebsiteToken = text(cs, "websiteToken");
    s.automationSocket = text(root, "automationSocket");
    // Presence is tested rather than emptiness, so a profile that sets this to "" keeps it empty
    // instead of getting the default.
    s.healthProbeUrl = root.contains(QLatin1String("healthProbeUrl"))
                           ? text(root, "healthProbeUrl")
                           : QStringLiteral("https://www.gstatic.com/generate_204");
    return s;
}

} // namespace velmora
