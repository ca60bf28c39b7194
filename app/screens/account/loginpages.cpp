#include "screens/account/loginpages.h"

#include <QStringList>
#include <QVariantList>

namespace velmora::LoginPages {

namespace {

QVariantMap remotePage(const QString &address, const QString &title)
{
    return {{QStringLiteral("address"), address},
            {QStringLiteral("title"), title},
            {QStringLiteral("localAsset"), false}};
}

} // namespace

QVariantMap terms(const DeploymentSettings &settings)
{
    return remotePage(settings.supportSiteUrl + QLatin1String("terms.html"), QStringLiteral("服务条款"));
}

QVariantMap privacyPolicy(const DeploymentSettings &settings)
{
    return remotePage(settings.privacyPolicySiteUrl + QLatin1String("privacy-policy.html"),
                      QStringLiteral("隐私协议"));
}

QVariantMap customerService(const PackageInfo &package)
{
    const QString version =
        package.version + QLatin1String(" (") + package.buildNumber.value_or(QString()) + QLatin1Char(')');
    const QVariantList parameters{
        QStringList{QStringLiteral("app_version"), version},
        QStringList{QStringLiteral("platform"), QStringLiteral("windows")},
    };
    return {{QStringLiteral("address"), QStringLiteral("assets/customer_chatwoot.html")},
            {QStringLiteral("title"), QStringLiteral("在线客服")},
            {QStringLiteral("localAsset"), true},
            {QStringLiteral("parameters"), parameters}};
}

} // namespace velmora::LoginPages
