#pragma once
// The one HTTP transport to the backend: builds each attempt against the current API domain with the
// JSON and bearer headers, limits the whole exchange in time, reads the response envelope into an
// ApiResponse or raises the ApiException family, and hands unreachable domains to the pool's failover.

#include "api/apienvelope.h"
#include "api/apiexception.h"
#include "api/apiresponse.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velmora {

class ApiDomainPool;

// A request body: a JSON object whose members are sent in insertion order, because that order is
// part of the wire format (QJsonObject would sort them). Build it member by member in the endpoint's
// order, leave optional members out rather than writing null, put texts in as UTF-8
// (QString::toStdString()) and integers as integers. It is sent compactly (dump()).
using RequestBody = nlohmann::ordered_json;

// Turns the envelope's "data" into the payload; throws any std::exception when "data" has the wrong
// shape, which fails the request as an unexpected error ("未知错误: " + what()).
template<typename T> using PayloadConverter = std::function<T(const QJsonValue &)>;

// Converters for the two shapes the endpoints expect.
QJsonObject objectPayload(const QJsonValue &data);
QJsonArray arrayPayload(const QJsonValue &data);

class ApiClient final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultAttemptLimit{15000};

    explicit ApiClient(ApiDomainPool &pool, QObject *parent = nullptr);

    // Sends method ("GET", "POST", "PUT" or "DELETE") to current domain + "/server/app" + path.
    // Without a converter "data" must already be T (QJsonValue, QJsonObject or QJsonArray). attempt
    // counts the domains already tried; only the failover sets it. Raises the ApiException family.
    template<typename T = QJsonValue>
    QCoro::Task<ApiResponse<T>> request(QString method, QString path, PayloadConverter<T> convert = {},
                                        std::optional<RequestBody> body = std::nullopt, int attempt = 0);

    template<typename T = QJsonValue>
    QCoro::Task<ApiResponse<T>> post(QString path, PayloadConverter<T> convert = {},
                                     std::optional<RequestBody> body = std::nullopt)
    {
        return request<T>(QStringLiteral("POST"), std::move(path), std::move(convert), std::move(body));
    }

    template<typename T = QJsonValue>
    QCoro::Task<ApiResponse<T>> get(QString path, PayloadConverter<T> convert = {})
    {
        return request<T>(QStringLiteral("GET"), std::move(path), std::move(convert));
    }

    // Keeps the access token; the refresh token is not used by the transport.
    void setTokens(QString accessToken, const QString &refreshToken);
    void clearToken();
    std::optional<QString> accessToken() const { return m_accessToken; }

    // Runs whenever the backend declares the login invalid, before UnauthorizedException is raised.
    void setUnauthorizedHandler(std::function<void()> handler);

    // The whole-exchange limit of one attempt (15 s unless a test shortens it).
    void setAttemptLimit(std::chrono::milliseconds limit) { m_attemptLimit = limit; }
    std::chrono::milliseconds attemptLimit() const { return m_attemptLimit; }

    // Extra trusted roots on top of the system's, for tests with their own CA. Validation itself is
    // never relaxed.
    void setAdditionalCaCertificates(QList<QSslCertificate> certificates);

    // The backend's clock minus the local one (milliseconds), from the Date of the last API reply that
    // had one; absent before.
    std::optional<qint64> clockOffsetMs() const { return m_clockOffsetMs; }

private:
    // One request as every attempt repeats it.
    struct Call
    {
        QString method;
        QString path;
        std::optional<RequestBody> body;
        std::function<void(const QJsonValue &)> acceptData; // converts and keeps the payload
    };
    struct RawReply;

    template<typename T> static T convertPayload(const PayloadConverter<T> &convert, const QJsonValue &data);

    QCoro::Task<ApiEnvelope> send(std::shared_ptr<const Call> call, int attempt);
    QCoro::Task<RawReply> exchange(std::shared_ptr<const Call> call, QString domain);
    ApiEnvelope readEnvelope(int httpStatus, const QByteArray &body) const;
    void noteServerClock(const QByteArray &date, qint64 receivedAtMs);

    ApiDomainPool &m_pool;
    std::optional<QString> m_accessToken;
    std::function<void()> m_unauthorizedHandler;
    std::chrono::milliseconds m_attemptLimit = kDefaultAttemptLimit;
    QList<QSslCertificate> m_additionalCaCertificates;
    std::optional<qint64> m_clockOffsetMs;
};

template<typename T> T ApiClient::convertPayload(const PayloadConverter<T> &convert, const QJsonValue &data)
{
    if (convert)
        return convert(data);
    if constexpr (std::is_same_v<T, QJsonValue>)
        return data;
    else if constexpr (std::is_same_v<T, QJsonObject>)
        return objectPayload(data);
    else if constexpr (std::is_same_v<T, QJsonArray>)
        return arrayPayload(data);
    else
        throw std::runtime_error("no payload converter for \"data\"");
}

template<typename T>
QCoro::Task<ApiResponse<T>> ApiClient::request(QString method, QString path, PayloadConverter<T> convert,
                                               std::optional<RequestBody> body, int attempt)
{
    // The payload is converted inside the attempt (a wrong shape is an unexpected error there) and
    // kept here, so the transport itself stays free of the payload type.
    auto payload = std::make_shared<std::optional<T>>();
    auto call = std::make_shared<Call>();
    call->method = std::move(method);
    call->path = std::move(path);
    call->body = std::move(body);
    call->acceptData = [payload, convert = std::move(convert)](const QJsonValue &data) {
        *payload = convertPayload<T>(convert, data);
    };
    QCoro::Task<ApiEnvelope> sending = send(std::move(call), attempt); // no temporaries in the co_await
    const ApiEnvelope envelope = co_await std::move(sending);
    co_return ApiResponse<T>{envelope.success, envelope.message, envelope.code, std::move(*payload)};
}

} // namespace velmora
