/*
 * Connects the node page to the tunnel holder: the holder's signals lead to redraw() or to a row
 * update, and the user's actions run as coroutines that call back into the holder. The page, the
 * root or the holder may be gone after any co_await, so coroutines take a stillShown() token and
 * QPointers before waiting and test them afterwards. Choosing a node closes the page first and
 * leaves the tunnel work to a free coroutine that owns copies of what it needs.
 */
#include "screens/main/nodeselectioncontroller.h"

#include "account/authprovider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "root/approot.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTimer>

namespace velmora {

using State = VPNProvider::VPNConnectionState;

namespace {

// What follows the choice once the page is closed; it needs nothing of the page.
QCoro::Task<> applyChoice(QPointer<VPNProvider> vpn, QString nodeName, bool wasConnected,
                          NodeSelectionController::Sleep sleep)
{
    auto change = vpn->switchNode(nodeName);
    co_await std::move(change);
    if (!vpn)
        co_return;
    if (!wasConnected) {
        // Choosing while stopped also starts the tunnel on the node.
        auto start = vpn->connect();
        co_await std::move(start);
        co_return;
    }
    // The core host has restarted on the node; "connecting" until its status is read again.
    vpn->markConnecting();
    // The state is read again only after this pause of 2000 ms, giving the restart time to settle.
    auto pause = sleep(NodeSelectionController::kRestartSettle);
    co_await std::move(pause);
    if (!vpn)
        co_return;
    auto sync = vpn->syncVPNState();
    co_await std::move(sync);
}

// chooseNode is not a coroutine itself, so its early exit needs a task that is already complete.
QCoro::Task<> finished()
{
    co_return;
}

} // namespace

NodeSelectionController::NodeSelectionController(QObject *parent)
    : ScreenController(parent)
    , m_sleep([](std::chrono::milliseconds duration) { return QCoro::sleepFor(duration); })
{}

void NodeSelectionController::rootSet()
{
    const VPNProvider *vpn = root()->vpnProvider();
    connect(vpn, &VPNProvider::changed, this, &NodeSelectionController::redraw);
    // A run's results change their rows only, without a redraw of the whole page.
    connect(vpn, &VPNProvider::latenciesChanged, this,
            [this, vpn](const QList<int> &positions) { m_nodes.updateLatencies(vpn->nodes(), positions); });
    // The signals report only later changes, so the current state is drawn once here.
    redraw();
}

void NodeSelectionController::redraw()
{
    const VPNProvider *vpn = root()->vpnProvider();
    m_nodes.show(vpn->nodes(), vpn->selectedNodeName());
    Content content = Content::List;
    // Existing nodes take precedence over a running load, so a reload keeps the list visible and
    // the spinner appears only when there is nothing to show.
    if (vpn->nodes().isEmpty())
        content = vpn->isLoadingNodes() ? Content::Loading : Content::Empty;
    if (content != m_content) {
        m_content = content;
        emit contentChanged();
    }
    if (vpn->isMeasuring() != m_measuring) {
        m_measuring = vpn->isMeasuring();
        emit measuringChanged();
    }
}

QCoro::Task<> NodeSelectionController::runOpen()
{
    const Shown self = stillShown();
    QPointer<AppRoot> root = this->root();
    auto reloading = runReload();
    // A reload refused by the interval completes at once, and the measurement is still considered.
    co_await std::move(reloading);
    if (self && root)
        root->vpnProvider()->measureIfDue();
}

void NodeSelectionController::measure()
{
    root()->vpnProvider()->measureLatencies(); // the rows follow the results
}

QCoro::Task<> NodeSelectionController::runChooseFastest()
{
    const Shown self = stillShown();
    QPointer<VPNProvider> vpn = root()->vpnProvider();
    // Without a fastest node, or while a run is going, the results are awaited first; otherwise
    // the known figures are used directly.
    if (!vpn->fastestNode() || vpn->isMeasuring()) {
        auto measuring = vpn->measureLatencies();
        co_await std::move(measuring);
        if (!self || !vpn)
            co_return;
    }
    // Asked again after the wait, since the measurement may have produced or changed the answer.
    const std::optional<ServerNode> fastest = vpn->fastestNode();
    if (!fastest) {
        bar()->show(QStringLiteral("没有可连接的节点，请稍后重试"), MessageBar::Tone::Danger, 3);
        co_return;
    }
    auto choosing = chooseNode(*fastest); // the same flow as a tap on its row
    co_await std::move(choosing);
}

QCoro::Task<> NodeSelectionController::runReload()
{
    // Steady time: setting the system clock back never locks the list.
    const qint64 now = Clock::steadyMs();
    // The first reload has no earlier start and always passes. After one at 10000 ms, a call at
    // 14999 is dropped and one at 15000 runs.
    if (m_lastReloadMs && now - *m_lastReloadMs < kReloadIntervalMs)
        co_return;
    // Stamped before loading, so the interval counts from the start and a failed load uses it up
    // too.
    m_lastReloadMs = now;

    const Shown self = stillShown();
    QPointer<AppRoot> root = this->root();
    auto load = root->vpnProvider()->loadNodes();
    const bool loaded = co_await std::move(load);
    if (!loaded && self && root)
        root->messageBar()->showFailure(UserOperation::LoadNodes, Failure::refused({}),
                                        MessageBar::Tone::Danger, 4);
}

void NodeSelectionController::choose(int row)
{
    if (const std::optional<ServerNode> node = m_nodes.nodeAt(row))
        chooseNode(*node); // runs on after the page has closed
}

QCoro::Task<> NodeSelectionController::chooseNode(const ServerNode &node)
{
    // Runs without suspending up to applyChoice, which copies the name. The node reference
    // therefore need not outlive the call, and choose() can pass its local one.
    const Shown self = stillShown();
    QPointer<VPNProvider> vpn = root()->vpnProvider();
    vpn->selectServer(node); // the home screen shows it at once
    // Read before the switch begins, because switching can change the state and this decides
    // between restarting and starting.
    const bool wasConnected = vpn->state() == State::Connected;
    // If the page is gone by now, the node stays selected but the tunnel is left alone.
    if (!self)
        return finished();
    navigator()->pop();
    return applyChoice(vpn, node.name, wasConnected, m_sleep);
}

QCoro::Task<> NodeSelectionController::runSignOut()
{
    const Shown self = stillShown();
    QPointer<AppRoot> root = this->root();
    DialogSpec question{
        .name = QStringLiteral("signOutDialog"),
        .title = QStringLiteral("退出登录"),
        .text = QStringLiteral("无法获取节点，是否退出登录重新登录？"),
        .buttons = {QStringLiteral("取消"), QStringLiteral("退出")},
        .dangerConfirm = true,
    };
    auto asking = root->dialogs()->ask(std::move(question));
    const int choice = co_await std::move(asking);
    // The answer is the button's index: 1 is the second button, which confirms. Any other result
    // changes nothing.
    if (choice != 1 || !root)
        co_return;
    auto logout = root->authProvider()->logout();
    co_await std::move(logout);
    if (!root)
        co_return;
    auto reset = root->vpnProvider()->reset();
    co_await std::move(reset);
    // Logout and reset finish even if the page has closed meanwhile; only the move to the login
    // screen depends on it still being shown.
    if (self && root)
        root->navigator()->resetTo(Navigator::Screen::LoginScreen);
}

} // namespace velmora
