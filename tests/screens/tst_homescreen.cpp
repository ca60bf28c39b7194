// Both home screen forms drawn by the real shell offscreen: the texts a person sees in each state, the
// expiry dialog, and pictures of each state (saved when VELMORA_SCREENSHOT_DIR is set).
#include "account/authprovider.h"
#include "core/clock.h"
#include "quickitems.h"
#include "screenshell.h"
#include "signedinrig.h"
#include "tunnel/tunnelmonitor.h"
#include "tunnel/vpnprovider.h"
#include "ui/announcer.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace velmora;
using State = VPNProvider::VPNConnectionState;

namespace {

// The fixed time the tests run at. Account expiries are counted from it, so the remaining time on
// screen does not depend on the real date.
const QDateTime kNow = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);

// Gives a marker text for a null item or one without an accessible interface, so a failed
// comparison prints the marker instead of dereferencing null.
QString accessible(QQuickItem *item, QAccessible::Text text)
{
    QAccessibleInterface *interface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return interface ? interface->text(text) : QStringLiteral("(no interface)");
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every run
// gets its own rig. The shell is made by start(), which a test calls first with the minutes left
// and the form it needs; page(), visibleText() and textOf() all read through that shell.
class TestHomeScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::SignedInRig> m_rig;
    // Built on the rig's root, so it must go before the rig. Being declared after m_rig, it is
    // also destroyed first when the fixture itself goes.
    std::unique_ptr<test::ScreenShell> m_shell;
    // The clock source set in init() reads this member on each call, so a new value here moves the
    // application's time at once.
    QDateTime m_now = kNow;

    AppRoot &root() const { return m_rig->root(); }
    // The whole scene, popups included (they live on the window's overlay, outside the page).
    QQuickItem *page() const { return m_shell->scene(); }
    // The result doubles as a yes or no: the tests take null to mean that the text is not on
    // screen.
    QQuickItem *visibleText(const QString &text) const { return m_shell->text(text); }
    void serveUser(qint64 minutes, const QString &identity = QStringLiteral("tourists"))
    {
        // The extra 30 seconds keep the expiry away from a minute boundary. start(600) gives 36030
        // seconds and is drawn as 10 hours; start(0) still leaves 30 seconds, which is no whole
        // minute and so is drawn as expired.
        m_rig->serveUser(kNow.addSecs(minutes * 60 + 30), identity);
    }
    // The shell started on a signed-in account with `minutes` left, on the home form of `screen`.
    void start(qint64 minutes, Navigator::Screen screen)
    {
        // The account has to be served before the shell starts, because the first refresh reads
        // it.
        serveUser(minutes);
        m_shell = std::make_unique<test::ScreenShell>(root(), Navigator::Screen::AccelerateHomeScreen);
        // Settled: the page has slid in (taps reach it) and the first refresh has read the account.
        QVERIFY(m_shell->startOn(screen));
        // The minutes are an empty optional until an account has been read; zero is a value too,
        // so this wait also ends for an expired account.
        QTRY_VERIFY(root().authProvider()->remainingMinutes().has_value());
    }

private slots:
    void init()
    {
        // Set before the rig is built, so whatever reads the clock during construction already
        // gets the fixed time.
        Clock::setSource([this] { return m_now; });
        m_now = kNow;
        // Two nodes are offered; the tests expect the first one to be shown as the current node.
        m_rig = std::make_unique<test::SignedInRig>(
            QStringList{QStringLiteral("香港 01"), QStringLiteral("日本 东京 02")});
        root().setBuildNumber(std::nullopt); // drawn as a development build, without a build number
    }

    // Stands among the private slots but is not run as a test, since Qt Test runs only slots that
    // take no arguments. A missing item, a hidden one and an empty text all give an empty string,
    // so comparing with QString() checks that a line is gone.
    QString textOf(const QString &objectName)
    {
        QQuickItem *item = test::findItem(page(), objectName);
        return item && item->isVisible() ? item->property("text").toString() : QString();
    }

    void cleanup()
    {
        // Operations still running in the core belong to the provider inside the rig, so they are
        // left to finish before anything is torn down.
        QTRY_VERIFY(!root().vpnProvider()->hasPendingCoreOperations());
        m_shell.reset();
        m_rig.reset();
        // The source set in init() captures this fixture, so it is taken out of the clock once the
        // test is over.
        Clock::setSource({});
    }

    void theMainFormConnectsAndDisconnects()
    {
        start(600, Navigator::Screen::AccelerateHomeScreen);
        QTRY_VERIFY(visibleText(QStringLiteral("香港 01")));
        // missing() returns the texts it did not find; comparing that list with an empty one makes
        // a failure name them.
        QCOMPARE(m_shell->missing({"Velmora加速器", "剩余10小时", "活动", "点击连接", "智能模式", "全局模式",
                                   "加速", "套餐", "设置"}),
                 QStringList());
        QVERIFY(!visibleText(QStringLiteral("←充值后点击刷新时间")));
        m_shell->picture(QStringLiteral("home-main-disconnected"));

        // The tap shows "连接中" on the next frame; how long that takes is reported, not asserted.
        QElapsedTimer tapToFrame;
        bool connectingDrawn = false;
        // frameSwapped can be emitted from the render thread. With this object as context the
        // handler runs on the test's thread, where it may read items. It fires for each frame, so
        // the flag keeps the first match only.
        const auto frames = QObject::connect(m_shell->view(), &QQuickWindow::frameSwapped, this, [&] {
            if (!connectingDrawn && visibleText(QStringLiteral("连接中"))) {
                connectingDrawn = true;
                qInfo("tap to \"连接中\" on screen: %.2f ms", double(tapToFrame.nsecsElapsed()) / 1e6);
            }
        });
        tapToFrame.start();
        m_shell->click(test::findItem(page(), QStringLiteral("connectButton")));
        // Checked without waiting: the face must have changed by the time the click returns. The
        // drawn frame is waited for separately below.
        QVERIFY(visibleText(QStringLiteral("连接中")));
        QTRY_VERIFY(connectingDrawn);
        // The handler holds references to local variables, while the view lives on until
        // cleanup(), so it must be disconnected before this function returns.
        QObject::disconnect(frames);
        m_shell->picture(QStringLiteral("home-main-connecting"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("已加速")), 5000);
        QTRY_VERIFY(!root().vpnProvider()->hasPendingCoreOperations());
        // Under the button: the check's verdict, then the speeds as the counters grow.
        QTRY_COMPARE(textOf(QStringLiteral("connectionHealth")), QStringLiteral("连接正常 · 延迟 5 ms"));
        // The spy counts from here, so the wait below ends at the next reading of the monitor.
        QSignalSpy readings(&root().vpnProvider()->monitor(), &TunnelMonitor::trafficChanged);
        QVERIFY(readings.wait(3000)); // the first reading: nothing carried yet
        QCOMPARE(textOf(QStringLiteral("sessionTraffic")), QStringLiteral("本次 0 B"));
        // 40 KB up and 3 MB down. The speeds depend on the time between two readings, so only
        // their units are checked; the session total does not, and is compared in full.
        m_rig->core.setTraffic(qint64{40} * 1024, qint64{3} * 1024 * 1024);
        QTRY_VERIFY_WITH_TIMEOUT(textOf(QStringLiteral("downloadSpeed")).endsWith(QStringLiteral("MB/s")),
                                 4000);
        QVERIFY(textOf(QStringLiteral("uploadSpeed")).endsWith(QStringLiteral("KB/s")));
        QCOMPARE(textOf(QStringLiteral("sessionTraffic")), QStringLiteral("本次 3 MB"));
        m_shell->picture(QStringLiteral("home-main-connected"));

        // The mode can be switched here because the tunnel is up; while disconnected the same tap
        // only brings a message, as the later tests check.
        m_shell->click(visibleText(QStringLiteral("全局模式")));
        QTRY_VERIFY(visibleText(QStringLiteral("已切换到全局模式")));
        m_shell->picture(QStringLiteral("home-main-global"));

        m_shell->click(test::findItem(page(), QStringLiteral("connectButton")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("点击连接")), 5000);
    }

    void theMainFormShowsExpiry()
    {
        // The dialog awaited below opens from the refresh alone, without a tap. Its title is the
        // one for the guest identity that serveUser() uses by default.
        start(0, Navigator::Screen::AccelerateHomeScreen);
        QTRY_VERIFY(visibleText(QStringLiteral("已过期!")));
        // The hint stands after its chip, so its arrow points at it.
        QQuickItem *hint = visibleText(QStringLiteral("←充值后点击刷新时间"));
        QQuickItem *chip = test::findItem(page(), QStringLiteral("remainingTimeBlock"));
        QVERIFY(hint && chip);
        // The two items may have different parents, so the hint's left edge and the chip's right
        // edge are compared in scene coordinates.
        QVERIFY(hint->mapToScene({0, 0}).x() >= chip->mapToScene({chip->width(), 0}).x());
        QVERIFY(visibleText(QStringLiteral("选择节点")));
        QTRY_VERIFY(visibleText(QStringLiteral("免费时间已结束")));
        QVERIFY(visibleText(QStringLiteral("立即开通")));
        m_shell->picture(QStringLiteral("home-main-expired-dialog"));
        m_shell->click(visibleText(QStringLiteral("稍后再说")));
        // The dialog must be closed before the next click, which is meant for the button beneath
        // it.
        QTRY_VERIFY(!root().dialogs()->isOpen());

        // A tap on an expired account brings a different text from the refresh, and the state
        // stays Disconnected because no connection is started.
        m_shell->click(test::findItem(page(), QStringLiteral("connectButton")));
        QTRY_VERIFY(visibleText(QStringLiteral("您的套餐已过期，请续费后继续使用加速服务。")));
        m_shell->picture(QStringLiteral("home-main-expired-tap"));
        QCOMPARE(root().vpnProvider()->state(), State::Disconnected);
    }

    void theHomeFormShowsCardLatencyAndErrors()
    {
        // 4620 minutes, which is 3 days of 1440 and 5 hours of 60, hence the text for 3 days and 5
        // hours below.
        start(3 * 1440 + 5 * 60, Navigator::Screen::HomeScreen);
        QTRY_VERIFY(visibleText(QStringLiteral("开始加速")));
        QTRY_VERIFY(visibleText(QStringLiteral("香港 01")));
        QCOMPARE(m_shell->missing({"活动", "HOT", "剩余3天5小时", "(点我刷新时间)", "-- ms", "智能模式",
                                   "推荐", "全局模式", "首页", "套餐", "设置"}),
                 QStringList());
        auto *expiry = test::findItem(page(), QStringLiteral("expiryLine"));
        QVERIFY(expiry && expiry->isVisible());
        // The expiry is 18 December 15:00 UTC, which is the 18th or the 19th depending on the
        // local time zone, so the check stops at the month.
        QVERIFY(expiry->property("text").toString().startsWith(QStringLiteral("到期时间: 2026-12-")));
        m_shell->picture(QStringLiteral("home-home-disconnected"));

        // Connected, the health line and the figures stand under the button here too.
        m_shell->click(test::findItem(page(), QStringLiteral("connectButton")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("connectionHealth")),
                                  QStringLiteral("连接正常 · 延迟 5 ms"), 5000);
        QTRY_VERIFY(!root().vpnProvider()->hasPendingCoreOperations());
        m_shell->picture(QStringLiteral("home-home-connected"));
        m_shell->click(test::findItem(page(), QStringLiteral("connectButton")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("开始加速")), 5000);
        // Empty here means that the health line is absent or hidden once disconnected.
        QCOMPARE(textOf(QStringLiteral("connectionHealth")), QString());

        // The event is sent through the platform channel as if the platform had reported it, so
        // the error face and its message can be shown without making a real connection fail.
        QVERIFY(root().vpnProvider()->platformChannel().send(
            QStringLiteral("onError"),
            {{QStringLiteral("message"), QStringLiteral("本地端口 10809 已被其他程序占用")}}));
        QTRY_VERIFY(visibleText(QStringLiteral("连接错误")));
        QVERIFY(visibleText(QStringLiteral("本地端口 10809 已被其他程序占用")));
        m_shell->picture(QStringLiteral("home-home-error"));

        // Pushed as an event as well, with no tap, so the connecting face can be pictured without
        // a connection being made.
        QVERIFY(root().vpnProvider()->platformChannel().send(
            QStringLiteral("onStateChanged"), {{QStringLiteral("state"), QStringLiteral("connecting")}}));
        QTRY_VERIFY(visibleText(QStringLiteral("连接中...")));
        m_shell->picture(QStringLiteral("home-home-connecting"));
        root().vpnProvider()->platformChannel().send(
            QStringLiteral("onStateChanged"), {{QStringLiteral("state"), QStringLiteral("disconnected")}});

        // Back asks before leaving.
        root().navigator()->requestBack();
        QTRY_VERIFY(visibleText(QStringLiteral("是否将应用放到后台？")));
        m_shell->picture(QStringLiteral("home-home-leave-dialog"));
        m_shell->click(visibleText(QStringLiteral("取消")));
        QTRY_VERIFY(!root().dialogs()->isOpen());
        // Cancelling must close the dialog and leave the navigator where it was.
        QCOMPARE(root().navigator()->current(), Navigator::Screen::HomeScreen);
    }

    // What a screen reader says on the main form: the connect button's state, the remaining time, the
    // node with its signal, the modes as checkable choices; a message bar is announced as it appears.
    void aScreenReaderHearsTheMainForm()
    {
        start(600, Navigator::Screen::AccelerateHomeScreen);
        QTRY_VERIFY(visibleText(QStringLiteral("香港 01")));
        QQuickItem *connect = test::findItem(page(), QStringLiteral("connectButton"));
        QCOMPARE(accessible(connect, QAccessible::Name), QStringLiteral("点击连接"));
        // The interface is used directly here; without one, the name check above would already
        // have ended the test.
        QCOMPARE(QAccessible::queryAccessibleInterface(connect)->role(), QAccessible::Button);
        QCOMPARE(accessible(test::findItem(page(), QStringLiteral("remainingTimeBlock")), QAccessible::Name),
                 QStringLiteral("剩余10小时"));
        QQuickItem *node = test::findItem(page(), QStringLiteral("nodeEntry"));
        // Only the start is compared, as more may follow the node's name; on failure the full name
        // is printed.
        QVERIFY2(accessible(node, QAccessible::Name).startsWith(QStringLiteral("当前节点 香港 01")),
                 qPrintable(accessible(node, QAccessible::Name)));
        QVERIFY(accessible(node, QAccessible::Description).startsWith(QStringLiteral("信号")));
        QAccessibleInterface *smart =
            QAccessible::queryAccessibleInterface(test::findItem(page(), QStringLiteral("smartModeItem")));
        QCOMPARE(smart->role(), QAccessible::RadioButton);
        QVERIFY(smart->state().checked);

        QQmlEngine *engine = m_shell->view()->engine();
        // Asks the engine for the singleton that the QML code itself uses, since a separately
        // created Announcer would never emit for this scene. The URI, version and name must match
        // the registration.
        auto *announcer = engine->singletonInstance<Announcer *>(qmlTypeId("Velmora", 1, 0, "Announcer"));
        QVERIFY(announcer);
        // Created before the tap, so that the announcement it causes is not missed.
        QSignalSpy announced(announcer, &Announcer::announced);
        m_shell->click(test::findItem(page(), QStringLiteral("globalModeItem")));
        QTRY_VERIFY(visibleText(QStringLiteral("请先开启加速后再切换模式")));
        // The signal is waited for apart from the visible text. Its arguments are the item, then
        // the message, and the last emission is taken in case there are several.
        QTRY_VERIFY(!announced.isEmpty());
        QCOMPARE(announced.last().at(0).value<QQuickItem *>(),
                 test::findItem(page(), QStringLiteral("messageBar")));
        QCOMPARE(announced.last().at(1).toString(), QStringLiteral("请先开启加速后再切换模式"));

        // The button's accessible name must follow the connection state, just as its drawn label
        // does.
        m_shell->click(connect);
        QTRY_VERIFY_WITH_TIMEOUT(accessible(connect, QAccessible::Name) == QStringLiteral("已加速"), 5000);
    }

    // The smallest window: the middle of both forms scrolls, and the mode selector, reached with Tab,
    // comes into view above the bottom bar and takes a tap.
    void bothFormsScrollInTheSmallestWindow_data()
    {
        QTest::addColumn<Navigator::Screen>("screen");
        QTest::newRow("main form") << Navigator::Screen::AccelerateHomeScreen;
        QTest::newRow("home form") << Navigator::Screen::HomeScreen;
    }
    void bothFormsScrollInTheSmallestWindow()
    {
        QFETCH(Navigator::Screen, screen);
        start(600, screen);
        // The home form's first refresh ends with its own notice; taken first, it cannot replace the
        // one under test.
        if (screen == Navigator::Screen::HomeScreen)
            QTRY_COMPARE(m_shell->barText(), QStringLiteral("已刷新"));
        QQuickView &view = *m_shell->view();
        view.resize(HostWindow::kMinimumSize);
        // The resize reaches the scene later, so the geometry checks must wait for the new size.
        QTRY_COMPARE(page()->size(), QSizeF(HostWindow::kMinimumSize));
        QQuickItem *content = test::findItem(page(), QStringLiteral("homeContent"));
        QVERIFY(content);
        // Makes sure there is something to scroll; if the content fitted, the checks below would
        // prove nothing.
        QTRY_VERIFY(content->property("contentHeight").toReal() > content->height());
        // The Tab steps below are counted from the connect button, so it must hold the focus
        // first.
        QTRY_VERIFY(test::findItem(page(), QStringLiteral("connectButton"))->hasActiveFocus());
        m_shell->picture(Navigator::screenName(screen) + QStringLiteral("-smallest"));

        QQuickItem *global = test::findItem(page(), QStringLiteral("globalModeItem"));
        // Stops as soon as the item has focus. The limit of 8 steps ends the loop if Tab never
        // gets there, and the check after it then fails.
        for (int step = 0; step < 8 && !global->hasActiveFocus(); ++step)
            QTest::keyClick(&view, Qt::Key_Tab);
        QVERIFY(global->hasActiveFocus());
        const QQuickItem *tabBar = visibleText(QStringLiteral("套餐"));
        // Waits for the scrolling that the focus sets off, until the item's bottom edge is within
        // the scroll area. The checks below add that it ends above the tab label and that its top
        // is not cut off.
        QTRY_VERIFY(global->mapToScene({0, global->height()}).y() <=
                    content->mapToScene({0, content->height()}).y());
        QVERIFY(global->mapToScene({0, global->height()}).y() <= tabBar->mapToScene({0, 0}).y());
        QVERIFY(global->mapToScene({0, 0}).y() >= content->mapToScene({0, 0}).y());
        m_shell->picture(Navigator::screenName(screen) + QStringLiteral("-smallest-scrolled"));

        // The message proves that the tap reached the item; it is the refusal to switch modes
        // while disconnected.
        m_shell->click(global);
        QTRY_VERIFY(visibleText(QStringLiteral("请先开启加速后再切换模式")));
    }
};

// Starts a GUI application, which the window needs. The moc file is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
