#pragma once
// The texts both settings pages compute from the account and the package information.

#include "core/packageinfo.h"

#include <QString>
#include <optional>

namespace velmora::SettingsTexts {

// The e-mail when present and not empty, else the user ID when present and not empty, else `fallback`
// ("未登录" on the account row and card, "未知" in the panel's loss-prevention dialog).
QString accountName(const std::optional<QString> &email, const std::optional<QString> &userId,
                    const QString &fallback);

// "1.1.0 (110)"; each part "-" while it is not known.
QString versionText(const PackageInfo &package);
// The panel's version line: "v1.1.0 (110) · 1005".
QString panelVersionLine(const PackageInfo &package);

// The panel's badge: "会员用户" for the identity "member", "游客" for anything else or nobody.
bool isMember(const std::optional<QString> &identity);
QString memberBadge(const std::optional<QString> &identity);

// "已切换到: 源2" after choosing the source at position 1.
QString sourceSwitchedNotice(int position);

} // namespace velmora::SettingsTexts
