// The tunnel holder's auto-connect after start-up: the remembered mode, the connect, and the wait for
// a subscription that could not be fetched at the landing.
#include "base/log.h"
#include "core/preferences.h"
#include "core/startupoptions.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QPointer>
#include <algorithm>

namespace velmora {

// The mode switch is awaited before connect(), so the connection starts in the mode that was
// restored.
QCoro::Task<> VPNProvider::connectInRememberedMode()
{
    QPointer<VPNProvider> self(this);
    // Only the exact wire text of Global triggers a switch. With any other remembered value,
    // connect() runs in whatever mode is already set.
    const bool global = m_context.preferences.get(Pref::lastVpnMode) == wireText(VPNMode::Global);
    logLine(QStringLiteral("=== 启动后自动连接 ==="));
    if (global) {
        auto change = switchMode(VPNMode::Global);
        co_await std::move(change);
        if (!self)
            co_return;
    }
    auto start = connect();
    co_await std::move(start);
}

bool VPNProvider::autoConnectDue() const
{
    return m_context.startupOptions && m_context.startupOptions->autoConnectDue();
}

QCoro::Task<> VPNProvider::autoConnectAfterStartup()
{
    // followMembership() starts this without awaiting it, so calls can overlap. The
    // m_retryingSubscription test keeps a second call from starting another retry loop while the
    // first one sleeps or fetches.
    if (!autoConnectDue() || m_retryingSubscription || m_state != VPNConnectionState::Disconnected)
        co_return;
    QPointer<VPNProvider> self(this);
    if (!m_selectedNode) {
        m_retryingSubscription = true;
        auto retry = retrySubscriptionForNodes();
        const bool ready = co_await std::move(retry);
        if (!self)
            co_return;
        // Cleared on success and on failure alike, so a later call may retry. It is a member,
        // hence the self test comes first.
        m_retryingSubscription = false;
        // The user may have connected or signed out meanwhile.
        if (!ready || !autoConnectDue() || m_state != VPNConnectionState::Disconnected)
            co_return;
    }
    auto start = connectInRememberedMode();
    co_await std::move(start);
}

QCoro::Task<bool> VPNProvider::retrySubscriptionForNodes()
{
    QPointer<VPNProvider> self(this);
    // A changed m_generation ends the loop at the next check, so a wait or fetch begun earlier
    // goes no further.
    const quint64 generation = m_generation;
    std::chrono::milliseconds wait = kFirstNodesRetry;
    while (!m_selectedNode) {
        if (!m_subscriptionUrl || m_subscriptionUrl->isEmpty())
            co_return false; // nothing to fetch: no retry gives a node
        logLine(QStringLiteral("没有可用节点，%1 秒后重新获取订阅").arg(wait.count() / 1000));
        auto pause = m_timing.sleep(wait);
        co_await std::move(pause);
        if (!self || generation != m_generation || !autoConnectDue())
            co_return false;
        if (m_selectedNode)
            break; // another initialisation brought the nodes meanwhile
        auto fetch =
            m_context.core.initialize(m_context.preferences.get(Pref::selectedNodeName), m_subscriptionUrl);
        co_await std::move(fetch);
        if (!self || generation != m_generation)
            co_return false;
        // The results of the fetch and of the load are both ignored. The loop condition decides,
        // because loadNodes() sets m_selectedNode once the link table has entries.
        auto load = loadNodes();
        co_await std::move(load);
        if (!self || generation != m_generation)
            co_return false;
        // The wait doubles after each round: a first wait of w is followed by 2w, then 4w, until
        // kLongestNodesRetry caps it.
        wait = std::min(wait * 2, kLongestNodesRetry);
    }
    co_return true;
}

} // namespace velmora
