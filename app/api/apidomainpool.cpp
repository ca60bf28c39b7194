/*
 * Keeps the ordered list of API domains and the index of the one in use, which all requests
 * through the pool share. The list starts as the default domain, restoreDomains puts the cached
 * one in its place, and fetchAndSyncDomains replaces it with the first usable remote list. A
 * failing request moves the index on through advanceAfterFailure. List and index are stored as
 * separate preferences, so the index is checked against the list when both are read back.
 */
#include "api/apidomainpool.h"

#include "api/hostlistcipher.h"
#include "api/networkexchange.h"
#include "base/log.h"
#include "core/deploymentsettings.h"
#include "core/preferences.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>
#include <stdexcept>

namespace velmora {

namespace {

QString listText(const QStringList &list)
{
    return QLatin1Char('[') + list.join(QLatin1String(", ")) + QLatin1Char(']');
}

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// The charset parameter of a Content-Type value, empty when none is named.
QString charsetOf(const QString &contentType)
{
    // Part 0 is the media type, so the search starts at 1. The size test keeps a lone quote from
    // being taken for a pair.
    const QStringList parts = contentType.split(QLatin1Char(';'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString parameter = parts.at(i).trimmed();
        if (parameter.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString value = parameter.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

} // namespace

// The outcome of one host-list location that answered: its status and, for 200, the body text.
struct ApiDomainPool::HostListReply
{
    int status = 0;
    QString body;
};

// The list begins with one entry, and restoreDomains and fetchAndSyncDomains only put in lists
// that are not empty, so there is a domain to use from the start.
ApiDomainPool::ApiDomainPool(Preferences &preferences, QString defaultDomain, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_domains{std::move(defaultDomain)}
{}

ApiDomainPool::ApiDomainPool(Preferences &preferences, const DeploymentSettings &settings, QObject *parent)
    : ApiDomainPool(preferences, settings.apiDefaultDomain, parent)
{
    m_hostListUrls = settings.hostListUrls;
    m_hostListKey = settings.hostListKey;
}

void ApiDomainPool::restoreDomains()
{
    const QStringList cached = m_preferences.value(Pref::apiDomains);
    if (!cached.isEmpty()) {
        m_domains = cached;
        logLine(QStringLiteral("从缓存加载域名列表: ") + listText(cached));
    }
    // Read after the list, because the range depends on it: an index of 3 saved for a longer list
    // falls back to 0 when only two domains are cached.
    const qint64 index = m_preferences.value(Pref::apiDomainIndex);
    m_index = (index >= 0 && index < m_domains.size()) ? int(index) : 0;
}

// Shortens names for the log: the label "example" becomes "ex****le", while labels of up to four
// characters such as "api" stay whole.
QString ApiDomainPool::maskedDomain(const QString &domain)
{
    QString rest = domain;
    rest.remove(QLatin1String("https://")).remove(QLatin1String("http://"));
    QStringList labels = rest.split(QLatin1Char('.'));
    for (QString &label : labels) {
        if (label.size() > 4)
            label = label.left(2) + QLatin1String("****") + label.right(2);
    }
    return labels.join(QLatin1Char('.'));
}

void ApiDomainPool::saveIndex()
{
    m_preferences.set(Pref::apiDomainIndex, qint64(m_index));
}

// failedAttempt counts from 0. With three domains and index 2, a lone request moves to index 0
// after attempt 0 and to 1 after attempt 1; after attempt 2 the result is false and the index
// stays where it is.
bool ApiDomainPool::advanceAfterFailure(int failedAttempt)
{
    // One request visits every domain at most once, starting at the current one and wrapping round.
    if (failedAttempt < domainCount() - 1) {
        m_index = (m_index + 1) % domainCount();
        saveIndex();
        logLine(QStringLiteral("Switching to next domain: ") + maskedCurrentDomain());
        return true;
    }
    logLine(QStringLiteral("All API domains failed after %1 attempts").arg(failedAttempt + 1));
    return false;
}

QCoro::Task<> ApiDomainPool::fetchAndSyncDomains()
{
    // Tests build and drop pools freely; a refresh still in flight then ends quietly. Checked after
    // every wait, the failed ones included (at the top of the next round and after the last).
    const QPointer<ApiDomainPool> self(this);
    logLine(QStringLiteral("fetchAndSyncDomains: "));
    bool updated = false;
    // A local copy, since the loop goes on using it after waits during which the pool, and its
    // member list, may be destroyed.
    const QStringList locations = m_hostListUrls;
    for (const QString &location : locations) {
        if (!self)
            co_return;
        logLine(QStringLiteral("正在从远程获取域名列表: ") + location);
        try {
            const HostListReply reply = co_await fetchHostList(location);
            if (!self)
                co_return;
            if (reply.status != 200) {
                logLine(QStringLiteral("域名列表获取失败(") + location + QStringLiteral("): ") +
                        QString::number(reply.status));
                continue;
            }
            const QStringList domains = parseDomains(reply.body);
            // An empty list never replaces the current domains; the next location is tried
            // instead.
            if (domains.isEmpty())
                continue;
            replaceDomains(domains);
            logLine(QStringLiteral("远程域名列表更新成功（来源: ") + location + QStringLiteral("）: ") +
                    listText(domains));
            updated = true;
            break;
        } catch (const std::exception &error) {
            // Transport, charset and decryption failures all end here, so one bad location does
            // not stop the round. Only locals are used, as the pool may be gone.
            logLine(QStringLiteral("域名列表获取异常(") + location + QStringLiteral("): ") +
                    QString::fromUtf8(error.what()));
        }
    }
    if (!self)
        co_return;
    if (!updated)
        logLine(QStringLiteral("所有远程源均获取失败，使用缓存或默认域名"));
    // Reached with or without an update, so listeners also hear of a failed round and then get the
    // cached or default list. m_synced is set before the signal, so directly connected slots
    // already find it filled.
    m_synced = m_domains;
    emit domainsSynced(m_domains);
}

QCoro::Task<ApiDomainPool::HostListReply> ApiDomainPool::fetchHostList(QString location)
{
    // Nothing of this object is touched after the wait: the pool may be gone by then.
    const ExchangeLimits limits{m_hostListLimit, kApiReplyCap};
    // Held in the coroutine across the wait, because the reply is still read afterwards.
    const NetworkManagerPtr manager = makeNetworkManager();
    QNetworkReply *reply = manager->get(QNetworkRequest(QUrl(location)));
    const ExchangeCut cut = co_await finishWithin(reply, limits);
    if (classifyReply(*reply, cut) != ReplyOutcome::HttpReply)
        throw failure(replyErrorText(*reply, cut, limits));

    HostListReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Other statuses return without a body; the caller logs the number and moves on.
    if (result.status != 200)
        co_return result;
    const QByteArray bytes = reply->readAll();
    const QString charset = charsetOf(reply->header(QNetworkRequest::ContentTypeHeader).toString());
    if (charset.isEmpty()) {
        // Latin-1 maps each byte to one character, so decoding cannot fail when no charset is
        // named.
        result.body = QString::fromLatin1(bytes);
    } else {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (!decoder.isValid())
            throw failure(QStringLiteral("Unsupported encoding \"%1\".").arg(charset));
        result.body = decoder(bytes);
    }
    co_return result;
}

QStringList ApiDomainPool::parseDomains(const QString &body) const
{
    logLine(QStringLiteral("_parseDomains body: ") + body);
    const HostListCipher::Result decrypted = HostListCipher(m_hostListKey.toUtf8()).decrypt(body);
    // The exception is caught in fetchAndSyncDomains, which then turns to the next location.
    if (!decrypted)
        throw failure(decrypted.error);
    logLine(QStringLiteral("_parseDomains decBody: ") + *decrypted.text);
    return HostListCipher::parseDomains(*decrypted.text);
}

void ApiDomainPool::replaceDomains(const QStringList &domains)
{
    // The domain in use stays in use when the new list still has it, wherever it now stands.
    const QString current = currentDomain();
    m_domains = domains;
    // indexOf gives -1 for a domain that was dropped, which max turns into the first entry. With b
    // in use, a new list c, a, b gives index 2, and c, a gives 0.
    m_index = std::max(0, int(m_domains.indexOf(current)));
    // The index is left for the next request that gets a reply to save.
    m_preferences.set(Pref::apiDomains, m_domains);
}

// A position outside the list is ignored without an error. Nothing is awaited, so the switch is
// complete when the task is.
QCoro::Task<> ApiDomainPool::switchSource(int position)
{
    if (position >= 0 && position < domainCount()) {
        m_index = position;
        saveIndex();
    }
    co_return;
}

// Moves a saved subscription URL to the given domain by replacing scheme, host and port; path and
// query stay. An empty result means the hosts already match, whatever the scheme or port.
std::optional<QString> ApiDomainPool::retargetedSubscription(const QString &subscriptionUrl,
                                                             const QString &domain)
{
    QUrl target(subscriptionUrl, QUrl::StrictMode);
    const QUrl base(domain, QUrl::StrictMode);
    if (!target.isValid())
        throw std::invalid_argument("the saved subscription URL is not a valid URL");
    // A bare host name without a scheme parses as a path and leaves the host empty, hence the
    // second test.
    if (!base.isValid() || base.host().isEmpty())
        throw std::invalid_argument("the current API domain is not a valid URL");
    if (target.host() == base.host())
        return std::nullopt;
    target.setScheme(base.scheme());
    target.setHost(base.host());
    const int port = base.port();
    // A port of -1 means none in QUrl, so an old 8443 is cleared when the domain names no port,
    // and an explicit 443 with https is left out as well.
    target.setPort(port == defaultPort(base.scheme()) ? -1 : port);
    return target.toString(QUrl::FullyEncoded);
}

} // namespace velmora
