#include "api/apienvelope.h"

#include "api/apiexception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace velmora {

namespace {

// "msg" when it is a text; on the error paths a missing or mistyped message gives the fixed text.
QString messageOr(const QJsonObject &envelope, const QString &fallback)
{
    const QJsonValue msg = envelope.value(QLatin1String("msg"));
    return msg.isString() ? msg.toString() : fallback;
}

// The text a JSON value converts to, as a dynamically typed reader would print it.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Undefined:
        return QString(); // absent counts as the empty text
    default:
        return QStringLiteral("null"); // objects, arrays and null never hold a decimal integer
    }
}

} // namespace

std::optional<int> ApiEnvelope::parseCode(const QJsonValue &code)
{
    if (code.isDouble()) {
        const double number = code.toDouble();
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max())
            return int(number);
    }
    bool ok = false;
    const int parsed = valueText(code).toInt(&ok, 10);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

ApiEnvelope ApiEnvelope::read(int httpStatus, const QByteArray &body)
{
    // The body is judged before the status: an error status with a non-JSON body is a parse error.
    if (!body.isValidUtf8())
        throw ResponseParseException();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw ResponseParseException();
    const QJsonObject envelope = document.object();

    if (httpStatus == 401)
        throw UnauthorizedException(messageOr(envelope, QStringLiteral("未授权，请重新登录")));
    if (httpStatus >= 500)
        throw ServerException(messageOr(envelope, QStringLiteral("服务器错误")), httpStatus);
    if (httpStatus < 200 || httpStatus > 299)
        throw ApiException(messageOr(envelope, QStringLiteral("请求失败")), httpStatus);

    ApiEnvelope result;
    result.code = parseCode(envelope.value(QLatin1String("code")));
    if (result.code == 401)
        throw UnauthorizedException(messageOr(envelope, QStringLiteral("登录状态已过期")));

    const QJsonValue msg = envelope.value(QLatin1String("msg"));
    if (!msg.isString() && !msg.isNull() && !msg.isUndefined())
        throw std::runtime_error("the envelope's \"msg\" is not a text");
    const QJsonValue errors = envelope.value(QLatin1String("errors"));
    if (!errors.isObject() && !errors.isNull() && !errors.isUndefined())
        throw std::runtime_error("the envelope's \"errors\" is not an object");

    result.success = result.code == 200;
    result.message = msg.toString();
    const QJsonValue data = envelope.value(QLatin1String("data"));
    if (!data.isNull() && !data.isUndefined())
        result.data = data;
    return result;
}

} // namespace velmora
