#pragma once
// The reading rules the plan and payment-method records share: the text form of a JSON value, whole
// numbers parsed from it, and optional text members.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace velmora::planjson {

// The value written as text: a text as it is, a whole number in decimal ("3" for 3 and 3.0), any other
// number in its shortest form ("19.9"), true/false, objects and arrays as compact JSON. Absent for
// null and a missing member.
std::optional<QString> textForm(const QJsonValue &value);

// The integer whose decimal text is the value's text form ("2000" and 2000 give 2000); absent for
// anything else (19.9, "abc", true, null, a missing member).
std::optional<qint64> integer(const QJsonValue &value);

// A member that may be missing or null (giving `fallback`) but is a text when present. Raises
// PlanDataError naming `what` for any other type.
QString optionalText(const QJsonObject &object, const QString &key, const QString &fallback,
                     const QString &what);

} // namespace velmora::planjson
