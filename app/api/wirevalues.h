#pragma once
// Fixed values that several request bodies carry: the channel code, the platform type and the build
// number as text.

#include <QString>
#include <optional>

namespace velmora::wire {

inline const QString kChannelCode = QStringLiteral("1005");
inline const QString kPlatformType = QStringLiteral("windows");

// The build number as sent in "version" and "versionCode". Both members are always part of their
// bodies, so an unreadable build number travels as the empty text.
inline QString buildNumberText(const std::optional<QString> &buildNumber)
{
    return buildNumber.value_or(QString());
}

} // namespace velmora::wire
