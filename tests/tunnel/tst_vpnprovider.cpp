// VPNProvider on a real root: the core host with the stand-in core library, fake `reg`/`powershell` on
// PATH, and a backend on 127.0.0.1 serving the subscription and the heartbeat. The waits of connect and
// disconnect go through a recorded timing seam, so no test sleeps.
#include "account/authprovider.h"
#include "backendjson.h"
#include "core/preferences.h"
#include "faketools.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "root/approot.h"
#include "standincore.h"
#include "testbackend.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTimer>
#include <QtTest>

using namespace velmora;
using State = VPNProvider::VPNConnectionState;
using Mode = VPNProvider::VPNMode;

namespace {

// Last segment of the subscription address that init() stores. cleanup() searches the log for this
// text after each test, so a test that logs it on purpose would fail there.
const QString kToken = QStringLiteral("sub-TOKEN-77a0c4");
// The Chinese names travel percent-encoded in the links and as plain UTF-8 in the heartbeat body,
// so a wrong conversion on either way shows up as a name that does not compare equal.
const QString kHongKong = QStringLiteral("香港 01");
const QString kTokyo = QStringLiteral("日本 东京 02");
const QString kUs = QStringLiteral("US 03");

// The two-argument arg() fills both markers in one pass. A sequence such as %20, which the blank
// in "香港 01" turns into, is therefore not taken for another place marker.
QString link(const QString &server, const QString &name)
{
    return QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@%1?security=tls&sni=a.example#%2")
        .arg(server, QString::fromUtf8(QUrl::toPercentEncoding(name)));
}

// Builds one link per line and encodes the whole list in Base64. A name missing from the table
// gets an empty server from QHash::value(), so a new node name needs an entry here as well.
QByteArray subscription(const QStringList &names)
{
    static const QHash<QString, QString> servers{{kHongKong, QStringLiteral("203.0.113.11:443")},
                                                 {kTokyo, QStringLiteral("203.0.113.12:8443")},
                                                 {kUs, QStringLiteral("203.0.113.13:2053")}};
    QString document;
    for (const QString &name : names)
        document += link(servers.value(name), name) + QLatin1Char('\n');
    return document.toUtf8().toBase64();
}

// Records the pauses asked for; each returns at once. The steady clock reads from a queue of values
// (the last one repeats), so a test decides how long the core took to start.
struct RecordedTiming
{
    // Requested lengths in milliseconds, in call order. An empty list means that no pause was
    // asked for, which is not the same as a pause of 0.
    QList<qint64> pauses;
    // Must hold at least one value, because seam() calls first() on it once a single value is
    // left. With {5000, 5200} the first read gives 5000 and each later read gives 5200.
    QList<qint64> clock{0};

    // Both callbacks capture this object's address, so it has to stay where it is for as long as
    // the provider may call them. Its contents may be replaced between calls.
    TunnelTiming seam()
    {
        return {[this] { return clock.size() > 1 ? clock.takeFirst() : clock.first(); },
                [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
                    // QCoro tasks start running when they are called, so the length is recorded
                    // before the caller gets the task to await.
                    pauses.append(duration.count());
                    co_return;
                }};
    }
};

} // namespace

// init() builds a fresh core, tools, backend, log capture and root for each test, and cleanup()
// takes them down again. The tests drive the provider through the small helpers, then compare what
// reached the core, the reg records, the backend and the log.
class TestVpnProvider : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::StandInCore> m_core;
    std::unique_ptr<test::FakeTools> m_tools;
    std::unique_ptr<test::TestBackend> m_backend;
    std::unique_ptr<test::LogCapture> m_log;
    std::unique_ptr<AppRoot> m_root;
    // init() assigns a new value to this member but never replaces the object itself, since the
    // seam given to the provider points at it.
    RecordedTiming m_timing;
    // Shared by all tests of the run. init() therefore removes the preferences file, or a test
    // would start with the node that an earlier one saved.
    QTemporaryDir m_dir;
    QList<State> m_states; // every distinct state the holder announced, in order

    // Valid only between init() and cleanup(), as both accessors go through the root.
    VPNProvider &vpn() { return *m_root->vpnProvider(); }
    CoreHost &host() { return *m_root->coreHost(); }

    // Changes what the next fetch will get. Nodes that are already loaded stay as they are until
    // something fetches the subscription again.
    void serveNodes(const QStringList &names)
    {
        m_backend->setReply(QStringLiteral("/sub/") + kToken,
                            test::ScriptedReply::raw(200, subscription(names)));
    }
    // Initialised; the states announced so far are forgotten.
    void initialize()
    {
        // waitFor() runs a nested event loop until the task is done, so replies and queued work
        // are handled while the test stands here. After the clear, the next changed signal is
        // recorded even if the state has not moved.
        QCoro::waitFor(vpn().initialize());
        m_states.clear();
    }
    void connect() { QCoro::waitFor(vpn().connect()); }
    void disconnect() { QCoro::waitFor(vpn().disconnect()); }
    // Bodies come in the order of the requests, counted from the start of the test, because the
    // backend is new for each one and its requests are not cleared in between.
    QList<QByteArray> heartbeatBodies() const
    {
        QList<QByteArray> bodies;
        for (const test::RecordedRequest &request : m_backend->requests())
            if (request.path == QLatin1String("/server/app/heartbeat"))
                bodies.append(request.body);
        return bodies;
    }
    int subscriptionFetches() const
    {
        int fetches = 0;
        // The comparison adds 1 or 0. It looks at the path prefix alone, so a fetch for any token
        // counts.
        for (const test::RecordedRequest &request : m_backend->requests())
            fetches += request.path.startsWith(QLatin1String("/sub/"));
        return fetches;
    }
    // Connected on the selected node with the node switch that follows a connect finished (it does not
    // restart the core), records cleared.
    void connectAndSettle()
    {
        connect();
        // A failed check leaves only this helper. The calling test runs on with the failure
        // recorded, so its later failures may just follow from this one.
        QCOMPARE(vpn().state(), State::Connected);
        // connect() returns before the queued node switch is through, so its success line in the
        // log serves as the sign that it ran.
        QTRY_VERIFY(m_log->contains(QStringLiteral("节点切换成功")));
        QCOMPARE(m_core->calls(), QStringList{"run"});
        // The queue has to be empty before the records are cleared. A late entry would otherwise
        // land in the lists that the test compares afterwards.
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
        m_core->clearRecords();
        // Drops the reg writes of the connect, so that a later regWrites() holds just the ones
        // made from here on.
        QFile::remove(m_tools->recordFile());
        m_states.clear();
        m_timing.pauses.clear();
        m_log->clear();
    }

private slots:
    void init()
    {
        m_core = std::make_unique<test::StandInCore>();
        m_core->putGeoAsset(QStringLiteral("geoip.dat"), "geoip");
        m_core->putGeoAsset(QStringLiteral("geosite.dat"), "geosite");
        m_tools = std::make_unique<test::FakeTools>();
        m_backend = std::make_unique<test::TestBackend>();
        serveNodes({kHongKong, kTokyo, kUs});
        m_backend->setReply(QStringLiteral("/server/app/heartbeat"),
                            test::ScriptedReply::json(test::envelope(200, {}, QJsonObject{})));
        m_log = std::make_unique<test::LogCapture>();

        AppRootConfig config;
        config.settings = test::offlineSettings();
        // Points the account's requests at the local backend; the heartbeat and the subscription
        // replies are both registered there.
        config.settings.apiDefaultDomain = m_backend->baseUrl();
        config.preferencesPath = m_dir.filePath(QStringLiteral("preferences.json"));
        QFile::remove(config.preferencesPath);
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.xrayDirectory = m_core->executableDirectory();
        config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
        m_root = std::make_unique<AppRoot>(std::move(config));
        // Comes back as versionCode in the heartbeat bodies that the tests compare byte for byte.
        m_root->setBuildNumber(QStringLiteral("110"));
        // A signed-in user with a subscription: the tunnel gets its address from the account.
        m_root->preferences().setBool(QStringLiteral("isAuthenticated"), true);
        m_root->preferences().setText(QStringLiteral("subUrl"),
                                      m_backend->baseUrl() + QStringLiteral("/sub/") + kToken);
        // The preferences are written first, and the account is then given time to finish loading,
        // so that the subscription is known before a test calls initialize().
        QCoro::waitFor(m_root->authProvider()->whenLoaded());
        m_log->clear(); // the account's own start-up lines
        // Brings the clock back to {0} and forgets old pauses. With a single clock value the start
        // of the core seems to take no time, so a successful connect asks for the full 1000 ms.
        m_timing = {};
        vpn().setTiming(m_timing.seam());
        m_states.clear();
        // The signal also reports changes other than the state, such as the loading flag. Only a
        // repeat of the last entry is dropped, so a state that comes back after another one is
        // listed again.
        QObject::connect(&vpn(), &VPNProvider::changed, this, [this] {
            if (m_states.isEmpty() || m_states.last() != vpn().state())
                m_states.append(vpn().state());
        });
    }

    void cleanup()
    {
        // Has to run while the log capture still exists. Being here rather than in one test, it
        // covers the log lines of each path the tests take.
        QVERIFY2(!m_log->anyLineContains(kToken), "the subscription URL reached the log");
        // A restart queued behind the last step must not outlive the root it works on.
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
        // The root goes before the backend, the tools and the core, because its parts make use of
        // all three.
        m_root.reset();
        m_log.reset();
        m_backend.reset();
        m_tools.reset();
        m_core.reset();
    }

    // The mode form is also the one found in the log line of a mode switch, which
    // aWholeSessionReachesCoreAndProxy() looks for.
    void textForms()
    {
        QCOMPARE(VPNProvider::textOf(State::Disconnected), QStringLiteral("VPNConnectionState.disconnected"));
        QCOMPARE(VPNProvider::textOf(State::Reconnecting), QStringLiteral("VPNConnectionState.reconnecting"));
        QCOMPARE(VPNProvider::textOf(State::Error), QStringLiteral("VPNConnectionState.error"));
        QCOMPARE(VPNProvider::textOf(Mode::Global), QStringLiteral("VPNMode.global"));
    }

    void initializeRestoresTheSavedNodeAndStartsTheHeartbeat()
    {
        // Tokyo is the second node in the list, so finding it selected cannot be the result of
        // falling back to the first node.
        m_root->preferences().setText(QStringLiteral("selectedNodeName"), kTokyo);
        initialize();
        QVERIFY(vpn().isInitialized());
        QCOMPARE(vpn().nodeCount(), 3);
        QCOMPARE(vpn().selectedNodeName(), kTokyo);
        QCOMPARE(vpn().selectedNode()->countryCode, QStringLiteral("JP"));
        QCOMPARE(vpn().state(), State::Disconnected);
        const QStringList expectedStart{QStringLiteral("=== VPNProvider initialize ==="),
                                        QStringLiteral("_initAsyncTasks savedNodeName: ") + kTokyo};
        // Only these two lines are compared by position. The ones below are looked up singly, so
        // their order is not fixed by this test.
        QCOMPARE(m_log->lines().mid(0, 2), expectedStart);
        for (const QString &line :
             {QStringLiteral("_initAsyncTasks result: true"), QStringLiteral("成功加载 3 个节点"),
              QStringLiteral("已恢复选中节点: ") + kTokyo,
              QStringLiteral("syncVPNState - 当前VPN状态: disconnected"),
              QStringLiteral("=== VPNProvider 启动心跳检测 ===")})
            QVERIFY2(m_log->contains(line), qPrintable(line));

        // One heartbeat at once with the selected node, then one per 600-second tick.
        QTRY_COMPARE(heartbeatBodies().size(), 1);
        // The body is compared as bytes, so the order of the members and the compact form count
        // too.
        const QByteArray withNode =
            QStringLiteral(R"({"versionCode":"110","nodeId":"%1"})").arg(kTokyo).toUtf8();
        QCOMPARE(heartbeatBodies().first(), withNode);
        QTRY_VERIFY(m_log->contains(QStringLiteral("心跳检测成功")));
        // The provider owns its timer as a child object, which lets the test reach it without an
        // accessor.
        auto *timer = vpn().findChild<QTimer *>();
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 600 * 1000);
        // Emits the signal by name through the meta-object, so a tick happens now instead of after
        // 600 seconds.
        QMetaObject::invokeMethod(timer, "timeout");
        QTRY_COMPARE(heartbeatBodies().size(), 2);

        // A second initialisation and a second heartbeat start do nothing but say so.
        m_log->clear();
        initialize();
        vpn().startHeartbeat();
        QCOMPARE(m_log->lines(),
                 (QStringList{QStringLiteral("VPNProvider already initialized or initializing"),
                              QStringLiteral("心跳检测已在运行")}));
        // One fetch for two calls of initialize(): the second one returned before it asked for the
        // subscription.
        QCOMPARE(subscriptionFetches(), 1);
    }

    // Starts the heartbeat without initialize(), so no node is selected. The body then leaves out
    // nodeId altogether, while the log line writes it as null.
    void heartbeatWithoutANodeAndItsFailures()
    {
        m_backend->setReply(
            QStringLiteral("/server/app/heartbeat"),
            test::ScriptedReply::json(test::envelope(500, QStringLiteral("维护中"), QJsonObject{})));
        vpn().startHeartbeat();
        QTRY_VERIFY(m_log->anyLineContains(QStringLiteral("心跳检测失败: ")));
        QCOMPARE(heartbeatBodies(), QList<QByteArray>{R"({"versionCode":"110"})"});
        QVERIFY(m_log->contains(QStringLiteral("=== 执行心跳检测, nodeId=null ===")));
        // Stopping does more than halt the ticks: the timer object is gone as soon as the call
        // returns, as the last check shows.
        vpn().stopHeartbeat();
        QVERIFY(!vpn().isHeartbeatRunning());
        QVERIFY(!vpn().findChild<QTimer *>());
    }

    // The clock gives the time at the start and the time when the core is up. 5000 and 5200 leave
    // 1000 - 200 = 800 ms to wait; 5000 and 6500 are already 1500 ms apart, so no pause is
    // requested. A single 5000 repeats and leaves the full 1000 ms.
    void connectKeepsConnectingForOneSecond_data()
    {
        QTest::addColumn<QList<qint64>>("clock");
        QTest::addColumn<QList<qint64>>("pauses");
        QTest::newRow("instant start") << QList<qint64>{5000} << QList<qint64>{1000};
        QTest::newRow("200 ms start") << QList<qint64>{5000, 5200} << QList<qint64>{800};
        QTest::newRow("slow start") << QList<qint64>{5000, 6500} << QList<qint64>{};
    }
    void connectKeepsConnectingForOneSecond()
    {
        QFETCH(QList<qint64>, clock);
        QFETCH(QList<qint64>, pauses);
        initialize();
        // Set after initialize(), so that no clock read during the initialisation can use up a
        // value meant for the connect.
        m_timing.clock = clock;
        connect();
        QCOMPARE(m_timing.pauses, pauses);
        QCOMPARE(m_states, (QList<State>{State::Connecting, State::Connected}));
    }

    // The steps build on one another and the core's call list is not cleared between them. It
    // grows from "run" by "stop", "run" for the node and again for the mode, which is why the
    // offsets below are 1 and 3.
    void aWholeSessionReachesCoreAndProxy()
    {
        initialize();
        QCOMPARE(vpn().selectedNodeName(), kHongKong);
        m_log->clear();

        // The tap shows "connecting" before anything else happens.
        auto connecting = vpn().connect();
        // The task runs up to its first suspension inside the call, so the new state can be read
        // before anything is awaited.
        QCOMPARE(vpn().state(), State::Connecting);
        QCoro::waitFor(std::move(connecting));
        QCOMPARE(vpn().state(), State::Connected);
        QCOMPARE(m_log->lines().mid(0, 2), (QStringList{"connect 1", "connect 2"}));
        QVERIFY(m_log->contains(QStringLiteral("_connectNative result: true")));
        QVERIFY(m_log->contains(QStringLiteral("启动后选择一下节点")));
        // The switch that follows a connect saves the node without restarting the core on it.
        QTRY_COMPARE(m_root->preferences().getText(QStringLiteral("selectedNodeName")), kHongKong);
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
        QCOMPARE(m_core->calls(), QStringList{"run"});
        QCOMPARE(m_core->lastServer(), QStringLiteral("203.0.113.11:443"));
        QVERIFY(regWrites(*m_tools).contains(QStringLiteral("ProxyEnable=1")));

        // Another node while running: one restart on it, saved.
        QVERIFY(QCoro::waitFor(vpn().switchNode(kTokyo)));
        QCOMPARE(m_core->calls().mid(1), (QStringList{"stop", "run"}));
        QCOMPARE(m_core->lastServer(), QStringLiteral("203.0.113.12:8443"));
        QCOMPARE(m_root->preferences().getText(QStringLiteral("selectedNodeName")), kTokyo);

        // Global mode while running: one restart with the saved node and the global routing.
        QCOMPARE(QCoro::waitFor(vpn().switchMode(Mode::Global)), VPNProvider::ModeSwitch::Switched);
        QCOMPARE(vpn().mode(), Mode::Global);
        QVERIFY(host().isGlobal());
        QCOMPARE(m_core->calls().mid(3), (QStringList{"stop", "run"}));
        QCOMPARE(m_core->lastServer(), QStringLiteral("203.0.113.12:8443"));
        QVERIFY(m_log->contains(QStringLiteral("从 VPNMode.smart 切换到 VPNMode.global")));
        QVERIFY(m_log->contains(QStringLiteral("模式切换成功")));

        // Disconnect: "disconnecting", the core stopped and the proxy off, then 300 ms to "disconnected".
        m_states.clear();
        m_timing.pauses.clear();
        // Leaves the writes of the connect and of both restarts out of the list compared below,
        // which must hold the single write of the disconnect.
        QFile::remove(m_tools->recordFile());
        disconnect();
        QCOMPARE(m_states, (QList<State>{State::Disconnecting, State::Disconnected}));
        QCOMPARE(m_timing.pauses, QList<qint64>{300});
        QCOMPARE(m_core->calls().last(), QStringLiteral("stop"));
        QCOMPARE(regWrites(*m_tools), QStringList{"ProxyEnable=0"});
        QCOMPARE(host().state(), CoreHost::State::Stopped);
    }

    void switchesWhileStoppedOnlyKeepBookkeeping()
    {
        initialize();
        QVERIFY(QCoro::waitFor(vpn().switchNode(kUs)));
        QCoro::waitFor(vpn().switchMode(Mode::Global));
        QCOMPARE(vpn().mode(), Mode::Global);
        // Covers the initialisation too: loading and selecting nodes neither starts the core nor
        // runs a tool.
        QVERIFY(m_core->calls().isEmpty());
        QVERIFY(m_tools->calls().isEmpty());

        // The same mode again changes nothing and logs nothing.
        m_log->clear();
        QCoro::waitFor(vpn().switchMode(Mode::Global));
        QVERIFY(m_log->lines().isEmpty());

        // A name the host does not hold fails, and the saved choice stays.
        QVERIFY(!QCoro::waitFor(vpn().switchNode(QStringLiteral("Mars 9"))));
        QVERIFY(m_log->contains(QStringLiteral("节点切换失败")));
        QCOMPARE(m_root->preferences().getText(QStringLiteral("selectedNodeName")), kUs);
    }

    // The stand-in core refuses the restart of a node or mode switch while connected: the screen's
    // state follows the core (stopped), and the holder and the core host agree on the mode.
    void aRefusedRestartLeavesScreenAndCoreAgreeing_data()
    {
        QTest::addColumn<bool>("modeSwitch");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("node") << false << QStringLiteral("节点切换失败");
        QTest::newRow("mode") << true << QStringLiteral("模式切换失败");
    }
    void aRefusedRestartLeavesScreenAndCoreAgreeing()
    {
        QFETCH(bool, modeSwitch);
        QFETCH(QString, logLine);
        initialize();
        connectAndSettle();
        // Armed only after the first connect has settled, so it hits the start inside the restart.
        // It is used up there, and the connect at the end of the test succeeds.
        m_core->failNextStart();
        if (modeSwitch)
            QCOMPARE(QCoro::waitFor(vpn().switchMode(Mode::Global)), VPNProvider::ModeSwitch::Failed);
        else
            QVERIFY(!QCoro::waitFor(vpn().switchNode(kTokyo)));
        QVERIFY(m_log->contains(logLine));
        QVERIFY(!host().isRunning());
        QCOMPARE(vpn().state(), State::Disconnected);
        // In the mode row the failed switch has gone back to the old mode on both sides. In the
        // node row the mode was never touched.
        QCOMPARE(vpn().mode(), Mode::Smart);
        QVERIFY(!host().isGlobal());
        // The next connect starts in the mode the screen shows.
        connect();
        QCOMPARE(vpn().state(), State::Connected);
        QVERIFY(!host().isGlobal());
    }

    void aSecondTapOnTheSameModeWaitsItsTurnAndDoesNothing()
    {
        initialize();
        connectAndSettle();
        // Neither task is awaited until both exist, so the second request arrives while the first
        // is still open.
        auto first = vpn().switchMode(Mode::Global);
        auto second = vpn().switchMode(Mode::Global); // tapped while the first restart runs
        QCOMPARE(QCoro::waitFor(std::move(first)), VPNProvider::ModeSwitch::Switched);
        QCOMPARE(QCoro::waitFor(std::move(second)), VPNProvider::ModeSwitch::AlreadyCurrent);
        // One restart for two requests: the second found the mode already current and did not
        // touch the core.
        QCOMPARE(m_core->calls(), (QStringList{"stop", "run"}));
        QCOMPARE(vpn().mode(), Mode::Global);
    }

    // Calls connect() directly, since connectAndSettle() would clear the very records that are
    // compared here.
    void theSwitchAfterAConnectLeavesTheRunningCoreAlone()
    {
        initialize();
        connect();
        QTRY_VERIFY(m_log->contains(QStringLiteral("节点切换成功")));
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
        QCOMPARE(m_core->calls(), QStringList{"run"});
        QCOMPARE(vpn().state(), State::Connected);
        // A disconnect leaves a ProxyEnable=0 write behind, so a count of 0 shows that the proxy
        // was not switched off along the way.
        QCOMPARE(regWrites(*m_tools).count(QStringLiteral("ProxyEnable=0")), 0);
    }

    void aStopTheCoreHostReportsAsFailedEndsInError()
    {
        initialize();
        connectAndSettle();
        // Refuses one stop only, which is why the second attempt at the end of the test can
        // succeed.
        m_core->failNextStop();
        disconnect();
        QCOMPARE(m_states, (QList<State>{State::Disconnecting, State::Error}));
        QCOMPARE(vpn().message(), QStringLiteral("断开连接失败"));
        QVERIFY(m_log->anyLineContains(QStringLiteral("WindowsXrayService disconnect 失败")));
        // The error clears to "disconnected" and a second stop goes through.
        vpn().clearError();
        // Asks the host itself, because the provider already shows "disconnected" after
        // clearError().
        QVERIFY(QCoro::waitFor(host().disconnect()));
    }

    // A sign-out while the initialisation still waits for the subscription: the stale run drops what it
    // fetched, and the next account's initialisation is not refused.
    void aResetDuringInitialisationDropsTheOldAccountsNodes()
    {
        // Serves the same list as init() does, but 400 ms late, which leaves the fetch open while
        // reset() runs.
        m_backend->setReply(QStringLiteral("/sub/") + kToken,
                            test::ScriptedReply::raw(200, subscription({kHongKong, kTokyo, kUs}))
                                .after(std::chrono::milliseconds(400)));
        auto stale = vpn().initialize();
        QVERIFY(vpn().isInitializing());
        QCoro::waitFor(vpn().reset());
        QVERIFY(!vpn().isInitializing());
        // The old run has to reach its end inside the test, because its late result is what must
        // not turn up in the checks below.
        QCoro::waitFor(std::move(stale));
        QVERIFY(m_log->contains(QStringLiteral("订阅结果已丢弃（已退出登录）")));
        QVERIFY(!vpn().isInitialized());
        QVERIFY(!vpn().isHeartbeatRunning());
        QCOMPARE(vpn().nodeCount(), 0);
        QVERIFY(host().links().isEmpty());
        QVERIFY(!host().currentNodeName());
        // The stale run ended before the step that starts the heartbeat, so nothing was sent for
        // the old account.
        QVERIFY(heartbeatBodies().isEmpty());

        // The next account signs in: its own nodes, its own heartbeat.
        const QString next = QStringLiteral("next-account-5b1d");
        m_backend->setReply(QStringLiteral("/sub/") + next,
                            test::ScriptedReply::raw(200, subscription({kUs})));
        vpn().setSubscription(m_backend->baseUrl() + QStringLiteral("/sub/") + next);
        initialize();
        QVERIFY(vpn().isInitialized());
        QCOMPARE(vpn().nodeCount(), 1);
        QCOMPARE(vpn().selectedNodeName(), kUs);
        // Hong Kong and Tokyo were in the dropped reply. Finding US alone shows that nothing of it
        // was merged into the host's table.
        QCOMPARE(host().links().names(), QStringList{kUs});
        QTRY_COMPARE(heartbeatBodies().size(), 1);
    }

    // The first row fails for want of a node and never reaches the core. The second gets as far as
    // one start, which the core refuses.
    void connectWithoutANodeOrWithARefusingCoreEndsDisconnected_data()
    {
        QTest::addColumn<bool>("withNodes");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("no subscription") << false << false;
        QTest::newRow("core refuses") << true << true;
    }
    void connectWithoutANodeOrWithARefusingCoreEndsDisconnected()
    {
        QFETCH(bool, withNodes);
        QFETCH(bool, refuse);
        // Replaces the address that the provider got from the account in init().
        if (!withNodes)
            vpn().setSubscription(std::nullopt);
        initialize();
        QCOMPARE(vpn().hasSelectedNode(), withNodes);
        if (refuse)
            m_core->failNextStart();
        connect();
        QCOMPARE(m_states, (QList<State>{State::Connecting, State::Disconnected}));
        QVERIFY(m_log->contains(QStringLiteral("_connectNative result: false")));
        QVERIFY(m_tools->calls().isEmpty());
        // A refused start is recorded as a call as well, hence 1 and not 0.
        QCOMPARE(m_core->calls().size(), refuse ? 1 : 0);
        // The wait that fills up the first second belongs to a successful connect. A failed one
        // goes back to "disconnected" without any pause.
        QVERIFY(m_timing.pauses.isEmpty());
    }

    void aDisconnectDuringConnectingStopsTheNewCore()
    {
        initialize();
        auto connecting = vpn().connect();
        vpn().toggle(); // still connecting: the button asks for a disconnect, which waits its turn
        QCOMPARE(vpn().state(), State::Connecting);
        QCoro::waitFor(std::move(connecting));
        // toggle() hands back no task to wait for, so the test retries until the queued disconnect
        // is through.
        QTRY_COMPARE(vpn().state(), State::Disconnected);
        // "Connected" still appears in between: the connect is not cut short but completes, and
        // only then does the disconnect get its turn.
        QCOMPARE(m_states, (QList<State>{State::Connecting, State::Connected, State::Disconnecting,
                                         State::Disconnected}));
        // The switch queued by the connect runs after the stop and only notes the node.
        QTRY_VERIFY(m_log->contains(QStringLiteral("节点切换成功")));
        QCOMPARE(m_core->calls(), (QStringList{"run", "stop"}));
        QCOMPARE(regWrites(*m_tools).last(), QStringLiteral("ProxyEnable=0"));
        QCOMPARE(host().state(), CoreHost::State::Stopped);
    }

    void theButtonClearsAnErrorBeforeItConnectsAgain()
    {
        initialize();
        // No message is passed along, so the provider puts in its own text for an unknown error.
        QVERIFY(vpn().platformChannel().send(QStringLiteral("onError"), {}));
        QCOMPARE(vpn().state(), State::Error);
        QCOMPARE(vpn().message(), QStringLiteral("未知错误"));
        vpn().toggle();
        // In the error state the button neither connects nor clears. clearError() has to come
        // first, and only the next toggle() connects.
        QCOMPARE(vpn().state(), State::Error);
        vpn().clearError();
        QCOMPARE(vpn().state(), State::Disconnected);
        QVERIFY(vpn().message().isEmpty());
        vpn().toggle();
        QTRY_COMPARE(vpn().state(), State::Connected);
    }

    void platformCallsSetTheState_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("message");
        // Leaves the message key out when there is no text, so these rows check a missing key
        // rather than an empty one.
        const auto stateMap = [](const char *state, const QString &message = {}) {
            QVariantMap map{{QStringLiteral("state"), QString::fromLatin1(state)}};
            if (!message.isEmpty())
                map.insert(QStringLiteral("message"), message);
            return map;
        };
        const QString changed = QStringLiteral("onStateChanged");
        QTest::newRow("connected") << changed << stateMap("connected") << State::Connected << QString();
        QTest::newRow("reasserting") << changed << stateMap("reasserting") << State::Reconnecting
                                     << QString();
        // With no message in the map, an error state gets a default text; the row after it shows
        // that a given text wins.
        QTest::newRow("invalid") << changed << stateMap("invalid") << State::Error
                                 << QStringLiteral("连接出现问题");
        QTest::newRow("error with text")
            << changed << stateMap("error", QStringLiteral("断了")) << State::Error << QStringLiteral("断了");
        // An unknown state text ends in "disconnected". So does the speed row, because it leaves
        // the state that initialize() ended with.
        QTest::newRow("unknown text") << changed << stateMap("paused") << State::Disconnected << QString();
        QTest::newRow("speed") << QStringLiteral("onSpeedUpdate")
                               << QVariantMap{{QStringLiteral("upload"), 3}} << State::Disconnected
                               << QString();
        QTest::newRow("error") << QStringLiteral("onError")
                               << QVariantMap{{QStringLiteral("message"), QStringLiteral("权限不足")}}
                               << State::Error << QStringLiteral("权限不足");
    }
    void platformCallsSetTheState()
    {
        QFETCH(QString, method);
        QFETCH(QVariantMap, arguments);
        QFETCH(State, state);
        QFETCH(QString, message);
        // Nothing listens before the first initialisation.
        QVERIFY(!vpn().platformChannel().send(method, arguments));
        initialize();
        // Created after initialize(), so that the signals of the initialisation are not counted.
        QSignalSpy changes(&vpn(), &VPNProvider::changed);
        QVERIFY(vpn().platformChannel().send(method, arguments));
        QCOMPARE(vpn().state(), state);
        QCOMPARE(vpn().message(), message);
        // Holds for each row, also for the speed update, which signals once although the state
        // stays the same.
        QCOMPARE(changes.size(), 1);
        QVERIFY(m_log->contains(QStringLiteral("_initializePlatformChannel call.method: ") + method));
    }

    void syncFollowsTheCoreHost()
    {
        initialize();
        connectAndSettle();
        // Running and shown connected: nothing changes.
        QCoro::waitFor(vpn().syncVPNState());
        QCOMPARE(vpn().state(), State::Connected);
        // An empty list means that there was no changed signal at all. After the clear in
        // connectAndSettle() even a repeat of the same state would have been recorded.
        QVERIFY(m_states.isEmpty());

        // A node change while connected shows "connecting" until the sync finds the core running.
        vpn().markConnecting();
        QCoro::waitFor(vpn().syncVPNState());
        QCOMPARE(m_states, (QList<State>{State::Connecting, State::Connected}));

        // The core stopped behind the holder's back: the sync shows it.
        QVERIFY(QCoro::waitFor(host().disconnect()));
        // The provider does not notice by itself that the host was stopped directly; it learns of
        // it through this call.
        QCoro::waitFor(vpn().syncVPNState());
        QCOMPARE(vpn().state(), State::Disconnected);
    }

    void loadNodesSettlesTheSelection()
    {
        // A name that the served list does not contain, which sends the initialisation to the
        // first node.
        m_root->preferences().setText(QStringLiteral("selectedNodeName"), QStringLiteral("已下线 09"));
        initialize();
        QCOMPARE(vpn().selectedNodeName(), kHongKong);
        QVERIFY(m_log->contains(QStringLiteral("上次保存的节点: 已下线 09")));
        QVERIFY(m_log->contains(QStringLiteral("保存的节点已不存在，使用第一个节点")));

        // A reload that keeps the selected node keeps the selection; one that drops it asks again.
        vpn().selectServer(vpn().nodes().at(2));
        serveNodes({kHongKong, kUs});
        // The new list is fetched by the host, and loadNodes() then takes the nodes over from it.
        // The two calls are needed in this order after each change of the served list.
        QVERIFY(QCoro::waitFor(host().initialize(std::nullopt, vpn().subscription())));
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        // US has moved from the third place to the second, so the selection follows the name and
        // not the position.
        QCOMPARE(vpn().selectedNodeName(), kUs);
        QVERIFY(!vpn().needsReselect());
        serveNodes({kHongKong, kTokyo});
        QVERIFY(QCoro::waitFor(host().initialize(std::nullopt, vpn().subscription())));
        m_log->clear();
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        // Unlike the initialisation, a reload does not fall back to the first node. It leaves the
        // selection empty and raises the flag that asks for a new choice.
        QVERIFY(!vpn().hasSelectedNode());
        QVERIFY(vpn().needsReselect());
        QVERIFY(
            m_log->contains(QStringLiteral("当前选中节点 ") + kUs + QStringLiteral(" 已不在最新节点列表中")));
        QCOMPARE(vpn().nodeCount(), 2);
        vpn().clearNeedsReselect();
        QVERIFY(!vpn().needsReselect());
        QVERIFY(!vpn().isLoadingNodes());
    }

    void loadNodesReportsAnEmptyTable()
    {
        vpn().setSubscription(std::nullopt);
        QSignalSpy changes(&vpn(), &VPNProvider::changed);
        QVERIFY(!QCoro::waitFor(vpn().loadNodes()));
        QVERIFY(m_log->contains(QStringLiteral("获取节点列表为空")));
        QCOMPARE(changes.size(), 2); // loading on, loading off
        QVERIFY(!vpn().isLoadingNodes());
    }

    void resetFromConnectedStopsEverythingAndAllowsANewStart()
    {
        initialize();
        connectAndSettle();
        QCoro::waitFor(vpn().reset());
        QCOMPARE(m_states, (QList<State>{State::Disconnecting, State::Disconnected}));
        // The "run" of the connect was cleared by connectAndSettle(), so a reset of a running
        // tunnel amounts to one stop.
        QCOMPARE(m_core->calls(), QStringList{"stop"});
        QCOMPARE(regWrites(*m_tools), QStringList{"ProxyEnable=0"});
        QVERIFY(!vpn().isInitialized());
        QVERIFY(!vpn().isHeartbeatRunning());
        QVERIFY(!vpn().hasSelectedNode());
        QCOMPARE(vpn().nodeCount(), 0);
        QCOMPARE(vpn().mode(), Mode::Smart);
        // What the user chose survives the logout; the old account's links do not.
        QCOMPARE(m_root->preferences().getText(QStringLiteral("selectedNodeName")), kHongKong);
        QVERIFY(host().links().isEmpty());

        // The backend keeps its requests over the reset, so the checks below compare against the
        // counts taken here.
        const int fetches = subscriptionFetches();
        const qsizetype beats = heartbeatBodies().size();
        initialize();
        QCOMPARE(subscriptionFetches(), fetches + 1);
        QTRY_COMPARE(heartbeatBodies().size(), beats + 1);
        QCOMPARE(vpn().selectedNodeName(), kHongKong);
    }

    void theExpiryStopDisconnectsAndForgetsTheNode()
    {
        initialize();
        connectAndSettle();
        QCoro::waitFor(vpn().applyExpiry(true));
        QVERIFY(m_log->contains(QStringLiteral("订阅已过期，自动停止加速")));
        QCOMPARE(vpn().state(), State::Disconnected);
        QCOMPARE(m_core->calls(), QStringList{"stop"});
        QVERIFY(!vpn().hasSelectedNode());
        // This differs from reset(), which keeps the saved node name; the expiry stop removes it
        // from the preferences too.
        QVERIFY(!m_root->preferences().getText(QStringLiteral("selectedNodeName")));

        // Not expired: the first refresh initialises, later ones do nothing more.
        QCoro::waitFor(vpn().reset());
        m_log->clear();
        QCoro::waitFor(vpn().applyExpiry(false));
        QVERIFY(vpn().isInitialized());
        QCoro::waitFor(vpn().applyExpiry(false));
        QVERIFY(m_log->contains(QStringLiteral("VPNProvider already initialized or initializing")));
    }

    void aForcedLogoutResetsTheTunnel()
    {
        m_root->onFirstFrame();
        initialize();
        connectAndSettle();
        // The code 401 stands inside the envelope. It is set up only after the tunnel has settled,
        // so that the connect itself is not disturbed by a logout.
        m_backend->setReply(QStringLiteral("/server/app/heartbeat"),
                            test::ScriptedReply::json(test::envelope(401, {}, QJsonObject{})));
        QMetaObject::invokeMethod(vpn().findChild<QTimer *>(), "timeout");
        // The reset follows from the heartbeat's reply and gives the test no task to await, so the
        // checks retry until its traces show.
        QTRY_VERIFY(m_log->contains(QStringLiteral("=== VPNProvider reset ===")));
        QTRY_COMPARE(vpn().state(), State::Disconnected);
        QVERIFY(!vpn().isInitialized());
        QCOMPARE(host().state(), CoreHost::State::Stopped);
    }
};

// Gives the tests a QCoreApplication, whose event loop the timers, the network and waitFor() need,
// without asking for a display.
QTEST_GUILESS_MAIN(TestVpnProvider)
#include "tst_vpnprovider.moc"
