/*
 * Builds display texts from the values passed in, with no state and no access to the root, so both
 * settings controllers can call these functions at any time.
 */
#include "screens/settings/settingstexts.h"

#include "api/wirevalues.h"

namespace velmora::SettingsTexts {

namespace {

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

QString accountName(const std::optional<QString> &email, const std::optional<QString> &userId,
                    const QString &fallback)
{
    if (email && !email->isEmpty())
        return *email;
    if (userId && !userId->isEmpty())
        return *userId;
    return fallback;
}

QString versionText(const PackageInfo &package)
{
    // A missing build number becomes an empty string and then a dash: version 1.1.0 without one
    // reads "1.1.0 (-)", and with neither part "- (-)".
    return orDash(package.version) + QLatin1String(" (") + orDash(package.buildNumber.value_or(QString())) +
           QLatin1Char(')');
}

QString panelVersionLine(const PackageInfo &package)
{
    return QLatin1Char('v') + versionText(package) + QStringLiteral(" · ") + wire::kChannelCode;
}

bool isMember(const std::optional<QString> &identity)
{
    // An empty optional never equals a value, so a missing identity needs no separate test. The
    // match is case-sensitive.
    return identity == QStringLiteral("member");
}

QString memberBadge(const std::optional<QString> &identity)
{
    return isMember(identity) ? QStringLiteral("会员用户") : QStringLiteral("游客");
}

QString sourceSwitchedNotice(int position)
{
    return QStringLiteral("已切换到: 源") + QString::number(position + 1);
}

} // namespace velmora::SettingsTexts
