#include "api/apiclient.h"

#include "api/apidomainpool.h"
#include "api/httpdate.h"
#include "api/networkexchange.h"
#include "base/log.h"
#include "core/clock.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

namespace velmora {

namespace {

const char *jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return "an object";
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::String:
        return "a text";
    case QJsonValue::Double:
        return "a number";
    case QJsonValue::Bool:
        return "a boolean";
    default:
        return "null";
    }
}

bool sendsBody(const QString &method)
{
    return method == QLatin1String("POST") || method == QLatin1String("PUT");
}

bool isSupported(const QString &method)
{
    return sendsBody(method) || method == QLatin1String("GET") || method == QLatin1String("DELETE");
}

} // namespace

QJsonObject objectPayload(const QJsonValue &data)
{
    if (!data.isObject())
        throw std::runtime_error(std::string("\"data\" is ") + jsonTypeName(data) + ", not an object");
    return data.toObject();
}

QJsonArray arrayPayload(const QJsonValue &data)
{
    if (!data.isArray())
        throw std::runtime_error(std::string("\"data\" is ") + jsonTypeName(data) + ", not an array");
    return data.toArray();
}

// How one attempt ended at the HTTP level, before the envelope is read.
struct ApiClient::RawReply
{
    ReplyOutcome outcome = ReplyOutcome::Unexpected;
    int status = 0;
    QByteArray body;
    QString errorText;
    QByteArray date;         // the reply's Date header
    qint64 receivedAtMs = 0; // the local clock when it came
};

ApiClient::ApiClient(ApiDomainPool &pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
{}

void ApiClient::setTokens(QString accessToken, const QString &refreshToken)
{
    Q_UNUSED(refreshToken);
    m_accessToken = std::move(accessToken);
}

void ApiClient::clearToken()
{
    m_accessToken.reset();
}

void ApiClient::setUnauthorizedHandler(std::function<void()> handler)
{
    m_unauthorizedHandler = std::move(handler);
}

void ApiClient::setAdditionalCaCertificates(QList<QSslCertificate> certificates)
{
    m_additionalCaCertificates = std::move(certificates);
}

QCoro::Task<ApiEnvelope> ApiClient::send(std::shared_ptr<const Call> call, int attempt)
{
    if (!isSupported(call->method))
        throw ApiException(QStringLiteral("Unsupported HTTP method: ") + call->method);

    const QPointer<ApiClient> self(this);
    const QString domain = m_pool.currentDomain();
    ReplyOutcome failure = ReplyOutcome::Unexpected;
    QString errorText;
    try {
        // Started apart from the co_await: GCC 12 destroys the temporaries of a co_await expression twice
        // when an exception leaves it.
        QCoro::Task<RawReply> attemptTask = exchange(call, domain);
        const RawReply reply = co_await std::move(attemptTask);
        // Only tests drop a client with requests in flight; its pool and handler may be gone too.
        if (!self)
            throw ApiException(QStringLiteral("未知错误: the API client was destroyed"));
        if (reply.outcome == ReplyOutcome::HttpReply) {
            noteServerClock(reply.date, reply.receivedAtMs);
            ApiEnvelope envelope = readEnvelope(reply.status, reply.body);
            if (envelope.data)
                call->acceptData(*envelope.data);
            m_pool.saveIndex();
            co_return envelope;
        }
        failure = reply.outcome;
        errorText = reply.errorText;
    } catch (const ApiException &) {
        throw; // already what the caller gets; a server answered, so no failover
    } catch (const std::exception &error) {
        errorText = QString::fromUtf8(error.what());
    } catch (...) {
        errorText = QStringLiteral("unknown error");
    }

    // The domain this attempt used, which a concurrent failover may already have moved away from.
    const QString masked = ApiDomainPool::maskedDomain(domain);
    std::exception_ptr finalError;
    if (failure == ReplyOutcome::Network) {
        logLine(QStringLiteral("Network error on domain ") + masked + QStringLiteral(": ") + errorText);
        finalError = std::make_exception_ptr(NetworkException());
    } else if (failure == ReplyOutcome::Timeout) {
        logLine(QStringLiteral("Timeout on domain ") + masked + QStringLiteral(": ") + errorText);
        finalError = std::make_exception_ptr(RequestTimeoutException());
    } else {
        logLine(QStringLiteral("Unexpected error: ") + errorText);
        throw ApiException(QStringLiteral("未知错误: ") + errorText);
    }
    QCoro::Task<ApiEnvelope> retried = m_pool.failover<ApiEnvelope>(
        [this, call](int nextAttempt) { return send(call, nextAttempt); }, attempt, finalError);
    co_return co_await std::move(retried);
}

QCoro::Task<ApiClient::RawReply> ApiClient::exchange(std::shared_ptr<const Call> call, QString domain)
{
    const bool withBody = sendsBody(call->method) && call->body.has_value();
    QByteArray payload;
    if (withBody) {
        if (!call->body->is_object())
            throw std::invalid_argument("the request body is not a JSON object");
        payload = QByteArray::fromStdString(call->body->dump()); // throws on texts that are not UTF-8
    }

    QNetworkRequest request(QUrl(domain + QStringLiteral("/server/app") + call->path));
    request.setRawHeader("Content-Type", withBody ? QByteArrayLiteral("application/json; charset=utf-8")
                                                  : "application/json");
    request.setRawHeader("Accept", "application/json");
    // The bearer token goes to the API domain only: a redirect elsewhere is refused, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Read afresh for every attempt: a login during a failover is used by the next attempt.
    if (m_accessToken)
        request.setRawHeader("Authorization", "Bearer " + m_accessToken->toUtf8());
    if (!m_additionalCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_additionalCaCertificates);
        request.setSslConfiguration(ssl);
    }

    const ExchangeLimits limits{m_attemptLimit, kApiReplyCap}; // this object may be gone after the wait
    const NetworkManagerPtr manager = makeNetworkManager();
    QNetworkReply *reply = nullptr;
    if (call->method == QLatin1String("GET"))
        reply = manager->get(request);
    else if (call->method == QLatin1String("DELETE"))
        reply = manager->deleteResource(request);
    else if (call->method == QLatin1String("POST"))
        reply = manager->post(request, payload);
    else
        reply = manager->put(request, payload);

    const ExchangeCut cut = co_await finishWithin(reply, limits);
    RawReply result;
    result.outcome = classifyReply(*reply, cut);
    if (result.outcome == ReplyOutcome::HttpReply) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.date = reply->rawHeader("Date");
        result.receivedAtMs = Clock::now().toMSecsSinceEpoch();
    } else {
        result.errorText = replyErrorText(*reply, cut, limits);
    }
    co_return result;
}

void ApiClient::noteServerClock(const QByteArray &date, qint64 receivedAtMs)
{
    // The header has whole seconds: the offset is known to about a second, plenty for its use.
    if (const std::optional<QDateTime> serverTime = parseHttpDate(date))
        m_clockOffsetMs = serverTime->toMSecsSinceEpoch() - receivedAtMs;
}

ApiEnvelope ApiClient::readEnvelope(int httpStatus, const QByteArray &body) const
{
    try {
        return ApiEnvelope::read(httpStatus, body);
    } catch (const UnauthorizedException &) {
        // A copy: the handler may install another one while it runs.
        if (const auto handler = m_unauthorizedHandler)
            handler();
        throw;
    }
}

} // namespace velmora
