#pragma once
// The error family of the API layer: ApiException and its five specialisations. They derive from
// std::exception so they travel through awaited tasks; catching ApiException catches all six.

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace velmora {

class ApiException : public std::exception
{
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt);

    QString message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    // "ApiException: <message> (statusCode: <status or null>)", for diagnostic lines only.
    QString toString() const;
    // The text form in UTF-8.
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<int> m_statusCode;
    QByteArray m_what;
};

// No domain could be reached (socket-level failure on the last domain tried).
class NetworkException : public ApiException
{
public:
    NetworkException();
};

// The time limit passed on the last domain tried.
class RequestTimeoutException : public ApiException
{
public:
    RequestTimeoutException();
};

// The backend rejected the login; always status 401.
class UnauthorizedException : public ApiException
{
public:
    explicit UnauthorizedException(QString message);
};

// HTTP status 500 or higher.
class ServerException : public ApiException
{
public:
    ServerException(QString message, int statusCode);
};

// The reply body was not a JSON object.
class ResponseParseException : public ApiException
{
public:
    ResponseParseException();
};

} // namespace velmora
