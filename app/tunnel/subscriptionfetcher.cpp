#include "tunnel/subscriptionfetcher.h"

#include "core/log.h"
#include "tunnel/subscription.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace velmora {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

void logFailure(const QString &error)
{
    logLine(QStringLiteral("订阅解析失败: ") + error);
}

// Qt's error texts may quote the request URL (for example "Error transferring <url> - ..."); the URL
// carries the user's personal token, so every form of it is masked.
QString withoutUrl(QString text, const QString &rawUrl, const QUrl &url)
{
    const QStringList forms = {rawUrl,
                               url.toString(),
                               url.toString(QUrl::FullyEncoded),
                               url.toDisplayString(),
                               url.path(QUrl::FullyEncoded),
                               url.path(),
                               url.query(QUrl::FullyEncoded)};
    for (const QString &form : forms) {
        if (form.size() > 1)
            text.replace(form, QStringLiteral("***"));
    }
    return text;
}

} // namespace

SubscriptionFetcher::SubscriptionFetcher(QNetworkAccessManager *network, std::chrono::milliseconds timeLimit)
    : m_network(network)
    , m_timeLimit(timeLimit)
{}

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
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    // The abort is queued: it finishes the reply and so resumes this coroutine, which must not end
    // (destroying the timer) while the timer is still emitting.
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
        timedOut = true;
        QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
    });
    limit.start(m_timeLimit);
    co_await reply.get();
    limit.stop();

    if (timedOut) {
        logFailure(QStringLiteral("request timed out after %1 ms").arg(m_timeLimit.count()));
        co_return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        logLine(QStringLiteral("订阅拉取失败: ") + QString::number(status.toInt()));
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
        logFailure(withoutUrl(reply->errorString(), url, target));
        co_return std::nullopt;
    }

    const QByteArray contentType = reply->rawHeader("Content-Type");
    const std::optional<QString> text = Subscription::bodyText(reply->readAll(), contentType);
    if (!text) {
        const QByteArray charset = Subscription::charsetOf(contentType);
        logFailure(QStringLiteral("reply body is not valid %1 text").arg(QString::fromLatin1(charset)));
        co_return std::nullopt;
    }
    LinkTable links = Subscription::parseLinks(Subscription::documentText(*text));
    logLine(QStringLiteral("解析到 ") + QString::number(links.size()) + QStringLiteral(" 个节点"));
    co_return links;
}

} // namespace velmora
