// The home screen logic of both forms on a real root: user information and subscription from a backend
// on 127.0.0.1, the stand-in core, fake `reg`/`powershell`; dialogs answered through the dialog service.
#include "account/authprovider.h"
#include "core/clock.h"
#include "core/startupoptions.h"
#include "logcapture.h"
#include "root/approot.h"
#include "screens/main/homecontroller.h"
#include "signedinrig.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>
#include <qcorotimer.h>

using namespace velmora;
using State = VPNProvider::VPNConnectionState;
using Screen = Navigator::Screen;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
const QString kHongKong = QStringLiteral("香港 01");
const QString kTokyo = QStringLiteral("日本 02");

QCoro::Task<> noPause(std::chrono::milliseconds)
{
    co_return;
}

// Notes the wait the tunnel holder asked for and waits a moment instead.
QCoro::Task<> notedPause(QList<std::chrono::milliseconds> *waits, std::chrono::milliseconds wait)
{
    waits->append(wait);
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

} // namespace

class TestHomeController : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LogCapture> m_log;
    std::unique_ptr<test::SignedInRig> m_rig;
    QDateTime m_now = kNow;
    qint64 m_steadyMs = 0;
    QList<std::chrono::milliseconds> m_waits; // the tunnel holder's, noted by landWithoutNetwork

    // Time passes: the wall clock and the steady clock move on together.
    void wait(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        m_steadyMs += ms;
    }

    AppRoot &root() const { return m_rig->root(); }
    AuthProvider &auth() { return *root().authProvider(); }
    VPNProvider &vpn() { return *root().vpnProvider(); }
    DialogService &dialogs() { return *root().dialogs(); }
    MessageBar &bar() { return *root().messageBar(); }

    // The backend's user information: membership left in minutes, and the identity.
    void serveUser(qint64 minutes, const QString &identity = QStringLiteral("tourists"))
    {
        m_rig->serveUser(kNow.addSecs(minutes * 60 + 30), identity);
    }
    int userInfoRequests() const { return int(m_rig->rig.requestsTo(QStringLiteral("/getUserInfo")).size()); }
    std::unique_ptr<HomeController> controller(HomeForm form)
    {
        auto home = std::make_unique<HomeController>();
        home->setRoot(&root());
        home->setForm(form);
        home->setSleep(noPause);
        return home;
    }
    // Signed in, user information read, tunnel initialised on the first node.
    void signIn(qint64 minutes = 600, const QString &identity = QStringLiteral("tourists"))
    {
        serveUser(minutes, identity);
        QVERIFY(QCoro::waitFor(auth().getUserInfo()));
        QCoro::waitFor(vpn().initialize()); // the start-up the answer began
    }
    void connectTunnel()
    {
        QCoro::waitFor(vpn().connect());
        QCOMPARE(vpn().state(), State::Connected);
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
    }
    void settle() { QTRY_VERIFY(!vpn().hasPendingCoreOperations()); }
    int subscriptionRequests() const
    {
        return int(std::count_if(m_rig->rig.backend.requests().cbegin(), m_rig->rig.backend.requests().cend(),
                                 [](const test::RecordedRequest &r) { return r.path == u"/sub/token"; }));
    }
    // Started by the autostart entry with "启动后自动连接" on, at a login whose network is not up yet:
    // the subscription server cannot be reached. The tunnel holder's waits are noted in m_waits.
    void landWithoutNetwork()
    {
        root().startupOptions().setAutoConnect(true);
        root().startupOptions().armAutoConnect();
        m_waits.clear();
        vpn().setTiming({[] { return qint64(0); },
                         [this](std::chrono::milliseconds wait) { return notedPause(&m_waits, wait); }});
        m_rig->rig.backend.setReply(QStringLiteral("/sub/token"), test::ScriptedReply::raw(503, "down"));
        serveUser(600);
    }

private slots:
    void init()
    {
        Clock::setSource([this] { return m_now; });
        Clock::setSteadySource([this] { return m_steadyMs; });
        m_now = kNow;
        m_steadyMs = 0;
        m_log = std::make_unique<test::LogCapture>();
        m_rig = std::make_unique<test::SignedInRig>(QStringList{kHongKong, kTokyo});
        QCoro::waitFor(auth().whenLoaded());
        QVERIFY(auth().isAuthenticated());
        vpn().setTiming(test::SignedInRig::instantTiming());
    }

    void cleanup()
    {
        settle();
        QTRY_VERIFY(!vpn().isInitializing());
        m_rig.reset();
        m_log.reset();
        Clock::setSource({});
        Clock::setSteadySource({});
    }

    void theRefreshRunsAtMostOnceASecond()
    {
        serveUser(600);
        auto home = controller(HomeForm::Accelerate);
        QCoro::waitFor(home->runRefresh());
        wait(999);
        QCoro::waitFor(home->runRefresh());
        QCOMPARE(userInfoRequests(), 1);
        wait(1);
        QCoro::waitFor(home->runRefresh());
        QCOMPARE(userInfoRequests(), 2);
        QCOMPARE(home->remainingText(), QStringLiteral("剩余10小时"));
    }

    // The user corrects a system clock that ran a day ahead: the next tap a second later still
    // refreshes, and the throttle still holds a tap right after it.
    void theRefreshThrottleIgnoresTheWallClockGoingBack()
    {
        serveUser(600);
        auto home = controller(HomeForm::Accelerate);
        QCoro::waitFor(home->runRefresh());
        m_now = m_now.addDays(-1);
        wait(1000);
        QCoro::waitFor(home->runRefresh());
        QCOMPARE(userInfoRequests(), 2);
        m_now = m_now.addDays(-1);
        QCoro::waitFor(home->runRefresh());
        QCOMPARE(userInfoRequests(), 2);
    }

    void theMainFormsRefreshInitialisesOrStopsAnExpiredTunnel()
    {
        serveUser(600);
        auto home = controller(HomeForm::Accelerate);
        QCoro::waitFor(home->runRefresh());
        QTRY_VERIFY(vpn().isInitialized());
        QTRY_COMPARE(home->nodeName(), kHongKong);
        QVERIFY(!dialogs().isOpen());
        connectTunnel();

        // The membership ran out: the tunnel stops, the node is forgotten, the dialog asks once.
        serveUser(0, QStringLiteral("member"));
        wait(2000);
        QCoro::waitFor(home->runRefresh()); // the dialog is asked on its own
        QTRY_COMPARE(vpn().state(), State::Disconnected);
        QVERIFY(m_log->contains(QStringLiteral("订阅已过期，自动停止加速")));
        QCOMPARE(home->nodeName(), QStringLiteral("选择节点"));
        QCOMPARE(home->remainingText(), QStringLiteral("已过期!"));
        QTRY_VERIFY(dialogs().isOpen());
        QCOMPARE(dialogs().title(), QStringLiteral("会员已到期"));
        dialogs().dismiss(); // a tap outside does not close it
        QVERIFY(dialogs().isOpen());
        dialogs().choose(1);
        QTRY_COMPARE(root().navigator()->current(), Screen::PlansScreen);

        wait(2000);
        QCoro::waitFor(home->runRefresh());
        QTest::qWait(20);
        QVERIFY(!dialogs().isOpen());
    }

    void theHomeFormsRefreshNeverStopsTheTunnel()
    {
        root().navigator()->resetTo(Screen::HomeScreen);
        signIn();
        connectTunnel();
        serveUser(0);
        auto home = controller(HomeForm::Home);
        QCoro::waitFor(home->runRefresh());
        QCOMPARE(vpn().state(), State::Connected);
        QCOMPARE(bar().text(), QStringLiteral("已刷新"));
        QCOMPARE(bar().tone(), MessageBar::Tone::Success);
        QCOMPARE(bar().durationMs(), 1000);
        QTRY_VERIFY(dialogs().isOpen());
        QCOMPARE(dialogs().title(), QStringLiteral("免费时间已结束"));
        dialogs().choose(0);
        QTest::qWait(20);
        QCOMPARE(root().navigator()->depth(), 1);
    }

    void theConnectButtonFollowsItsTapRules()
    {
        signIn();
        auto home = controller(HomeForm::Accelerate);
        home->tapConnect();
        QCOMPARE(home->buttonLabel(), QStringLiteral("连接中"));
        QVERIFY(home->isButtonBusy());
        QTRY_COMPARE(home->buttonLabel(), QStringLiteral("已加速"));
        settle();

        // Expired while connected: the tap still disconnects.
        serveUser(0);
        QVERIFY(!QCoro::waitFor(auth().getUserInfo()) || auth().isExpired());
        QVERIFY(home->isExpired());
        home->tapConnect();
        QTRY_COMPARE(vpn().state(), State::Disconnected);

        // Expired while disconnected: only the dialog, which a tap outside closes.
        const qsizetype runs = m_rig->core.calls().count(QStringLiteral("run"));
        home->tapConnect();
        QVERIFY(dialogs().isOpen());
        QCOMPARE(dialogs().title(), QStringLiteral("套餐已过期"));
        dialogs().dismiss();
        QVERIFY(!dialogs().isOpen());
        QCOMPARE(vpn().state(), State::Disconnected);
        QCOMPARE(m_rig->core.calls().count(QStringLiteral("run")), runs);
        home->tapNode();
        QVERIFY(dialogs().isOpen());
        dialogs().choose(1);
        QTRY_COMPARE(root().navigator()->current(), Screen::PlansScreen);
    }

    void anErrorIsClearedBeforeTheNextConnect()
    {
        signIn();
        auto home = controller(HomeForm::Home);
        QVERIFY(vpn().platformChannel().send(QStringLiteral("onError"),
                                             {{QStringLiteral("message"), QStringLiteral("端口被占用")}}));
        QCOMPARE(home->buttonLabel(), QStringLiteral("连接错误"));
        QCOMPARE(home->errorMessage(), QStringLiteral("端口被占用"));
        home->tapConnect();
        QCOMPARE(vpn().state(), State::Disconnected);
        QCOMPARE(home->buttonLabel(), QStringLiteral("开始加速"));
        QVERIFY(m_rig->core.calls().isEmpty());
        home->tapConnect();
        QTRY_COMPARE(vpn().state(), State::Connected);
    }

    void modeTaps_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<int>("warningMs");
        QTest::addColumn<MessageBar::Tone>("switchedTone");
        QTest::addColumn<int>("switchedMs");
        QTest::newRow("main form") << true << 4000 << MessageBar::Tone::Accent << 4000;
        QTest::newRow("home form") << false << 2000 << MessageBar::Tone::Warning << 1000;
    }
    void modeTaps()
    {
        QFETCH(bool, main);
        QFETCH(int, warningMs);
        QFETCH(MessageBar::Tone, switchedTone);
        QFETCH(int, switchedMs);
        signIn();
        auto home = controller(main ? HomeForm::Accelerate : HomeForm::Home);

        // The highlighted item: nothing on the main form, the warning on the other.
        QCoro::waitFor(home->runModeTap(false));
        QCOMPARE(bar().isShown(), !main);
        bar().dismiss();
        // Disconnected: only the warning.
        QCoro::waitFor(home->runModeTap(true));
        QCOMPARE(bar().text(), QStringLiteral("请先开启加速后再切换模式"));
        QCOMPARE(bar().tone(), MessageBar::Tone::Warning);
        QCOMPARE(bar().durationMs(), warningMs);
        QVERIFY(!home->isGlobalMode());

        connectTunnel();
        QCoro::waitFor(home->runModeTap(true));
        QVERIFY(home->isGlobalMode());
        QCOMPARE(bar().text(), QStringLiteral("已切换到全局模式"));
        QCOMPARE(bar().tone(), switchedTone);
        QCOMPARE(bar().durationMs(), switchedMs);
        QVERIFY(root().coreHost()->isGlobal());
    }

    // The core host refuses the restart: no confirmation, a red bar of its own, and the page shows
    // what the core does (stopped, still in the old mode).
    void aRefusedModeSwitchGetsItsOwnBar_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<QString>("buttonLabel");
        QTest::newRow("main form") << true << QStringLiteral("点击连接");
        QTest::newRow("home form") << false << QStringLiteral("开始加速");
    }
    void aRefusedModeSwitchGetsItsOwnBar()
    {
        QFETCH(bool, main);
        QFETCH(QString, buttonLabel);
        signIn();
        auto home = controller(main ? HomeForm::Accelerate : HomeForm::Home);
        connectTunnel();
        m_rig->core.failNextStart();
        QCoro::waitFor(home->runModeTap(true));
        QCOMPARE(bar().text(), QStringLiteral("模式切换失败"));
        QCOMPARE(bar().tone(), MessageBar::Tone::Danger);
        QVERIFY(!home->isGlobalMode());
        QVERIFY(!root().coreHost()->isGlobal());
        QVERIFY(!home->isConnected());
        QCOMPARE(home->buttonLabel(), buttonLabel);
    }

    // A refresh that fails (here the backend answers 503) is not an expired membership: the running
    // tunnel, the chosen node and the remaining time stay, and no expiry dialog opens.
    void aFailedRefreshIsNotAnExpiredMembership_data()
    {
        QTest::addColumn<bool>("main");
        QTest::newRow("main form") << true;
        QTest::newRow("home form") << false;
    }
    void aFailedRefreshIsNotAnExpiredMembership()
    {
        QFETCH(bool, main);
        signIn();
        connectTunnel();
        auto home = controller(main ? HomeForm::Accelerate : HomeForm::Home);
        m_rig->rig.reply(QStringLiteral("/getUserInfo"),
                         test::ScriptedReply::raw(503, R"({"msg":"维护中"})", "application/json"));
        m_now = m_now.addSecs(2);
        auto refresh = home->runRefresh();
        QTRY_VERIFY(m_log->contains(QStringLiteral("获取用户信息失败: 维护中")));
        QTest::qWait(100);
        const bool dialogShown = dialogs().isOpen();
        if (dialogShown)
            dialogs().choose(0); // lets the refresh end, so the failure below is reported
        QCoro::waitFor(std::move(refresh));
        QVERIFY(!dialogShown);
        QVERIFY(!home->isExpired());
        QVERIFY(home->remainingText().contains(QStringLiteral("10小时")));
        QCOMPARE(vpn().state(), State::Connected);
        QCOMPARE(vpn().selectedNodeName(), kHongKong);
        QVERIFY(!m_log->contains(QStringLiteral("订阅已过期，自动停止加速")));
        QCOMPARE(m_rig->core.calls().count(QStringLiteral("stop")), 0);
    }

    // The landing finds no node: the auto-connect stays owed, the subscription is fetched again with
    // growing waits, and the tunnel comes up on the node once the network is there.
    void theAutoConnectWaitsForALateSubscription()
    {
        landWithoutNetwork();
        auto home = controller(HomeForm::Accelerate);
        QCoro::waitFor(home->runRefresh());
        QVERIFY(!vpn().hasSelectedNode());
        QTRY_VERIFY(m_waits.size() >= 3);
        QVERIFY(m_waits[0] < m_waits[1] && m_waits[1] < m_waits[2]);
        QVERIFY(subscriptionRequests() >= 3);
        QCOMPARE(vpn().state(), State::Disconnected);
        QVERIFY(root().startupOptions().autoConnectDue());

        m_rig->serveNodes({kHongKong, kTokyo});
        QTRY_COMPARE(vpn().state(), State::Connected);
        QCOMPARE(m_rig->core.lastServer(), QStringLiteral("203.0.113.11:443"));
        QVERIFY(!root().startupOptions().autoConnectDue());
        settle();
        // A later refresh does not connect again.
        QCoro::waitFor(vpn().disconnect());
        wait(2000);
        QCoro::waitFor(home->runRefresh());
        QCOMPARE(vpn().state(), State::Disconnected);
        QCOMPARE(m_rig->core.calls().count(QStringLiteral("run")), 1);
    }

    // Signing out while the subscription is fetched again ends the wait: nothing connects for the
    // account that has gone.
    void signingOutEndsTheWaitForNodes()
    {
        landWithoutNetwork();
        auto home = controller(HomeForm::Accelerate);
        QCoro::waitFor(home->runRefresh());
        QTRY_VERIFY(m_waits.size() >= 2);
        QCoro::waitFor(vpn().reset());
        QVERIFY(!root().startupOptions().autoConnectDue());
        m_rig->serveNodes({kHongKong});
        QTest::qWait(50); // a fetch under way at the sign-out arrives
        const int requests = subscriptionRequests();
        QTest::qWait(100);
        QCOMPARE(subscriptionRequests(), requests);
        QVERIFY(m_rig->core.calls().isEmpty());
        QCOMPARE(vpn().state(), State::Disconnected);
    }

    void signingOutLeavesForTheLoginPage()
    {
        signIn();
        auto home = controller(HomeForm::Accelerate);
        home->start();
        root().navigator()->push(Screen::NodeSelectionScreen);
        QCoro::waitFor(auth().logout());
        QVERIFY(!home->isSignedIn());
        QTRY_COMPARE(root().navigator()->stack(), QList<Screen>{Screen::LoginScreen});
    }

    void theHomeFormAsksToReselectAVanishedNode()
    {
        signIn();
        // Not started: the first refresh's own bar ("已刷新") would race with the one under test.
        auto home = controller(HomeForm::Home);
        m_rig->serveNodes({kTokyo});
        QVERIFY(QCoro::waitFor(root().coreHost()->initialize(std::nullopt, m_rig->subscriptionUrl())));
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        QVERIFY(m_log->contains(QStringLiteral("当前选中节点: 无")));
        QTRY_VERIFY(!vpn().needsReselect());
        QCOMPARE(bar().text(), QStringLiteral("当前节点已失效，请重新选择节点"));
        QCOMPARE(bar().tone(), MessageBar::Tone::Warning);
        QCOMPARE(bar().durationMs(), 3000);
        QCOMPARE(bar().actionText(), QStringLiteral("去选择"));
        bar().triggerAction();
        QCOMPARE(root().navigator()->current(), Screen::NodeSelectionScreen);
    }

    void navigationTargets_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<Screen>("plans");
        QTest::addColumn<Screen>("settings");
        QTest::newRow("main form") << true << Screen::PlansScreen << Screen::SettingsPanelScreen;
        QTest::newRow("home form") << false << Screen::PlanRechargeScreen << Screen::SettingsScreen;
    }
    void navigationTargets()
    {
        QFETCH(bool, main);
        QFETCH(Screen, plans);
        QFETCH(Screen, settings);
        signIn();
        auto home = controller(main ? HomeForm::Accelerate : HomeForm::Home);
        Navigator &navigator = *root().navigator();
        home->tapTab(HomeController::Tab::Home);
        QCOMPARE(navigator.depth(), 1);
        home->tapTab(HomeController::Tab::Plans);
        QCOMPARE(navigator.current(), plans);
        home->tapTab(HomeController::Tab::Settings);
        QCOMPARE(navigator.current(), settings);
        home->tapActivity();
        QCOMPARE(navigator.current(), Screen::ActivityCenterScreen);
        home->tapNode();
        QCOMPARE(navigator.current(), Screen::NodeSelectionScreen);
    }

    void backAsksBeforeLeaving()
    {
        signIn();
        auto home = controller(HomeForm::Accelerate);
        QSignalSpy leave(home.get(), &HomeController::leaveApplicationRequested);
        QVERIFY(home->handleBack());
        QCOMPARE(dialogs().title(), QStringLiteral("退出应用"));
        QCOMPARE(dialogs().text(), QStringLiteral("是否将应用放到后台？"));
        dialogs().choose(0);
        QTest::qWait(20);
        QCOMPARE(leave.size(), 0);
        home->handleBack();
        dialogs().choose(1);
        QTRY_COMPARE(leave.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHomeController)
#include "tst_homecontroller.moc"
