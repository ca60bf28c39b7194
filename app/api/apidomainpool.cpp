#include "api/apidomainpool.h"

#include "core/log.h"
#include "core/preferences.h"

namespace velmora {

namespace {
const QString kDomainsKey = QStringLiteral("api_domains_cache");
const QString kIndexKey = QStringLiteral("api_domain_index");
} // namespace

ApiDomainPool::ApiDomainPool(Preferences &preferences, QString defaultDomain, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_domains{std::move(defaultDomain)}
{}

void ApiDomainPool::restoreDomains()
{
    const QStringList cached = m_preferences.getTextList(kDomainsKey).value_or(QStringList());
    if (!cached.isEmpty()) {
        m_domains = cached;
        logLine(QLatin1String("从缓存加载域名列表: ") + QLatin1Char('[') + cached.join(QLatin1String(", ")) +
                QLatin1Char(']'));
    }
    const qint64 index = m_preferences.getInt(kIndexKey).value_or(0);
    m_index = (index >= 0 && index < m_domains.size()) ? int(index) : 0;
}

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
    m_preferences.setInt(kIndexKey, m_index);
}

QCoro::Task<> ApiDomainPool::fetchAndSyncDomains()
{
    // The remote host-list refresh is added with the API client; until then the restored list stays.
    co_return;
}

} // namespace velmora
