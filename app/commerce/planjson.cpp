/*
 * Reads loosely typed JSON values by one set of rules. textForm() is the base: integer() parses
 * its result, so numbers and numeric texts meet in one path, and optionalText() uses it to quote
 * the offending value in its error.
 */
#include "commerce/planjson.h"

#include "commerce/plandataerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace velmora::planjson {

std::optional<QString> textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers inside the exact range of a double keep their integer text.
        if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

std::optional<qint64> integer(const QJsonValue &value)
{
    const std::optional<QString> text = textForm(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Blanks around a text are tolerated, so " 2000 " gives 2000. The text "2000.0" is refused,
    // although the JSON number 2000.0 passes because textForm() has already written it as "2000".
    const qint64 number = text->trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

QString optionalText(const QJsonObject &object, const QString &key, const QString &fallback,
                     const QString &what)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    // Numbers are not converted here: a title sent as 12 throws, with 12 quoted in the message.
    if (!value.isString())
        throw PlanDataError(what + QStringLiteral("不是文本: ") + textForm(value).value_or(QString()));
    return value.toString();
}

} // namespace velmora::planjson
