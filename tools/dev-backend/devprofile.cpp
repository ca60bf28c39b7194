/*
 * Loads the deployment profile from a JSON file and validates it before the caller sees a value.
 * The two member helpers return an empty optional and write the error text; load gathers their
 * results and returns a DevProfile only when they all succeeded and the key and location checks
 * passed.
 */
#include "devprofile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QString> textMember(const QJsonObject &object, const QString &name, QString *error)
{
    // value() gives an undefined value for an absent name, so the one isString test covers both
    // absence and a wrong type.
    const QJsonValue value = object.value(name);
    if (!value.isString()) {
        *error = QStringLiteral("member \"%1\" is missing or not a text").arg(name);
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QUrl> urlMember(const QJsonObject &object, const QString &name, QString *error)
{
    const auto text = textMember(object, name, error);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    // A strict parse still accepts relative addresses such as "/help", so the host is required
    // separately.
    if (!url.isValid() || url.host().isEmpty()) {
        *error = QStringLiteral("member \"%1\" is not an address: %2").arg(name, *text);
        return std::nullopt;
    }
    return url;
}

} // namespace

std::optional<DevProfile> DevProfile::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = document.object();

    DevProfile profile;
    // The members are all read before the combined test, so with several bad ones error holds the
    // last message: a bad apiDefaultDomain and a missing hostListKey report hostListKey.
    const auto api = urlMember(root, QStringLiteral("apiDefaultDomain"), error);
    const auto support = urlMember(root, QStringLiteral("supportSiteUrl"), error);
    const auto privacy = urlMember(root, QStringLiteral("privacyPolicySiteUrl"), error);
    const auto mainSite = urlMember(root, QStringLiteral("mainSiteUrl"), error);
    const auto download = urlMember(root, QStringLiteral("downloadPageUrl"), error);
    const auto key = textMember(root, QStringLiteral("hostListKey"), error);
    const auto password = textMember(root, QStringLiteral("defaultPassword"), error);
    // A missing customerService turns into an empty object, so it is reported as a missing
    // baseUrl.
    const auto chat =
        urlMember(root.value(QStringLiteral("customerService")).toObject(), QStringLiteral("baseUrl"), error);
    if (!api || !support || !privacy || !mainSite || !download || !key || !password || !chat)
        return std::nullopt;

    profile.apiDefaultDomain = *api;
    profile.supportSiteUrl = *support;
    profile.privacyPolicySiteUrl = *privacy;
    profile.mainSiteUrl = *mainSite;
    profile.downloadPageUrl = *download;
    profile.defaultPassword = *password;
    profile.customerServiceUrl = *chat;
    profile.hostListKey = key->toUtf8();
    // The length counts UTF-8 bytes, not characters, because encryptAes256CtrPadded refuses a key
    // of another size; 16 two-byte characters pass.
    if (profile.hostListKey.size() != 32) {
        *error = QStringLiteral("member \"hostListKey\" must be 32 bytes long");
        return std::nullopt;
    }

    const QJsonArray locations = root.value(QStringLiteral("hostListUrls")).toArray();
    for (const QJsonValue &location : locations) {
        const QUrl url(location.toString(), QUrl::StrictMode);
        // An entry that is not a text becomes an empty, invalid address. The path is required
        // since addHostListRoutes registers it as a route.
        if (!url.isValid() || url.path().isEmpty()) {
            *error = QStringLiteral("member \"hostListUrls\" holds a bad address");
            return std::nullopt;
        }
        profile.hostListUrls.append(url);
    }
    if (profile.hostListUrls.size() != 2) {
        *error = QStringLiteral("member \"hostListUrls\" must hold two addresses");
        return std::nullopt;
    }
    return profile;
}
