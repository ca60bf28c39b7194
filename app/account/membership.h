#pragma once
// Membership arithmetic: the remaining days and minutes until an expiry text, the expiry test and the
// texts of the expiry notices. Pure functions; the current time comes from Clock.

#include <QString>
#include <optional>

namespace velmora {

struct RemainingTime
{
    qint64 days = 0;
    qint64 minutes = 0;
    bool operator==(const RemainingTime &) const = default;
};

struct ExpiryNotice
{
    QString title;
    QString message;
};

class Membership final
{
public:
    // Microseconds since 1970 of an expiry given as decimal seconds since 1970 or as an ISO 8601 date
    // or date-time (a blank or "T" before the time, optional fraction and zone; no zone is local time).
    static std::optional<qint64> parseExpiry(const QString &text);

    // Days and minutes from now until the expiry, truncated toward zero; nothing when unparsable.
    // With `log` the diagnostic lines of the user-information refresh are written.
    static std::optional<RemainingTime> computeRemaining(const QString &expiry, bool log = false);

    // Expired when the remaining minutes are known and not positive.
    static bool isExpired(std::optional<qint64> remainingMinutes)
    {
        return remainingMinutes.has_value() && *remainingMinutes <= 0;
    }

    // Variant 1 is the home screen's, variant 2 the main form's refresh dialog.
    static ExpiryNotice expiryNotice(const std::optional<QString> &userIdentity, int variant);
};

} // namespace velmora
