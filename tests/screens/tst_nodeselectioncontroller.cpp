// The node selection page's logic on a real root (stand-in core, fake proxy tools, a backend serving
// the subscription): its three contents, the five-second reload throttle, the failure bar, choosing a
// node while connected and while disconnected, and signing out from the empty list.
#include "core/clock.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "nodeselectionrig.h"
#include "screens/main/nodeselectioncontroller.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace velmora;
using State = VPNProvider::VPNConnectionState;
using Content = NodeSelectionController::Content;
using Screen = Navigator::Screen;

namespace {

const QString kHongKong = QStringLiteral("香港 01");
const QString kTokyo = QStringLiteral("日本 东京 02");
const QString kUs = QStringLiteral("US 03");

// A loopback port where nothing listens.
QString closedServer()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
}

using Settles = QList<QPair<qint64, State>>;

// The pauses of connect and disconnect return at once, so a test never sleeps.
TunnelTiming instantTiming()
{
    return {[] { return qint64(0); }, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; }};
}

} // namespace

class TestNodeSelectionController : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::NodeSelectionRig> m_rig;
    QDateTime m_now;
    qint64 m_steadyMs = 0;
    // The settle pauses the page's choice asked for, with the tunnel state shown while each ran.
    Settles m_settles;

    AppRoot &root() { return m_rig->root(); }
    VPNProvider &vpn() { return *root().vpnProvider(); }

    NodeSelectionController *openPage()
    {
        root().navigator()->push(Screen::NodeSelectionScreen);
        auto *controller = new NodeSelectionController;
        controller->setRoot(&root());
        controller->setSleep([this](std::chrono::milliseconds duration) -> QCoro::Task<> {
            m_settles.append({qint64(duration.count()), vpn().state()});
            co_return;
        });
        return controller;
    }
    static QString latencyTextOf(NodeSelectionController &controller, const QString &name)
    {
        return controller.nodes()
            ->data(controller.nodes()->index(rowOf(controller, name)), NodeListModel::LatencyTextRole)
            .toString();
    }
    static int rowOf(NodeSelectionController &controller, const QString &name)
    {
        for (int row = 0; row < controller.nodes()->rowCount(); ++row)
            if (controller.nodes()->nodeAt(row)->name == name)
                return row;
        return -1;
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<test::NodeSelectionRig>();
        m_rig->serveNodes({kHongKong, kTokyo, kUs});
        vpn().setTiming(instantTiming());
        m_now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        m_steadyMs = 0;
        Clock::setSource([this] { return m_now; });
        Clock::setSteadySource([this] { return m_steadyMs; });
        m_settles.clear();
    }

    void cleanup()
    {
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
        Clock::setSource({});
        Clock::setSteadySource({});
        m_rig.reset();
    }

    void contentFollowsTheTunnelHolder()
    {
        std::unique_ptr<NodeSelectionController> controller(openPage());
        QCOMPARE(controller->content(), Content::Empty);
        QList<Content> shown;
        connect(controller.get(), &NodeSelectionController::contentChanged, this,
                [&] { shown.append(controller->content()); });

        QCoro::waitFor(vpn().initialize());
        QCOMPARE(shown, (QList<Content>{Content::Loading, Content::List}));
        QCOMPARE(controller->nodes()->rowCount(), 3);
        QCOMPARE(controller->nodes()->groupTitleAt(1), QStringLiteral("🇯🇵 日本"));

        // A reload while nodes are shown keeps the list; a logout empties it.
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        QCOMPARE(shown.size(), 2);
        QCoro::waitFor(vpn().reset());
        QCOMPARE(shown.last(), Content::Empty);
        QCOMPARE(controller->nodes()->rowCount(), 0);
    }

    void reloadRunsAtMostOncePerFiveSeconds_data()
    {
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<qint64>("wallClockMs");
        QTest::addColumn<int>("loads");
        QTest::newRow("at once") << qint64(0) << qint64(0) << 1;
        QTest::newRow("just under five seconds") << qint64(4999) << qint64(4999) << 1;
        QTest::newRow("five seconds") << qint64(5000) << qint64(5000) << 2;
        // Only time that passed counts, whatever the system clock is set to meanwhile.
        QTest::newRow("wall clock set back, no time passed") << qint64(0) << qint64(-3600000) << 1;
        QTest::newRow("wall clock set back, five seconds passed") << qint64(5000) << qint64(-3600000) << 2;
    }
    void reloadRunsAtMostOncePerFiveSeconds()
    {
        QFETCH(qint64, laterMs);
        QFETCH(qint64, wallClockMs);
        QFETCH(int, loads);
        m_rig->fetchSubscription();
        std::unique_ptr<NodeSelectionController> controller(openPage());
        QCoro::waitFor(controller->runReload());
        QCOMPARE(m_rig->nodeLoads(), 1);
        m_steadyMs += laterMs;
        m_now = m_now.addMSecs(wallClockMs);
        controller->reload(); // the button and the pull both come here
        QTRY_COMPARE(m_rig->nodeLoads(), loads);
        QTest::qWait(20);
        QCOMPARE(m_rig->nodeLoads(), loads);
        QVERIFY(!root().messageBar()->isShown());

        // A skipped reload does not move the window: five seconds after the last one carried out, it runs.
        m_steadyMs += 5000 - (loads == 1 ? laterMs : 0);
        QCoro::waitFor(controller->runReload());
        QCOMPARE(m_rig->nodeLoads(), loads + 1);
    }

    void aFailedReloadShowsTheRedBar()
    {
        // No subscription downloaded: the core host lists nothing.
        std::unique_ptr<NodeSelectionController> controller(openPage());
        QCoro::waitFor(controller->runReload());
        MessageBar &bar = *root().messageBar();
        QVERIFY(bar.isShown());
        QCOMPARE(bar.text(), QStringLiteral("获取节点列表失败"));
        QCOMPARE(bar.tone(), MessageBar::Tone::Danger);
        QCOMPARE(bar.durationMs(), 4000);
        QCOMPARE(controller->content(), Content::Empty);

        // Once the subscription arrived, the next reload fills the list without a bar.
        bar.dismiss();
        m_rig->fetchSubscription();
        m_steadyMs += 6000;
        QCoro::waitFor(controller->runReload());
        QVERIFY(!bar.isShown());
        QCOMPARE(controller->content(), Content::List);
    }

    void choosingANodeAppliesItAfterClosingThePage_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("node");
        QTest::addColumn<Settles>("settles");
        QTest::addColumn<QStringList>("coreCalls");
        const Settles settle{{2000, State::Connecting}};
        // Running: one restart on another node, none on the node it runs; "connecting" for two seconds,
        // then the core's status.
        QTest::newRow("connected, another node") << true << kTokyo << settle << QStringList{"stop", "run"};
        QTest::newRow("connected, the same node") << true << kHongKong << settle << QStringList{};
        // Stopped: the tunnel starts on the node, and the switch after the connect leaves it running.
        QTest::newRow("disconnected") << false << kTokyo << Settles{} << QStringList{"run"};
    }
    void choosingANodeAppliesItAfterClosingThePage()
    {
        QFETCH(bool, connected);
        QFETCH(QString, node);
        QFETCH(Settles, settles);
        QFETCH(QStringList, coreCalls);
        QCoro::waitFor(vpn().initialize());
        QCOMPARE(vpn().selectedNodeName(), kHongKong);
        if (connected) {
            QCoro::waitFor(vpn().connect());
            QTRY_VERIFY(!vpn().hasPendingCoreOperations());
            QCOMPARE(m_rig->core().calls(), QStringList{"run"});
            m_rig->core().clearRecords();
        }
        QList<State> states{vpn().state()};
        QObject watching; // ends the recording with this function
        connect(&vpn(), &VPNProvider::changed, &watching, [&] {
            if (states.isEmpty() || states.last() != vpn().state())
                states.append(vpn().state());
        });

        NodeSelectionController *controller = openPage();
        QCOMPARE(root().navigator()->depth(), 2);
        controller->choose(rowOf(*controller, node));
        // The page is closed at once and goes away; what the choice started carries on without it.
        QCOMPARE(vpn().selectedNodeName(), node);
        QCOMPARE(root().navigator()->stack(), QList<Screen>{Screen::StartupScreen});
        delete controller;

        QTRY_COMPARE(m_rig->core().calls(), coreCalls);
        QTRY_COMPARE(vpn().state(), State::Connected);
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
        QCOMPARE(m_settles, settles);
        const State before = connected ? State::Connected : State::Disconnected;
        QCOMPARE(states, (QList<State>{before, State::Connecting, State::Connected}));
        if (!coreCalls.isEmpty())
            QCOMPARE(m_rig->core().lastServer(),
                     test::NodeSelectionRig::serverOf(positionInSubscription(node)));
        QCOMPARE(root().coreHost()->currentNodeName(), std::optional(node));
        QCOMPARE(root().preferences().getText(QStringLiteral("selectedNodeName")), node);
    }

    // Real connects on loopback: the rows take the figures and levels in place, the list never reset;
    // the selected node carries its figure to the home screen.
    void latenciesFillTheRowsInPlace()
    {
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        const QString near = QStringLiteral("127.0.0.1:%1").arg(listening.serverPort());
        m_rig->serveNodes({kHongKong, kTokyo, kUs}, {near, closedServer(), near});
        QCoro::waitFor(vpn().initialize());
        std::unique_ptr<NodeSelectionController> controller(openPage());
        QSignalSpy resets(controller->nodes(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(controller->nodes(), &QAbstractItemModel::dataChanged);
        QSignalSpy measuring(controller.get(), &NodeSelectionController::measuringChanged);

        controller->measure();
        QVERIFY(controller->measuring());
        QTRY_VERIFY(!controller->measuring());
        QCOMPARE(measuring.size(), 2);
        QCOMPARE(resets.size(), 0);
        // Every row changed in place, neighbouring rows of a batch in one signal.
        QSet<int> changed;
        for (const QList<QVariant> &arguments : changes) {
            for (int row = arguments.at(0).toModelIndex().row(); row <= arguments.at(1).toModelIndex().row();
                 ++row)
                changed.insert(row);
        }
        QCOMPARE(changed, (QSet<int>{0, 1, 2}));
        QCOMPARE(latencyTextOf(*controller, kTokyo), QStringLiteral("超时"));
        QCOMPARE(controller->nodes()->nodeAt(rowOf(*controller, kTokyo))->signal, 1);
        QVERIFY(latencyTextOf(*controller, kUs).endsWith(QStringLiteral("ms")));
        QVERIFY(vpn().selectedNode()->latency >= 1);
        QVERIFY(m_rig->log().lines().contains(QStringLiteral("节点测速完成")));

        // A reload keeps the figures (a failure is measured again next time).
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        QVERIFY(latencyTextOf(*controller, kUs).endsWith(QStringLiteral("ms")));
        QCOMPARE(latencyTextOf(*controller, kTokyo), QStringLiteral("-- ms"));
    }

    // The page's opening measures when nothing was measured in the last minute; the header's button
    // measures whenever it is pressed.
    void openingMeasuresAtMostOnceAMinute()
    {
        QCoro::waitFor(vpn().initialize());
        const auto runs = [this] {
            return m_rig->log().lines().count(QStringLiteral("开始节点测速: 3 个节点"));
        };
        std::unique_ptr<NodeSelectionController> first(openPage());
        QCoro::waitFor(first->runOpen());
        QCOMPARE(runs(), 1);
        QTRY_VERIFY(!vpn().isMeasuring());
        std::unique_ptr<NodeSelectionController> second(openPage());
        QCoro::waitFor(second->runOpen());
        QCOMPARE(runs(), 1);
        second->measure();
        QCOMPARE(runs(), 2);
        QTRY_VERIFY(!vpn().isMeasuring());
    }

    // "自动选择最快节点": measured first when nothing is, then the lowest figure chosen as a tap would
    // (the page closes and the tunnel starts on it); with every node failed the page stays and says so.
    void theFastestNodeIsChosenLikeATap()
    {
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        const QString near = QStringLiteral("127.0.0.1:%1").arg(listening.serverPort());
        m_rig->serveNodes({kHongKong, kTokyo, kUs}, {closedServer(), near, closedServer()});
        QCoro::waitFor(vpn().initialize());
        QCOMPARE(vpn().selectedNodeName(), kHongKong);
        NodeSelectionController *controller = openPage();
        QCoro::waitFor(controller->runChooseFastest());
        QCOMPARE(vpn().selectedNodeName(), kTokyo);
        QCOMPARE(root().navigator()->stack(), QList<Screen>{Screen::StartupScreen});
        delete controller;
        QTRY_COMPARE(vpn().state(), State::Connected);
        QCOMPARE(m_rig->core().lastServer(), near);
        QCOMPARE(root().preferences().getText(QStringLiteral("selectedNodeName")), kTokyo);
    }

    void withEveryNodeFailedThePageStays()
    {
        m_rig->serveNodes({kHongKong, kTokyo}, {closedServer(), closedServer()});
        QCoro::waitFor(vpn().initialize());
        std::unique_ptr<NodeSelectionController> controller(openPage());
        QCoro::waitFor(controller->runChooseFastest());
        QCOMPARE(root().navigator()->depth(), 2);
        QCOMPARE(vpn().state(), State::Disconnected);
        QCOMPARE(root().messageBar()->text(), QStringLiteral("没有可连接的节点，请稍后重试"));
        QCOMPARE(root().messageBar()->tone(), MessageBar::Tone::Danger);
    }

    void signingOutAsksFirst_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("pageGone");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QList<Screen>>("stack");
        const QList<Screen> unchanged{Screen::StartupScreen, Screen::NodeSelectionScreen};
        QTest::newRow("cancel") << 0 << false << false << unchanged;
        QTest::newRow("tap outside") << -1 << false << false << unchanged;
        QTest::newRow("exit") << 1 << false << true << QList<Screen>{Screen::LoginScreen};
        QTest::newRow("exit after the page went away") << 1 << true << true << unchanged;
    }
    void signingOutAsksFirst()
    {
        QFETCH(int, choice);
        QFETCH(bool, pageGone);
        QFETCH(bool, signedOut);
        QFETCH(QList<Screen>, stack);
        m_rig->fetchSubscription();
        QCoro::waitFor(vpn().loadNodes());
        QCOMPARE(vpn().nodeCount(), 3);
        auto *controller = openPage();
        DialogService &dialogs = *root().dialogs();

        controller->signOut();
        QVERIFY(dialogs.isOpen());
        QCOMPARE(dialogs.title(), QStringLiteral("退出登录"));
        QCOMPARE(dialogs.text(), QStringLiteral("无法获取节点，是否退出登录重新登录？"));
        QCOMPARE(dialogs.buttons(), (QStringList{QStringLiteral("取消"), QStringLiteral("退出")}));
        QVERIFY(dialogs.dangerConfirm());
        if (pageGone)
            delete controller;
        if (choice < 0)
            dialogs.dismiss();
        else
            dialogs.choose(choice);
        QVERIFY(!dialogs.isOpen());

        const auto resetLogged = [this] {
            return m_rig->log().contains(QStringLiteral("=== VPNProvider reset ==="));
        };
        if (signedOut)
            QTRY_VERIFY(resetLogged());
        else
            QTest::qWait(50);
        QCOMPARE(resetLogged(), signedOut);
        QCOMPARE(vpn().nodeCount(), signedOut ? 0 : 3);
        // The logout removes the saved subscription address with the login.
        QCOMPARE(root().preferences().getText(QStringLiteral("subUrl")).has_value(), !signedOut);
        QCOMPARE(root().navigator()->stack(), stack);
        if (!pageGone)
            delete controller;
    }

private:
    static int positionInSubscription(const QString &name)
    {
        return static_cast<int>(QStringList{kHongKong, kTokyo, kUs}.indexOf(name));
    }
};

QTEST_GUILESS_MAIN(TestNodeSelectionController)
#include "tst_nodeselectioncontroller.moc"
