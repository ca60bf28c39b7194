#pragma once
// The web pages the sign-in screen opens, as the arguments of a pushed WebPageScreen: the service
// terms and the privacy policy (remote pages under two deployment addresses) and the
// customer-service page (a local asset told the application version and the platform, no account).

#include "core/deploymentsettings.h"
#include "core/packageinfo.h"

#include <QVariantMap>

namespace velmora::LoginPages {

// "terms.html" under the support site, titled "服务条款".
QVariantMap terms(const DeploymentSettings &settings);
// "privacy-policy.html" under the privacy-policy site, titled "隐私协议".
QVariantMap privacyPolicy(const DeploymentSettings &settings);
// "assets/customer_chatwoot.html", titled "在线客服", with "app_version" = version + " (" + build
// number + ")" and "platform" = "windows", in this order.
QVariantMap customerService(const PackageInfo &package);

} // namespace velmora::LoginPages
