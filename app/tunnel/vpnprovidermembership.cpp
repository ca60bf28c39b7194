// The tunnel session's inputs from the account and the domain pool, and its rule after every refresh
// of the membership: whichever page, the tray or nothing asked for the refresh, the same rule applies.
#include "base/log.h"
#include "core/preferences.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QPointer>

namespace velmora {

void VPNProvider::setSubscription(const std::optional<QString> &url)
{
    m_subscriptionUrl = url;
}

void VPNProvider::moveSubscription(const QString &url)
{
    m_subscriptionUrl = url;
    // The core host's table follows at once; the node list is rebuilt at its next load.
    m_context.core.initialize(m_context.preferences.get(Pref::selectedNodeName), url);
}

void VPNProvider::setApiDomains(const QStringList &domains)
{
    m_context.core.setApiDomains(domains);
}

QCoro::Task<> VPNProvider::followMembership(bool answered, bool expired, bool stopWhenExpired)
{
    // Only an answer may expire the membership; after a failed refresh the last known time still
    // decides whether the tunnel may start.
    if (m_followingMembership || (!answered && expired))
        co_return;
    QPointer<VPNProvider> self(this);
    m_followingMembership = true;
    auto expiryStop = applyExpiry(answered && expired && stopWhenExpired);
    co_await std::move(expiryStop);
    if (!self)
        co_return;
    m_followingMembership = false;
    if (!expired)
        autoConnectAfterStartup(); // runs on its own; the screens follow the state
}

} // namespace velmora
