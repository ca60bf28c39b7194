// The notification-area menu on a real root: user information and subscription from a backend on
// 127.0.0.1, the stand-in core and fake `reg`/`powershell`. Its entries drive the real tunnel holder
// (connect, mode, disconnect, quit after disconnecting), its tooltip and look follow the tunnel, and the
// icon's window comes forward and closes as the entries ask.
#include "account/authprovider.h"
#include "root/approot.h"
#include "signedinrig.h"
#include "tray/systemtray.h"
#include "tray/traymenu.h"
#include "tunnel/tunnelmonitor.h"
#include "tunnel/vpnprovider.h"

#include <QAction>
#include <QCoroTask>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>

using namespace velmora;
using State = VPNProvider::VPNConnectionState;
using Mode = VPNProvider::VPNMode;

namespace {

const QString kHongKong = QStringLiteral("香港 01");

} // namespace

class TestTrayMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::SignedInRig> m_rig;

    AppRoot &root() const { return m_rig->root(); }
    VPNProvider &vpn() { return *root().vpnProvider(); }

    // The backend's user information: membership left in minutes.
    void serveUser(qint64 minutes)
    {
        m_rig->serveUser(QDateTime::currentDateTimeUtc().addSecs(minutes * 60 + 30),
                         QStringLiteral("tourists"));
    }
    // Signed in with the user information read and the tunnel initialised on its node.
    void signIn(qint64 minutes = 600)
    {
        serveUser(minutes);
        QVERIFY(QCoro::waitFor(root().authProvider()->getUserInfo()));
        QCoro::waitFor(vpn().initialize());
        QCOMPARE(vpn().selectedNodeName(), kHongKong);
    }
    static QAction *entry(const TrayMenu &menu, const QString &text)
    {
        const QList<QAction *> actions = menu.actions();
        for (QAction *action : actions) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    static QStringList entries(const TrayMenu &menu)
    {
        QStringList texts;
        const QList<QAction *> actions = menu.actions();
        for (const QAction *action : actions) {
            if (!action->isSeparator())
                texts.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")) +
                             (action->isChecked() ? QStringLiteral(" ✓") : QString()));
        }
        return texts;
    }
    void settle() { QTRY_VERIFY(!vpn().hasPendingCoreOperations()); }

private slots:
    void init()
    {
        m_rig = std::make_unique<test::SignedInRig>(QStringList{kHongKong});
        QCoro::waitFor(root().authProvider()->whenLoaded());
        vpn().setTiming(test::SignedInRig::instantTiming());
    }

    void cleanup()
    {
        settle();
        m_rig.reset();
    }

    void theTooltipNamesTheTunnelsState_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("disconnected") << State::Disconnected << kHongKong << QStringLiteral("未连接");
        QTest::newRow("connecting") << State::Connecting << kHongKong << QStringLiteral("连接中");
        QTest::newRow("connected") << State::Connected << kHongKong << QStringLiteral("已加速 · 香港 01");
        QTest::newRow("connected, no node") << State::Connected << QString() << QStringLiteral("已加速");
        QTest::newRow("disconnecting") << State::Disconnecting << kHongKong << QStringLiteral("断开中");
        QTest::newRow("reconnecting") << State::Reconnecting << kHongKong << QStringLiteral("重连中");
        QTest::newRow("error") << State::Error << kHongKong << QStringLiteral("连接失败");
    }
    void theTooltipNamesTheTunnelsState()
    {
        QFETCH(State, state);
        QFETCH(QString, node);
        QFETCH(QString, tooltip);
        QCOMPARE(TrayMenu::stateText(state, node), tooltip);
    }

    // 连接, 全局模式, 断开 from the menu: the core runs, restarts in the global mode and stops; the proxy
    // follows; the entries, the tooltip and the look follow the tunnel.
    void theEntriesDriveTheTunnel()
    {
        signIn();
        TrayMenu menu(root());
        QSignalSpy changed(&menu, &TrayMenu::changed);
        QCOMPARE(entries(menu),
                 (QStringList{"连接", "智能模式 (off) ✓", "全局模式 (off)", "显示窗口", "退出"}));
        QCOMPARE(menu.toolTip(), QStringLiteral("未连接"));
        QCOMPARE(menu.look(), TrayMenu::Look::Off);

        entry(menu, QStringLiteral("连接"))->trigger();
        QCOMPARE(vpn().state(), State::Connecting);
        QCOMPARE(menu.toolTip(), QStringLiteral("连接中"));
        QCOMPARE(menu.look(), TrayMenu::Look::Busy);
        QCOMPARE(entries(menu).first(), QStringLiteral("断开"));
        QTRY_COMPARE(vpn().state(), State::Connected);
        settle();
        QCOMPARE(menu.toolTip(), QStringLiteral("已加速 · 香港 01 · ↓0 B/s ↑0 B/s"));
        QCOMPARE(menu.look(), TrayMenu::Look::On);
        // The speed follows the tunnel's counters.
        QSignalSpy readings(&vpn().monitor(), &TunnelMonitor::trafficChanged);
        QVERIFY(readings.wait(3000));
        m_rig->core.setTraffic(qint64{36} * 1024, qint64{1536} * 1024);
        // About 1.5 MB and 36 KB in about a second (the reading's own time is measured, not assumed).
        const QRegularExpression speed(
            QStringLiteral("^已加速 · 香港 01 · ↓1\\.\\d MB/s ↑3\\d(\\.\\d)? KB/s$"));
        QTRY_VERIFY2_WITH_TIMEOUT(speed.match(menu.toolTip()).hasMatch(), qPrintable(menu.toolTip()), 4000);
        QCOMPARE(entries(menu), (QStringList{"断开", "智能模式 ✓", "全局模式", "显示窗口", "退出"}));
        QCOMPARE(m_rig->core.calls().first(), QStringLiteral("run"));
        QVERIFY(regWrites(m_rig->tools).contains(QStringLiteral("ProxyEnable=1")));
        QVERIFY(!changed.isEmpty());

        const qsizetype callsBefore = m_rig->core.calls().size();
        entry(menu, QStringLiteral("全局模式"))->trigger();
        QTRY_COMPARE(vpn().mode(), Mode::Global);
        settle();
        QCOMPARE(m_rig->core.calls().mid(callsBefore), (QStringList{"stop", "run"}));
        QCOMPARE(entries(menu), (QStringList{"断开", "智能模式", "全局模式 ✓", "显示窗口", "退出"}));
        // The current mode again changes nothing, and stays checked.
        entry(menu, QStringLiteral("全局模式"))->trigger();
        QCOMPARE(entries(menu).at(2), QStringLiteral("全局模式 ✓"));
        settle();
        QCOMPARE(m_rig->core.calls().size(), callsBefore + 2);

        QFile::remove(m_rig->tools.recordFile());
        entry(menu, QStringLiteral("断开"))->trigger();
        QTRY_COMPARE(vpn().state(), State::Disconnected);
        QCOMPARE(m_rig->core.calls().last(), QStringLiteral("stop"));
        QCOMPARE(regWrites(m_rig->tools), QStringList{"ProxyEnable=0"});
        QCOMPARE(menu.toolTip(), QStringLiteral("未连接"));
        QCOMPARE(entries(menu),
                 (QStringList{"连接", "智能模式 (off)", "全局模式 (off) ✓", "显示窗口", "退出"}));
    }

    // "退出" disconnects first: the window is asked to close only once the core has stopped and the proxy
    // is off; meanwhile no entry takes a new order.
    void quitDisconnectsBeforeTheWindowCloses()
    {
        signIn();
        TrayMenu menu(root());
        QCoro::waitFor(vpn().connect());
        settle();
        QCOMPARE(vpn().state(), State::Connected);

        QFile::remove(m_rig->tools.recordFile());
        State stateAtQuit = State::Connected;
        QStringList coreAtQuit;
        QStringList proxyAtQuit;
        QSignalSpy quit(&menu, &TrayMenu::quitRequested);
        connect(&menu, &TrayMenu::quitRequested, this, [&] {
            stateAtQuit = vpn().state();
            coreAtQuit = m_rig->core.calls();
            proxyAtQuit = regWrites(m_rig->tools);
        });
        entry(menu, QStringLiteral("退出"))->trigger();
        const QList<QAction *> actions = menu.actions();
        for (const QAction *action : actions)
            QVERIFY2(action->isSeparator() || action->text() == QStringLiteral("显示窗口") ||
                         !action->isEnabled(),
                     qPrintable(action->text()));
        QTRY_COMPARE(quit.size(), 1);
        QCOMPARE(stateAtQuit, State::Disconnected);
        QCOMPARE(coreAtQuit.last(), QStringLiteral("stop"));
        QCOMPARE(proxyAtQuit, QStringList{"ProxyEnable=0"});
        entry(menu, QStringLiteral("退出"))->trigger(); // disabled: nothing more
        QTest::qWait(20);
        QCOMPARE(quit.size(), 1);
    }

    // Nobody signed in: there is no tunnel to connect.
    void connectNeedsASignedInUser()
    {
        signIn();
        TrayMenu menu(root());
        QVERIFY(entry(menu, QStringLiteral("连接"))->isEnabled());
        QCoro::waitFor(root().authProvider()->logout());
        QVERIFY(!entry(menu, QStringLiteral("连接"))->isEnabled());
    }

    // An expired membership connects nothing: the window comes forward with the home screen's question.
    void anExpiredMembershipAsksInsteadOfConnecting()
    {
        signIn(0);
        QVERIFY(root().authProvider()->isExpired());
        TrayMenu menu(root());
        QSignalSpy shown(&menu, &TrayMenu::showWindowRequested);
        entry(menu, QStringLiteral("连接"))->trigger();
        QCOMPARE(shown.size(), 1);
        QTRY_VERIFY(root().dialogs()->isOpen());
        QCOMPARE(root().dialogs()->title(), QStringLiteral("套餐已过期"));
        QCOMPARE(vpn().state(), State::Disconnected);
        root().dialogs()->choose(1);
        QTRY_COMPARE(root().navigator()->current(), Navigator::Screen::PlansScreen);
        QVERIFY(m_rig->core.calls().isEmpty());
    }

    // The icon with a window: "显示窗口" brings a minimised window back, "退出" closes it as its own close
    // button would. This desktop has no notification area: the menu works all the same.
    void theIconsWindowComesForwardAndCloses()
    {
        signIn();
        QWindow window;
        window.resize(400, 300);
        window.showMinimized();
        auto *tray = new SystemTray(root(), window);
        QCOMPARE(tray->parent(), &window);
        QCOMPARE(tray->menu()->isAvailable(), QSystemTrayIcon::isSystemTrayAvailable());

        entry(*tray->menu(), QStringLiteral("显示窗口"))->trigger();
        QTRY_VERIFY(!(window.windowStates() & Qt::WindowMinimized));
        QVERIFY(window.isVisible());

        entry(*tray->menu(), QStringLiteral("退出"))->trigger();
        QTRY_VERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestTrayMenu)
#include "tst_traymenu.moc"
