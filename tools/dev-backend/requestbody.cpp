/*
 * Parses a request body once and hands out typed members. A bad body or member does not stop the
 * reading: the getters return an empty or zero value and fail records the problem, so the results
 * can be relied on only once ok() is true.
 */
#include "requestbody.h"

#include "envelope.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

bool isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The limit lies below 2^53, up to which a double holds whole numbers exactly, so the casts to
    // qint64 lose nothing; 3.0 passes, 3.5 does not.
    return std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.0e15;
}

RequestBody::RequestBody(const QByteArray &body, bool emptyAllowed)
{
    if (body.trimmed().isEmpty()) {
        if (!emptyAllowed)
            fail(QStringLiteral("请求体为空"));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        fail(QStringLiteral("请求体不是有效的JSON对象"));
        return;
    }
    m_object = document.object();
}

QString RequestBody::text(const QString &key)
{
    // JSON null counts as present, so it is reported as a wrong type, not as missing.
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined())
        fail(QStringLiteral("缺少参数 %1").arg(key));
    else if (!value.isString())
        fail(QStringLiteral("参数 %1 类型错误").arg(key));
    return value.toString();
}

std::optional<QString> RequestBody::optionalText(const QString &key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString()) {
        fail(QStringLiteral("参数 %1 类型错误").arg(key));
        return std::nullopt;
    }
    return value.toString();
}

qint64 RequestBody::integer(const QString &key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined()) {
        fail(QStringLiteral("缺少参数 %1").arg(key));
        return 0;
    }
    if (!isWholeNumber(value)) {
        fail(QStringLiteral("参数 %1 类型错误").arg(key));
        return 0;
    }
    return static_cast<qint64>(value.toDouble());
}

QString RequestBody::digits(const QString &key)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined()) {
        fail(QStringLiteral("缺少参数 %1").arg(key));
        return {};
    }
    // Both forms end as text: the number 7 gives "7", while the text "007" keeps its zeros and may
    // exceed 64 bits.
    if (isWholeNumber(value) && value.toDouble() >= 0)
        return QString::number(static_cast<qint64>(value.toDouble()));
    if (value.isString() && decimal.match(value.toString()).hasMatch())
        return value.toString();
    fail(QStringLiteral("参数 %1 类型错误").arg(key));
    return {};
}

void RequestBody::fail(const QString &problem)
{
    // The first problem is kept: after an unreadable body the object stays empty, and later
    // reports of missing members must not hide the cause.
    if (m_problem.isEmpty())
        m_problem = problem;
}

QHttpServerResponse RequestBody::failure() const
{
    return envelope::failure(envelope::BadRequest, QStringLiteral("请求参数错误: ") + m_problem);
}
