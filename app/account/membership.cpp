/*
 * Turns an expiry text into microseconds since 1970, measures it against the clock and picks the
 * wording of the expiry notices. computeRemaining hands the text to parseExpiry, which takes a
 * digits-only text as seconds and passes the rest to the ISO parser; either way an unusable text
 * comes back as an empty optional, not as zero. Nothing is kept between calls beyond the compiled
 * patterns, so the functions can be called in any order.
 */
#include "account/membership.h"

#include "base/log.h"
#include "core/clock.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace velmora {

namespace {

constexpr qint64 kMicrosPerDay = 86'400'000'000LL;
constexpr qint64 kMicrosPerMinute = 60'000'000LL;
// Expiries between the years 1 and 9999: far enough from the limits of qint64 microseconds that the
// difference to any clock reading cannot overflow.
constexpr qint64 kEarliestSeconds = -62'135'596'800LL; // 0001-01-01T00:00:00Z
constexpr qint64 kLatestSeconds = 253'402'300'799LL;   // 9999-12-31T23:59:59Z

QString moment(qint64 micros)
{
    return QDateTime::fromMSecsSinceEpoch(micros / 1000)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<qint64> parseIsoDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Groups that did not take part in the match convert to 0, so a date alone means midnight;
    // QDate and QTime then reject values such as month 13 or hour 24.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString fraction = m.captured(7);
    // Padding on the right gives the digits their place value: "5" becomes 500000 microseconds,
    // while "1234567" is cut to 123456.
    const qint64 fractionMicros =
        fraction.isEmpty() ? 0 : fraction.left(6).leftJustified(6, QLatin1Char('0')).toLongLong();

    const QString zone = m.captured(8);
    QDateTime dateTime;
    if (zone.isEmpty()) {
        dateTime = QDateTime(date, time, Qt::LocalTime);
    } else if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        dateTime = QDateTime(date, time, Qt::UTC);
    } else {
        // Without the colon both spellings have fixed positions: "+05:30" becomes "+0530", giving
        // 5 hours and 30 minutes, or 19800 seconds. "+08" has only three characters, so its
        // minutes are 0.
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        dateTime = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
    }
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime.toMSecsSinceEpoch() * 1000 + fractionMicros;
}

} // namespace

std::optional<qint64> Membership::parseExpiry(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?\d+$)"));
    // Tested first, so "20250101" counts as seconds, a moment in August 1970, and not as a compact
    // date.
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const qint64 seconds = text.toLongLong(&ok);
        // Digits too long for qint64 clear ok. The range is checked before the multiplication,
        // which therefore cannot overflow.
        if (ok && seconds >= kEarliestSeconds && seconds <= kLatestSeconds)
            return seconds * 1'000'000;
        return std::nullopt;
    }
    return parseIsoDateTime(text);
}

std::optional<RemainingTime> Membership::computeRemaining(const QString &expiry, bool log)
{
    const std::optional<qint64> expiryMicros = parseExpiry(expiry);
    if (!expiryMicros)
        return std::nullopt;
    if (log) {
        static const QRegularExpression integer(QStringLiteral(R"(^[+-]?\d+$)"));
        if (integer.match(expiry).hasMatch())
            logLine(QStringLiteral("解析时间戳: ") + expiry + QStringLiteral(" -> ") + moment(*expiryMicros));
        else
            logLine(QStringLiteral("解析日期字符串: ") + expiry + QStringLiteral(" -> ") +
                    moment(*expiryMicros));
    }
    // One clock reading serves both the result and the log, so the logged lines agree with each
    // other.
    const qint64 now = Clock::nowMicroseconds();
    const qint64 difference = *expiryMicros - now;
    // Integer division truncates toward zero, as required for both signs.
    const RemainingTime remaining{difference / kMicrosPerDay, difference / kMicrosPerMinute};
    if (log) {
        logLine(QStringLiteral("当前时间: ") + moment(now));
        logLine(QStringLiteral("过期时间: ") + moment(*expiryMicros));
        logLine(QStringLiteral("剩余天数: ") + QString::number(remaining.days));
        logLine(QStringLiteral("剩余分钟数: ") + QString::number(remaining.minutes));
    }
    return remaining;
}

ExpiryNotice Membership::expiryNotice(const std::optional<QString> &userIdentity, int variant)
{
    // A missing identity is treated like an unknown one and reaches the last two notices. Any
    // variant other than 1 gets the second wording.
    const QString identity = userIdentity.value_or(QString());
    if (identity == QLatin1String("tourists"))
        return {QStringLiteral("免费时间已结束"),
                QStringLiteral("您的免费时间已结束，请开通会员享受加速服务")};
    if (identity == QLatin1String("member")) {
        return {QStringLiteral("会员已到期"),
                variant == 1 ? QStringLiteral("尊敬的会员用户，您的会员已到期，请开通会员享受加速服务")
                             : QStringLiteral("尊敬的会员用户，您的会员已到期，请续费继续使用")};
    }
    if (variant == 1)
        return {QStringLiteral("账号已过期"), QStringLiteral("您的账号已过期，请开通会员享受加速服务")};
    return {QStringLiteral("套餐已过期"), QStringLiteral("您的套餐已过期，请开通会员享受加速服务")};
}

} // namespace velmora
