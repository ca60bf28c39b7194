#pragma once
// The ordered list of interchangeable API domains and the index of the one in use, restored from the
// preferences at start-up.

#include <QCoroTask>
#include <QObject>
#include <QStringList>

namespace velmora {

class Preferences;

class ApiDomainPool final : public QObject
{
    Q_OBJECT
public:
    ApiDomainPool(Preferences &preferences, QString defaultDomain, QObject *parent = nullptr);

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

    // Refreshes the list from the remote host list.
    QCoro::Task<> fetchAndSyncDomains();

private:
    Preferences &m_preferences;
    QStringList m_domains;
    int m_index = 0;
};

} // namespace velmora
