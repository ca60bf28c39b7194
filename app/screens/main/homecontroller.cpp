/*
 * Turns the account and tunnel state into the home page's texts and its taps into navigation,
 * dialogs and tunnel commands. Most getters read the providers on demand, so onHoldersChanged()
 * only has to emit changed() for the page to read them again; it also reacts to a lost sign-in or
 * an invalid node. The root must be set before the getters are used, and start() begins the first
 * refresh. The form picks texts, target screens and bar durations, while coroutines recheck the
 * screen after each wait before they act on it.
 */
#include "screens/main/homecontroller.h"

#include "account/authprovider.h"
#include "base/log.h"
#include "commerce/updatechecker.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "root/approot.h"
#include "tunnel/tunnelmonitor.h"
#include "ui/messagebar.h"

#include <QPointer>
#include <QTimer>
#include <qcorotimer.h>

namespace velmora {

using State = VPNProvider::VPNConnectionState;
using namespace std::chrono_literals;

HomeController::HomeController(QObject *parent)
    : ScreenController(parent)
    , m_sleep([](std::chrono::milliseconds duration) { return QCoro::sleepFor(duration); })
{}

void HomeController::classBegin()
{
    ScreenController::classBegin();
    // Tests set their own check.
    if (!m_versionCheck)
        m_versionCheck = [this] {
            // The check may answer after this controller and its dialog are gone; the guarded
            // pointer then turns the answer into a no-op.
            QPointer<UpdateDialogController> dialog = &m_updateDialog;
            UpdateChecker::checkForUpdate(&root()->apiClient(), root()->buildNumber(), this,
                                          [dialog](const UpdateOffer &offer) {
                                              if (dialog)
                                                  dialog->open(offer);
                                          });
        };
}

void HomeController::rootSet()
{
    m_updateDialog.setRoot(root());
    // Account and tunnel changes share one handler because several page texts combine both, while
    // traffic and health have signals of their own and do not trigger its sign-in and node checks.
    QObject::connect(auth(), &AuthProvider::changed, this, &HomeController::onHoldersChanged);
    QObject::connect(vpn(), &VPNProvider::changed, this, &HomeController::onHoldersChanged);
    QObject::connect(&vpn()->monitor(), &TunnelMonitor::trafficChanged, this,
                     &HomeController::trafficChanged);
    QObject::connect(&vpn()->monitor(), &TunnelMonitor::healthChanged, this, &HomeController::healthChanged);
}

void HomeController::setForm(HomeForm form)
{
    if (form == m_form)
        return;
    m_form = form;
    emit formChanged();
    // The labels, hues and remaining time depend on the form, so they have to be read again as
    // well.
    emit changed();
}

AuthProvider *HomeController::auth() const
{
    return root()->authProvider();
}

VPNProvider *HomeController::vpn() const
{
    return root()->vpnProvider();
}

bool HomeController::isSignedIn() const
{
    return auth()->isAuthenticated();
}

bool HomeController::isExpired() const
{
    return auth()->isExpired();
}

QString HomeController::remainingText() const
{
    return HomeTexts::remainingText(m_form, auth()->remainingMinutes());
}

HomeHue HomeController::remainingHue() const
{
    return HomeTexts::remainingHue(m_form, auth()->remainingMinutes());
}

QString HomeController::expiryLine() const
{
    return HomeTexts::expiryLine(auth()->vipExpireTime());
}

QString HomeController::buttonLabel() const
{
    return HomeTexts::buttonFace(m_form, vpn()->state()).label;
}

HomeHue HomeController::buttonHue() const
{
    return HomeTexts::buttonFace(m_form, vpn()->state()).hue;
}

bool HomeController::isButtonBusy() const
{
    return HomeTexts::isTransient(vpn()->state());
}

bool HomeController::isConnected() const
{
    return vpn()->state() == State::Connected;
}

QString HomeController::errorMessage() const
{
    return vpn()->state() == State::Error ? vpn()->message() : QString();
}

bool HomeController::hasNode() const
{
    return vpn()->hasSelectedNode();
}

QString HomeController::nodeFlag() const
{
    // selectedNode() is dereferenced only behind hasNode(); the other node getters follow the same
    // rule and return a placeholder, an empty text or 0 without a node.
    return hasNode() ? vpn()->selectedNode()->flag : QStringLiteral("🌐");
}

QString HomeController::nodeName() const
{
    if (hasNode())
        return vpn()->selectedNodeName();
    return m_form == HomeForm::Accelerate ? QStringLiteral("选择节点") : QStringLiteral("选择服务器");
}

QString HomeController::latencyText() const
{
    return hasNode() ? vpn()->selectedNode()->latencyText() : QString();
}

int HomeController::signalLevel() const
{
    return hasNode() ? vpn()->selectedNode()->signal : 0;
}

bool HomeController::isGlobalMode() const
{
    return vpn()->mode() == VPNProvider::VPNMode::Global;
}

void HomeController::start()
{
    // A call without a root returns before the flag is set, so a later call can still start the
    // page. After that, repeated calls do nothing.
    if (m_started || !root())
        return;
    m_started = true;
    // Runs before the sign-in test so that a signed-out user is sent to the sign-in page; the
    // return below then skips the refresh and the version check.
    onHoldersChanged();
    if (!isSignedIn())
        return;
    runRefresh();
    if (m_form == HomeForm::Home && m_versionCheck)
        m_versionCheck();
}

void HomeController::onHoldersChanged()
{
    emit changed();
    if (!isSignedIn()) {
        // The page shows nothing and hands the whole history over to the sign-in page.
        if (!m_leaving) {
            // Several changes can arrive before the reset runs; the flag lets just the first one
            // queue it.
            m_leaving = true;
            // Deferred to the event loop, so the history is not replaced while the provider is
            // still emitting its signal.
            QTimer::singleShot(0, this, [this] { navigator()->resetTo(Navigator::Screen::LoginScreen); });
        }
        return;
    }
    if (m_form != HomeForm::Home)
        return;
    logLine(QStringLiteral("=== HomeScreen rebuild ==="));
    logLine(QStringLiteral("当前选中节点: ") +
            (hasNode() ? vpn()->selectedNodeName() : QStringLiteral("无")));
    if (vpn()->needsReselect()) {
        QTimer::singleShot(0, this, [this] {
            // Each change that arrives before the timer fires queues another one. With three
            // queued, the first clears the mark and shows the bar, and the other two find it
            // cleared and return.
            if (!vpn()->needsReselect())
                return;
            vpn()->clearNeedsReselect();
            QPointer<Navigator> screens = navigator();
            bar()->show(QStringLiteral("当前节点已失效，请重新选择节点"), MessageBar::Tone::Warning, 3,
                        QStringLiteral("去选择"), [screens] {
                            // The action runs when the user taps the bar, possibly much later, so
                            // the navigator is held by a guarded pointer.
                            if (screens)
                                screens->push(Navigator::Screen::NodeSelectionScreen);
                        });
        });
    }
}

QCoro::Task<> HomeController::runRefresh()
{
    // Steady time: a system clock set back (a clock that ran ahead, corrected) never locks the block.
    const qint64 now = Clock::steadyMs();
    // The first refresh has no earlier time and passes. After one at 5000 ms, a call at 5800 is
    // dropped and one at 6000 goes through, as the difference is then exactly 1000.
    if (m_lastRefreshMs && now - *m_lastRefreshMs < 1000)
        co_return;
    // Stored before the wait, so a second call during a running request is blocked too, and a
    // failed refresh also counts towards the interval.
    m_lastRefreshMs = now;

    const Shown shown = stillShown();
    AuthProvider *account = auth();
    auto userInfo = account->getUserInfo();
    // Only an answer from the backend may stop the tunnel or show the expiry dialog; after a failed
    // refresh the last known remaining time still decides whether the tunnel may start.
    const bool answered = co_await std::move(userInfo);
    // The user may have signed out while the request ran; nothing is then shown, and
    // onHoldersChanged() handles the departure.
    if (!shown || !account->isAuthenticated())
        co_return;

    // The tunnel session has followed the refresh by itself (the expiry stop, its initialisation, the
    // auto-connect after start-up); the page only tells the user.
    if (answered)
        checkExpiryDialog(); // runs on its own: waits, then asks if the membership has run out
    if (m_form == HomeForm::Home)
        bar()->show(QStringLiteral("已刷新"), MessageBar::Tone::Success, 1);
}

QCoro::Task<> HomeController::checkExpiryDialog()
{
    if (m_expiryDialogShown || !isExpired())
        co_return;
    // Set before the pause so that another refresh within those 500 ms cannot ask a second time.
    // It is not reset here, so the refresh asks at most once per controller; the dialogs raised by
    // taps ignore it.
    m_expiryDialogShown = true;
    const Shown shown = stillShown();
    auto pause = m_sleep(500ms);
    co_await std::move(pause);
    if (!shown)
        co_return;
    auto ask = askExpiry(HomeTexts::refreshExpiryDialog(m_form, auth()->userIdentity()));
    co_await std::move(ask);
}

QCoro::Task<> HomeController::askExpiry(DialogSpec request)
{
    const Shown shown = stillShown();
    auto question = dialogs()->ask(std::move(request));
    const int choice = co_await std::move(question);
    // Only the answer 1 opens the plans; any other result leaves the page as it is.
    if (shown && choice == 1)
        openPlans();
}

void HomeController::openPlans()
{
    navigator()->push(m_form == HomeForm::Accelerate ? Navigator::Screen::PlansScreen
                                                     : Navigator::Screen::PlanRechargeScreen);
}

QString HomeController::downloadSpeed() const
{
    return QStringLiteral("↓") + TrafficMeter::rateText(vpn()->monitor().traffic().downloadRate());
}

QString HomeController::uploadSpeed() const
{
    return QStringLiteral("↑") + TrafficMeter::rateText(vpn()->monitor().traffic().uploadRate());
}

QString HomeController::sessionTraffic() const
{
    return QStringLiteral("本次 ") + TrafficMeter::sizeText(vpn()->monitor().traffic().sessionBytes());
}

QString HomeController::healthText() const
{
    const TunnelMonitor &monitor = vpn()->monitor();
    // A monitor that follows no tunnel yields an empty line instead of its last verdict, and
    // isHealthProblem() applies the same condition so that text and warning agree.
    if (!monitor.isFollowing())
        return {};
    return TunnelHealth::lineText(monitor.verdict(), monitor.latencyMs());
}

bool HomeController::isHealthProblem() const
{
    return vpn()->monitor().isFollowing() && TunnelHealth::isProblem(vpn()->monitor().verdict());
}

void HomeController::tapConnect()
{
    const State state = vpn()->state();
    // Expiry blocks starting but not stopping: in Connected or Connecting the tap still reaches
    // toggle(). An expired account in Error gets the dialog, and the error stays.
    if (isExpired() && state != State::Connected && state != State::Connecting) {
        askExpiry(HomeTexts::tapExpiryDialog(m_form, auth()->userIdentity()));
        return;
    }
    if (state == State::Error) {
        // The tap only clears the error; connecting again takes another one.
        vpn()->clearError();
        return;
    }
    vpn()->toggle();
}

void HomeController::tapNode()
{
    if (isExpired()) {
        askExpiry(HomeTexts::tapExpiryDialog(m_form, auth()->userIdentity()));
        return;
    }
    navigator()->push(Navigator::Screen::NodeSelectionScreen);
}

QCoro::Task<> HomeController::runModeTap(bool global)
{
    const bool main = m_form == HomeForm::Accelerate;
    // True when the tapped mode is already active: tapping smart gives global = false, and in
    // smart mode isGlobalMode() is false too, so they match.
    const bool current = global == isGlobalMode();
    // The Accelerate form ignores a tap on the active mode before looking at the connection. The
    // other form first warns when disconnected and ignores the tap only when connected.
    if (main && current)
        co_return;
    if (vpn()->state() != State::Connected) {
        bar()->show(QStringLiteral("请先开启加速后再切换模式"), MessageBar::Tone::Warning, main ? 4 : 2);
        co_return;
    }
    if (current)
        co_return;
    const Shown shown = stillShown();
    auto change = vpn()->switchMode(global ? VPNProvider::VPNMode::Global : VPNProvider::VPNMode::Smart);
    const VPNProvider::ModeSwitch outcome = co_await std::move(change);
    // The mode can have changed between the test above and the switch, so AlreadyCurrent ends
    // silently like any other tap on the active mode.
    if (!shown || outcome == VPNProvider::ModeSwitch::AlreadyCurrent)
        co_return;
    if (outcome == VPNProvider::ModeSwitch::Failed) {
        bar()->showFailure(UserOperation::SwitchMode, Failure::refused({}), MessageBar::Tone::Danger,
                           main ? 4 : 2);
        co_return;
    }
    // Only a switch the core host carried out is confirmed.
    const QString text =
        QStringLiteral("已切换到") + (global ? QStringLiteral("全局模式") : QStringLiteral("智能模式"));
    if (main)
        bar()->show(text, MessageBar::Tone::Accent, 4);
    else
        bar()->show(text, MessageBar::Tone::Warning, 1);
}

void HomeController::tapActivity()
{
    navigator()->push(Navigator::Screen::ActivityCenterScreen);
}

void HomeController::tapTab(Tab tab)
{
    const bool main = m_form == HomeForm::Accelerate;
    switch (tab) {
    // The home page is already on screen, so its own tab does nothing.
    case Tab::Home:
        break;
    case Tab::Plans:
        navigator()->push(main ? Navigator::Screen::PlansScreen : Navigator::Screen::PlanRechargeScreen);
        break;
    case Tab::Settings:
        navigator()->push(main ? Navigator::Screen::SettingsPanelScreen : Navigator::Screen::SettingsScreen);
        break;
    }
}

bool HomeController::handleBack()
{
    // The question runs on its own and true is returned at once, so the back request is consumed
    // whatever the user answers.
    askLeave();
    return true;
}

QCoro::Task<> HomeController::askLeave()
{
    const Shown shown = stillShown();
    auto question = dialogs()->ask(DialogSpec{
        .name = QStringLiteral("leaveDialog"),
        .title = QStringLiteral("退出应用"),
        .text = QStringLiteral("是否将应用放到后台？"),
        .buttons = {QStringLiteral("取消"), QStringLiteral("确定")},
    });
    const int choice = co_await std::move(question);
    // With the buttons in the order above, 1 is the zero-based index of the confirming one. The
    // controller merely emits the request; moving the application to the background is left to the
    // receiver.
    if (shown && choice == 1)
        emit leaveApplicationRequested();
}

} // namespace velmora
