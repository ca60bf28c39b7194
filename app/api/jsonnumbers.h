#pragma once
// Whole numbers read from JSON, where every number is a double: only values a double holds exactly
// count, so an outside value can never overflow an integer conversion.

#include <QJsonValue>
#include <QString>
#include <cmath>
#include <optional>

namespace velmora::jsonnumbers {

// Doubles hold every integer below 2^53 exactly.
inline constexpr double kExactLimit = 9007199254740992.0;

// The number when it is a whole number in the exact range; nothing for fractions, huge values and
// non-numbers.
inline std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= kExactLimit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// Its decimal text, as an identifier sent as a number is kept.
inline std::optional<QString> wholeNumberText(const QJsonValue &value)
{
    const std::optional<qint64> number = wholeNumber(value);
    return number ? std::optional<QString>(QString::number(*number)) : std::nullopt;
}

} // namespace velmora::jsonnumbers
