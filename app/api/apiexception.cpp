/*
 * Fixes each API error's message, status and diagnostic text at construction: the specialisations
 * only choose what they pass to the base, whose constructor does the work.
 */
#include "api/apiexception.h"

namespace velmora {

// m_what is rendered by toString() from the other two members, so it must stay declared after them
// in the class.
ApiException::ApiException(QString message, std::optional<int> statusCode)
    : m_message(std::move(message))
    , m_statusCode(statusCode)
    , m_what(toString().toUtf8())
{}

QString ApiException::toString() const
{
    const QString status = m_statusCode ? QString::number(*m_statusCode) : QStringLiteral("null");
    return QStringLiteral("ApiException: ") + m_message + QStringLiteral(" (statusCode: ") + status +
           QLatin1Char(')');
}

NetworkException::NetworkException()
    : ApiException(QStringLiteral("网络连接失败，请检查网络设置"))
{}

RequestTimeoutException::RequestTimeoutException()
    : ApiException(QStringLiteral("请求超时，请稍后重试"))
{}

UnauthorizedException::UnauthorizedException(QString message)
    : ApiException(std::move(message), 401)
{}

ServerException::ServerException(QString message, int statusCode)
    : ApiException(std::move(message), statusCode)
{}

ResponseParseException::ResponseParseException()
    : ApiException(QStringLiteral("响应数据解析失败"))
{}

} // namespace velmora
