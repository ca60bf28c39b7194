#pragma once
// The text of the customer-service page: the chat page from the application's assets with the chat
// service's deployment values filled in and the caller's parameters injected before the first
// "</head>"; the failure page when the asset cannot be read.

#include "core/deploymentsettings.h"
#include "screens/web/webpage.h"

#include <QString>
#include <optional>

namespace velmora::CustomerServicePage {

// Where the chat page expects the chat service's base address and website token, as a JSON object
// {"baseUrl": …, "websiteToken": …}.
inline constexpr char kServicePlaceholder[] = "__VELMORA_CHAT_SERVICE__";

// The text of an asset of the application's bundle (the QML module's resources); absent when there
// is no such asset or it is not valid UTF-8.
std::optional<QString> loadAsset(const QString &assetKey);

// The asset text with the placeholder replaced by the deployment's chat service (its base address
// without a trailing "/").
QString withService(const QString &assetText, const DeploymentSettings &settings);

// With parameters, the first "</head>" is preceded by a script setting window._chatwootQueryParams to
// them; without parameters, or when the text has no "</head>", the text is returned unchanged.
QString withParameters(const QString &pageText, const WebPageParameters &parameters);

// The page shown in place of a missing or unreadable asset.
QString failurePage();

// The whole page for an asset key: the asset with service and parameters, or the failure page.
QString build(const QString &assetKey, const WebPageParameters &parameters,
              const DeploymentSettings &settings);

} // namespace velmora::CustomerServicePage
