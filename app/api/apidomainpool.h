#pragma once
// The ordered list of interchangeable API domains and the index of the one in use: restored from the
// preferences at start-up, walked by the transport's failover, refreshed from the encrypted remote
// host list and switched by hand from the settings pages.

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace velmora {

class Preferences;
struct DeploymentSettings;

class ApiDomainPool final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultHostListLimit{10000};

    // A pool without remote host-list locations (the refresh then keeps the restored list).
    ApiDomainPool(Preferences &preferences, QString defaultDomain, QObject *parent = nullptr);
    // The deployment's default domain, host-list locations and host-list key.
    ApiDomainPool(Preferences &preferences, const DeploymentSettings &settings, QObject *parent = nullptr);

    // Replaces the default list by the cached one and restores the saved index.
    void restoreDomains();

    QString currentDomain() const { return m_domains.value(m_index); }
    QString maskedCurrentDomain() const { return maskedDomain(currentDomain()); }
    int currentIndex() const { return m_index; }
    int domainCount() const { return int(m_domains.size()); }
    QString domainAt(int position) const { return m_domains.value(position); }
    QStringList domains() const { return m_domains; }
    // Scheme removed, every label longer than 4 characters shortened to "ab****yz".
    static QString maskedDomain(const QString &domain);

    void saveIndex();

    // After attempt failedAttempt (0 for the first) could not reach its domain: moves to the next
    // domain and returns retry(failedAttempt + 1), or, once every domain was tried, raises
    // finalError. The transport passes its own request as retry, so the pool never knows the client.
    template<typename T>
    QCoro::Task<T> failover(std::function<QCoro::Task<T>(int attempt)> retry, int failedAttempt,
                            std::exception_ptr finalError)
    {
        if (!advanceAfterFailure(failedAttempt))
            std::rethrow_exception(finalError);
        co_return co_await retry(failedAttempt + 1);
    }

    // Refreshes the list from the remote host list (first location that gives a list wins), then
    // emits domainsSynced with the list in use, whatever happened.
    QCoro::Task<> fetchAndSyncDomains();
    // The list of the last domainsSynced (absent before the first refresh ended).
    std::optional<QStringList> syncedDomains() const { return m_synced; }

    // Manual choice from the settings pages: a position inside the list becomes current and is
    // saved (others change nothing). The page then has the subscription address follow the current
    // domain (AuthProvider::retargetSubscription) once, if it is still shown.
    QCoro::Task<> switchSource(int position);
    // `subscriptionUrl` moved onto `domain`'s scheme, host and port; absent when its host is that
    // domain's already. Throws std::invalid_argument, with a text quoting neither address, when
    // either is not a valid URL.
    static std::optional<QString> retargetedSubscription(const QString &subscriptionUrl,
                                                         const QString &domain);

    void setHostListLimit(std::chrono::milliseconds limit) { m_hostListLimit = limit; }

signals:
    // The list the tunnel keeps outside itself; emitted at the end of every refresh.
    void domainsSynced(const QStringList &domains);

private:
    struct HostListReply;

    bool advanceAfterFailure(int failedAttempt);
    QCoro::Task<HostListReply> fetchHostList(QString location);
    QStringList parseDomains(const QString &body) const;
    void replaceDomains(const QStringList &domains);

    Preferences &m_preferences;
    QStringList m_domains;
    int m_index = 0;
    QStringList m_hostListUrls;
    QString m_hostListKey;
    std::chrono::milliseconds m_hostListLimit = kDefaultHostListLimit;
    std::optional<QStringList> m_synced;
};

} // namespace velmora
