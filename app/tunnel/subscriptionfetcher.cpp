/*
 * Carries one subscription download through a chain of checks, each of which logs its reason and
 * ends the coroutine with nothing. The URL is judged before a request exists, then the exchange
 * limits, the status and the network error, in that order, so that the most specific cause is the
 * one logged. The body of a 200 reply is parsed on a thread-pool thread while the coroutine is
 * suspended.
 */
#include "tunnel/subscriptionfetcher.h"

#include "api/networkexchange.h"
#include "base/log.h"
#include "tunnel/subscription.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace velmora {

namespace {

void logFailure(const QString &error)
{
    logLine(QStringLiteral("订阅解析失败: ") + error);
}

// Qt's error texts may quote the request URL (for example "Error transferring <url> - ..."); the URL
// carries the user's personal token, so every form of it is masked.
QString withoutUrl(QString text, const QString &rawUrl, const QUrl &url)
{
    // Whole URLs come before their parts: masking the path first would break up the full address,
    // which would then no longer match and leave its host readable.
    const QStringList forms = {rawUrl,
                               url.toString(),
                               url.toString(QUrl::FullyEncoded),
                               url.toDisplayString(),
                               url.path(QUrl::FullyEncoded),
                               url.path(),
                               url.query(QUrl::FullyEncoded)};
    for (const QString &form : forms) {
        // Skips empty forms, which would match between all characters, and a bare "/" path, which
        // would mask each slash in the message.
        if (form.size() > 1)
            text.replace(form, QStringLiteral("***"));
    }
    return text;
}

} // namespace

SubscriptionFetcher::SubscriptionFetcher(QNetworkAccessManager *network, std::chrono::milliseconds timeLimit,
                                         qint64 sizeCap)
    : m_network(network)
    , m_timeLimit(timeLimit)
    , m_sizeCap(sizeCap)
{}

// The URL is taken by value so that the coroutine frame owns it; it is still needed for masking
// after the suspension.
QCoro::Task<std::optional<LinkTable>> SubscriptionFetcher::fetch(QString url) const
{
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != u"http" && scheme != u"https")) {
        logFailure(scheme.isEmpty() ? QStringLiteral("not an http(s) URL")
                                    : QStringLiteral("unsupported URL scheme: ") + scheme);
        co_return std::nullopt;
    }

    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network->get(QNetworkRequest(target)));
    const ExchangeLimits limits{m_timeLimit, m_sizeCap};
    const ExchangeCut cut = co_await finishWithin(reply.get(), limits);
    if (cut != ExchangeCut::None) {
        logFailure(cut == ExchangeCut::TimeLimit
                       ? QStringLiteral("request timed out after %1 ms").arg(m_timeLimit.count())
                       : replyErrorText(*reply, cut, limits));
        co_return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt also sets an error for replies such as 404, so testing the status first logs the plain
    // number. With no status at all the next check takes over.
    if (status.isValid() && status.toInt() != 200) {
        logLine(QStringLiteral("订阅拉取失败: ") + QString::number(status.toInt()));
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
        logFailure(withoutUrl(reply->errorString(), url, target));
        co_return std::nullopt;
    }

    // Copied out now because the reply is gone by the time a decoding failure names the charset.
    const QByteArray contentType = reply->rawHeader("Content-Type");
    // The body is handed over, so the worker can let it go once it is decoded.
    QFuture<std::optional<LinkTable>> parsing =
        QtConcurrent::run(&Subscription::parseBody, reply->readAll(), contentType);
    reply.reset();
    std::optional<LinkTable> links = co_await std::move(parsing);
    // Tests the optional, not the table: an empty table passes and is logged as 0 nodes.
    if (!links) {
        logFailure(QStringLiteral("reply body is not valid %1 text")
                       .arg(QString::fromLatin1(Subscription::charsetOf(contentType))));
        co_return std::nullopt;
    }
    logLine(QStringLiteral("解析到 ") + QString::number(links->size()) + QStringLiteral(" 个节点"));
    co_return std::move(links);
}

} // namespace velmora
