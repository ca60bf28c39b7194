/*
 * Turns a JSON body into one canonical string by sorting its keys and writing each value in a
 * fixed text form; with "sign" excluded, {"b": true, "a": 3, "c": "", "sign": "x"} gives
 * "a=3&b=true".
 */
#include "signingtext.h"

#include "requestbody.h"

#include <algorithm>

std::optional<QString> signingText(const QJsonObject &body, const QStringList &excluded)
{
    QStringList keys = body.keys();
    // QString's operator< compares UTF-16 code units, which is the ordinal order of the keys.
    std::sort(keys.begin(), keys.end());

    QStringList pairs;
    for (const QString &key : std::as_const(keys)) {
        // Tested before the value's type, so an excluded key may hold an object or array without
        // failing the whole call.
        if (excluded.contains(key))
            continue;
        const QJsonValue value = body.value(key);
        QString text;
        if (value.isString())
            text = value.toString();
        else if (isWholeNumber(value))
            text = QString::number(static_cast<qint64>(value.toDouble()));
        else if (value.isBool())
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (!value.isNull())
            return std::nullopt;
        if (!text.isEmpty())
            pairs.append(key + u'=' + text);
    }
    return pairs.join(u'&');
}
