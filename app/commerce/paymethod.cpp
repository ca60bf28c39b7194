/*
 * Reads payment methods from JSON and splits their type text into keys. payMethodsFromJson
 * converts the elements in order through PayMethod::fromJson, and the first PlanDataError ends the
 * whole list. Title and type go through requiredText, whereas the id may be missing.
 */
#include "commerce/paymethod.h"

#include "commerce/plandataerror.h"
#include "commerce/planjson.h"

#include <QJsonObject>

namespace velmora {

namespace {

// An empty string passes; absence, null and other JSON types are what raise the error.
QString requiredText(const QJsonObject &object, const QString &key, const QString &what)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        throw PlanDataError(QStringLiteral("支付方式缺少") + what);
    if (!value.isString())
        throw PlanDataError(QStringLiteral("支付方式的") + what + QStringLiteral("不是文本: ") +
                            planjson::textForm(value).value_or(QString()));
    return value.toString();
}

} // namespace

QStringList PayMethod::typeKeys() const
{
    QStringList keys;
    const QStringList pieces = payType.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        // Trimming serves the blank test alone, and a kept piece retains its spaces: "a, ,b, c"
        // gives "a", "b" and " c".
        if (!piece.trimmed().isEmpty())
            keys.append(piece);
    }
    return keys;
}

PayMethod PayMethod::fromJson(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw PlanDataError(QStringLiteral("支付方式数据不是对象: ") +
                            planjson::textForm(value).value_or(QString()));
    }
    const QJsonObject object = value.toObject();
    PayMethod method;
    // Accepts whatever textForm can render, and falls back to the empty text instead of raising an
    // error.
    method.id = planjson::textForm(object.value(QStringLiteral("id"))).value_or(QString());
    method.payTitle = requiredText(object, QStringLiteral("payTitle"), QStringLiteral("名称"));
    method.payType = requiredText(object, QStringLiteral("payType"), QStringLiteral("支付类型"));
    return method;
}

QList<PayMethod> payMethodsFromJson(const QJsonArray &array)
{
    QList<PayMethod> methods;
    methods.reserve(array.size());
    for (const QJsonValue &element : array)
        methods.append(PayMethod::fromJson(element));
    return methods;
}

} // namespace velmora
