/*
 * Turns the state of the tunnel and the account into menu entries, a tooltip and a look, and turns
 * clicks on the entries into orders to the VPNProvider. The tunnel's state is not copied here:
 * update() reads it from the provider at each notification, adjusts the entries and emits
 * changed(), after which a listener can read look() and toolTip() again. Showing and closing the
 * window are left to listeners through signals; quitting asks for the close only after the
 * tunnel's disconnection has been awaited.
 */
#include "tray/traymenu.h"

#include "account/authprovider.h"
#include "core/navigator.h"
#include "root/approot.h"
#include "screens/main/hometexts.h"
#include "tunnel/tunnelmonitor.h"
#include "tunnel/vpnprovider.h"

#include <QAction>
#include <QPointer>

namespace velmora {

using State = VPNProvider::VPNConnectionState;
using Mode = VPNProvider::VPNMode;

TrayMenu::TrayMenu(AppRoot &root, QObject *parent)
    : QObject(parent)
    , m_root(root)
{
    // The order of these calls is the order of the entries in m_actions. The entry for showing the
    // window is not kept in a member, as update() has nothing to change on it.
    m_connect = addEntry(QStringLiteral("连接"), &TrayMenu::toggleConnection);
    m_actions.append(new QAction(this));
    m_actions.last()->setSeparator(true);
    m_smart = addEntry(QStringLiteral("智能模式"), &TrayMenu::chooseSmart);
    m_global = addEntry(QStringLiteral("全局模式"), &TrayMenu::chooseGlobal);
    m_smart->setCheckable(true);
    m_global->setCheckable(true);
    m_actions.append(new QAction(this));
    m_actions.last()->setSeparator(true);
    addEntry(QStringLiteral("显示窗口"), &TrayMenu::showWindow);
    m_quit = addEntry(QStringLiteral("退出"), &TrayMenu::quit);

    connect(root.vpnProvider(), &VPNProvider::changed, this, &TrayMenu::update);
    connect(root.authProvider(), &AuthProvider::changed, this, &TrayMenu::update);
    // The tooltip's speed, once a second while connected.
    connect(&root.vpnProvider()->monitor(), &TunnelMonitor::trafficChanged, this, &TrayMenu::changed);
    // Comes last because it uses the connect, mode and quit entries created above. It is needed
    // because the signals report later changes only, not the state found at the start.
    update();
}

QAction *TrayMenu::addEntry(const QString &text, void (TrayMenu::*handler)())
{
    auto *action = new QAction(text, this);
    connect(action, &QAction::triggered, this, handler);
    m_actions.append(action);
    return action;
}

// The node name matters only when connected, and an empty one drops the separator too, leaving
// "已加速" instead of "已加速 · ".
QString TrayMenu::stateText(State state, const QString &nodeName)
{
    switch (state) {
    case State::Disconnected:
        return QStringLiteral("未连接");
    case State::Connecting:
        return QStringLiteral("连接中");
    case State::Connected:
        return nodeName.isEmpty() ? QStringLiteral("已加速") : QStringLiteral("已加速 · ") + nodeName;
    case State::Disconnecting:
        return QStringLiteral("断开中");
    case State::Reconnecting:
        return QStringLiteral("重连中");
    case State::Error:
        return QStringLiteral("连接失败");
    }
    return {};
}

QString TrayMenu::toolTip() const
{
    const VPNProvider *vpn = m_root.vpnProvider();
    const QString state = stateText(vpn->state(), vpn->selectedNodeName());
    const TunnelMonitor &monitor = vpn->monitor();
    // Rates are added only while the tunnel is connected and the monitor is following it;
    // otherwise the text is the state alone.
    if (vpn->state() != State::Connected || !monitor.isFollowing())
        return state;
    return state + QStringLiteral(" · ↓") + TrafficMeter::rateText(monitor.traffic().downloadRate()) +
           QStringLiteral(" ↑") + TrafficMeter::rateText(monitor.traffic().uploadRate());
}

TrayMenu::Look TrayMenu::look() const
{
    switch (m_root.vpnProvider()->state()) {
    case State::Connected:
        return Look::On;
    case State::Connecting:
    case State::Disconnecting:
    case State::Reconnecting:
        return Look::Busy;
    case State::Error:
        return Look::Failed;
    case State::Disconnected:
        break;
    }
    return Look::Off;
}

void TrayMenu::setAvailable(bool available)
{
    // Emitting only on a real change spares listeners a needless refresh.
    if (available == m_available)
        return;
    m_available = available;
    emit changed();
}

void TrayMenu::update()
{
    const VPNProvider *vpn = m_root.vpnProvider();
    const State state = vpn->state();
    // Connecting counts as running, so the entry already offers "断开" during an attempt.
    // toggleConnection() makes the same test; if the two differed, the text would announce
    // something other than what a click does.
    const bool running = state == State::Connected || state == State::Connecting;
    m_connect->setText(running ? QStringLiteral("断开") : QStringLiteral("连接"));
    // Only a signed-in user has a tunnel; a tunnel on its way down or back up takes no new order.
    m_connect->setEnabled(!m_quitting && m_root.authProvider()->isAuthenticated() &&
                          state != State::Disconnecting && state != State::Reconnecting);
    // As on the home screens, the mode changes while the tunnel runs.
    const bool modeChangeable = !m_quitting && state == State::Connected;
    m_smart->setEnabled(modeChangeable);
    m_global->setEnabled(modeChangeable);
    // The ticks follow the provider's mode. setChecked() does not emit triggered, the signal the
    // handlers are connected to, so this cannot start another mode change.
    m_smart->setChecked(vpn->mode() == Mode::Smart);
    m_global->setChecked(vpn->mode() == Mode::Global);
    m_quit->setEnabled(!m_quitting);
    emit changed();
}

void TrayMenu::toggleConnection()
{
    VPNProvider *vpn = m_root.vpnProvider();
    const State state = vpn->state();
    // Handled before the expiry check, so an expired membership does not keep a user from ending a
    // running tunnel.
    if (state == State::Connected || state == State::Connecting) {
        vpn->toggle();
        return;
    }
    // An expired membership connects nothing: the window comes up with the home screen's question.
    if (m_root.authProvider()->isExpired()) {
        emit showWindowRequested();
        askExpiry();
        return;
    }
    // The old error is cleared before the new attempt is ordered.
    if (state == State::Error)
        vpn->clearError();
    vpn->toggle();
}

QCoro::Task<> TrayMenu::askExpiry()
{
    // The form is settled before the question is asked, because it selects both the wording and
    // the screen opened afterwards; the two still match if the history changes while the dialog is
    // open.
    const HomeForm form = m_root.navigator()->stack().contains(Navigator::Screen::HomeScreen)
                              ? HomeForm::Home
                              : HomeForm::Accelerate;
    QPointer<Navigator> navigator = m_root.navigator();
    auto question =
        m_root.dialogs()->ask(HomeTexts::tapExpiryDialog(form, m_root.authProvider()->userIdentity()));
    const int choice = co_await std::move(question);
    // The answer may come after the navigator is gone, hence the QPointer. From here on only
    // locals of the coroutine are used, not the menu itself. A choice other than 1 opens nothing.
    if (navigator && choice == 1)
        navigator->push(form == HomeForm::Home ? Navigator::Screen::PlanRechargeScreen
                                               : Navigator::Screen::PlansScreen);
}

void TrayMenu::chooseSmart()
{
    chooseMode(Mode::Smart);
}

void TrayMenu::chooseGlobal()
{
    chooseMode(Mode::Global);
}

void TrayMenu::chooseMode(Mode mode)
{
    VPNProvider *vpn = m_root.vpnProvider();
    // Choosing the mode already in use sends no order; update() then only restores the tick.
    if (vpn->state() == State::Connected && vpn->mode() != mode)
        vpn->switchMode(mode); // runs on; the entries follow the holder's notifications
    update();                  // a checkable entry flips itself when triggered: show the real mode
}

QCoro::Task<> TrayMenu::runQuit()
{
    if (m_quitting)
        co_return;
    // Set before the wait, so update() disables the connect, mode and quit entries meanwhile and a
    // second call returns at once.
    m_quitting = true;
    update();
    QPointer<TrayMenu> self(this);
    // Disconnecting first (after whatever operation is under way), so the core stops and the proxy
    // goes off through the tunnel holder before the window closes.
    auto stop = m_root.vpnProvider()->disconnect();
    co_await std::move(stop);
    // The menu can be destroyed during the wait, so the signal is emitted only if it still exists.
    if (self)
        emit quitRequested();
}

} // namespace velmora
