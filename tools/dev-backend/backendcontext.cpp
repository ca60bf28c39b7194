/*
 * Works out from a request which address it was sent to and which account it belongs to, and
 * registers handlers with the server. A handler that needs an account asks for it first and
 * answers with `loginRequired` when there is none. API routes add a prefix and a method check,
 * then go through the same exact-path registration as other fixed paths.
 */
#include "backendcontext.h"

#include "envelope.h"

#include <QRegularExpression>

// `m_accounts` is built from `m_options`, not from the moved-from parameter, so `m_options` must
// stay declared before it in the class.
BackendContext::BackendContext(DevProfile profile, std::unique_ptr<SignatureVerifier> verifier,
                               BackendOptions options)
    : m_profile(std::move(profile))
    , m_verifier(std::move(verifier))
    , m_options(std::move(options))
    , m_accounts(m_options.trialMinutes)
{}

QString BackendContext::baseUrl(const QHttpServerRequest &request) const
{
    const QUrl url = request.url();
    if (url.host().isEmpty())
        return m_selfUrl;
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

namespace {

// Gives an empty string for a missing header, another scheme or a blank token; the prefix match is
// case-sensitive.
QString bearerToken(const QHttpServerRequest &request)
{
    const QByteArray header = request.value(QByteArrayLiteral("Authorization")).trimmed();
    static const QByteArray prefix = QByteArrayLiteral("Bearer ");
    if (!header.startsWith(prefix))
        return {};
    return QString::fromUtf8(header.mid(prefix.size()).trimmed());
}

} // namespace

Account *BackendContext::signedInAccount(const QHttpServerRequest &request)
{
    const QString token = bearerToken(request);
    return token.isEmpty() ? nullptr : m_accounts.findByAccessToken(token);
}

QHttpServerResponse BackendContext::loginRequired(const QHttpServerRequest &request)
{
    if (bearerToken(request).isEmpty())
        return envelope::failure(envelope::Unauthorized, QStringLiteral("请先登录"));
    return envelope::failure(envelope::Unauthorized, QStringLiteral("登录状态已过期，请重新登录"));
}

void addApiRoute(QHttpServer &server, const QString &path, QHttpServerRequest::Method method,
                 ApiHandler handler)
{
    // The route itself takes any HTTP method, so a wrong one reaches the check below and gets an
    // envelope.
    addExactRoute(server, QStringLiteral("/server/app") + path,
                  [method, handler = std::move(handler)](const QHttpServerRequest &request) {
                      if (request.method() != method)
                          return envelope::failure(envelope::MethodNotAllowed,
                                                   QStringLiteral("请求方法不支持"),
                                                   QHttpServerResponse::StatusCode::MethodNotAllowed);
                      return handler(request);
                  });
}

void addExactRoute(QHttpServer &server, const QString &path, ApiHandler handler)
{
    server.route(
        QRegularExpression::escape(path),
        [handler = std::move(handler)](const QHttpServerRequest &request) { return handler(request); });
}
