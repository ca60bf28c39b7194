/*
 * Builds the argument maps for the web pages opened from sign-in; the two remote ones share
 * remotePage(), and customer service is left to WebPage.
 */
#include "screens/account/loginpages.h"

#include "screens/web/webpage.h"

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
    // The parts are joined as they are, so the configured address has to bring its own trailing
    // slash.
    return remotePage(settings.supportSiteUrl + QLatin1String("terms.html"), QStringLiteral("服务条款"));
}

QVariantMap privacyPolicy(const DeploymentSettings &settings)
{
    return remotePage(settings.privacyPolicySiteUrl + QLatin1String("privacy-policy.html"),
                      QStringLiteral("隐私协议"));
}

QVariantMap customerService(const PackageInfo &package)
{
    return WebPage::customerService(package);
}

} // namespace velmora::LoginPages
