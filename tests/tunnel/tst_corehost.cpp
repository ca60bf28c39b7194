// CoreHost against the stand-in core library in a temporary executable directory, fake
// `reg`/`powershell` on PATH and a subscription served from 127.0.0.1: geo placement, the link table,
// start and stop with the system proxy, refused starts, node and mode changes, and the API domains.
#include "core/clock.h"
#include "faketools.h"
#include "logcapture.h"
#include "offlinesettings.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "standincore.h"
#include "testbackend.h"
#include "tunnel/corehost.h"
#include "tunnel/systemproxy.h"
#include "tunnel/tunnelmonitor.h"
#include "tunnel/xraystartrequest.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace velmora;

namespace {

// The personal part of the subscription URL; it must never reach the log.
const QString kToken = QStringLiteral("sub-TOKEN-91c2e7");

const QString kHongKong = QStringLiteral("香港 01");
const QString kTokyo = QStringLiteral("日本 东京 02");
const QString kUs = QStringLiteral("US 03");

// The name is percent-encoded so that spaces and Chinese characters survive in the URL fragment.
// Both values go in through one arg call, which replaces in a single pass: a sequence such as the
// %99 within the encoded 香 is not taken for another placeholder.
QString link(const QString &server, const QString &name)
{
    return QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@%1?security=reality&sni=a.example"
                          "&pbk=Zk3L&sid=ab12&flow=xtls-rprx-vision#%2")
        .arg(server, QString::fromUtf8(QUrl::toPercentEncoding(name)));
}

// One link per line, the whole text then encoded as Base64. The order counts: Hong Kong comes
// first and is therefore the node the tests expect whenever no saved node applies. The third link
// has an IPv6 server, whose brackets must be told apart from its port.
QByteArray subscription()
{
    const QString document = link(QStringLiteral("203.0.113.11:443"), kHongKong) + QLatin1Char('\n') +
                             link(QStringLiteral("203.0.113.12:8443"), kTokyo) + QLatin1Char('\n') +
                             link(QStringLiteral("[2001:db8::3]:2053"), kUs) + QLatin1Char('\n');
    return document.toUtf8().toBase64();
}

// Compared as whole lists, so both the values and the order of the registry writes are fixed here:
// server, switch, exceptions.
const QStringList kProxyOn = {QStringLiteral("ProxyServer=127.0.0.1:10809"), QStringLiteral("ProxyEnable=1"),
                              QStringLiteral("ProxyOverride=localhost;127.*;10.*;192.168.*;<local>")};
const QStringList kProxyOff = {QStringLiteral("ProxyEnable=0")};

// An absent member yields an empty string at any depth. The tests use that to tell the modes
// apart: empty in smart mode, "dns_inbound" in global mode.
QString dnsTag(const QJsonObject &run)
{
    return run[QLatin1String("config")][QLatin1String("dns")][QLatin1String("tag")].toString();
}

} // namespace

// Each test gets a new service with its own directory, tools, backend and log, built in init and
// torn down in cleanup. The small wrappers below turn the service's coroutines into blocking
// calls, so a test reads as a plain sequence of steps and can check the recorded effects right
// after each one.
class TestCoreHost : public QObject
{
    Q_OBJECT

    DeploymentSettings m_settings = test::offlineSettings();
    std::unique_ptr<test::StandInCore> m_core;
    std::unique_ptr<test::FakeTools> m_tools;
    std::unique_ptr<test::TestBackend> m_backend;
    std::unique_ptr<test::LogCapture> m_log;
    std::unique_ptr<SystemProxy> m_proxy; // the registry's, as on Windows
    std::unique_ptr<CoreHost> m_service;

    QString subscriptionUrl() const { return m_backend->baseUrl() + QStringLiteral("/sub/") + kToken; }

    // waitFor runs a nested event loop until the coroutine ends, so network replies and signals
    // are still delivered while the test waits.
    bool initialize(std::optional<QString> savedNode = std::nullopt)
    {
        return QCoro::waitFor(m_service->initialize(std::move(savedNode), subscriptionUrl()));
    }
    // This hides QObject::connect within the class, which is why the monitor test below spells out
    // the qualified name for its signal connection. Without a node the service picks its current
    // one.
    bool connect(std::optional<QString> node = std::nullopt)
    {
        return QCoro::waitFor(m_service->connect(std::move(node)));
    }
    bool disconnect() { return QCoro::waitFor(m_service->disconnect()); }

    // Initialised with the three nodes, started on the first one, records and tool calls cleared.
    void startRunning()
    {
        QVERIFY(initialize());
        QVERIFY(connect());
        // Only the tools' record and the log are emptied. The core's call list still holds the
        // first start, so tests that begin here expect "run" as its first entry.
        QFile::remove(m_tools->recordFile());
        m_log->clear();
    }
    qsizetype callCount() const { return m_core->calls().size(); }

private slots:
    void init()
    {
        // The geo files have to be in the bundle before a test initialises the service, as that is
        // when they are copied. The log capture is created ahead of the service so that it is in
        // place for the service's first line.
        m_core = std::make_unique<test::StandInCore>();
        m_core->putGeoAsset(QStringLiteral("geoip.dat"), "geoip v1");
        m_core->putGeoAsset(QStringLiteral("geosite.dat"), "geosite v1");
        m_tools = std::make_unique<test::FakeTools>();
        m_backend = std::make_unique<test::TestBackend>();
        m_backend->setReply(QStringLiteral("/sub/") + kToken, test::ScriptedReply::raw(200, subscription()));
        m_log = std::make_unique<test::LogCapture>();
        m_service = std::make_unique<CoreHost>(m_settings, m_core->executableDirectory());
        m_proxy =
            std::make_unique<SystemProxy>(nullptr, nullptr, std::make_shared<WindowsProxySettingsWriter>());
        // The service gets a plain pointer and does not own the proxy, which therefore has to
        // outlive it.
        m_service->setSystemProxy(m_proxy.get());
    }

    void cleanup()
    {
        // The stalled-tunnel test installs a clock that refers to one of its local variables. It
        // is removed first, ahead of the check that can leave this function early, so no later
        // test reads a variable that is gone.
        Clock::setSteadySource({});
        // Runs after every test, whatever it was about, and has to come before the capture is
        // destroyed.
        QVERIFY2(!m_log->anyLineContains(kToken), "the subscription URL reached the log");
        // The reverse of the dependencies: the service goes before the proxy it points to, and
        // both go before the log, backend, tools and core they work with.
        m_service.reset();
        m_proxy.reset();
        m_log.reset();
        m_backend.reset();
        m_tools.reset();
        m_core.reset();
    }

    void initializeFillsTheTableAndPlacesGeoFilesOnce()
    {
        QVERIFY(initialize(kTokyo));
        QCOMPARE(m_log->lines().first(), QStringLiteral("=== WindowsXrayService initialize ==="));
        QVERIFY(m_log->contains(QStringLiteral("已拷贝 geoip.dat")));
        QVERIFY(m_log->contains(QStringLiteral("已拷贝 geosite.dat")));
        // The table keeps the order of the subscription. The JP code belongs to a node named only
        // in Chinese, the US code to one whose name starts with it.
        const QList<QVariantMap> nodes = m_service->nodeList();
        QCOMPARE(nodes.size(), 3);
        QCOMPARE(nodes[0].value(QStringLiteral("name")).toString(), kHongKong);
        QCOMPARE(nodes[1].value(QStringLiteral("countryCode")).toString(), QStringLiteral("JP"));
        QCOMPARE(nodes[2].value(QStringLiteral("countryCode")).toString(), QStringLiteral("US"));
        QCOMPARE(m_service->currentNodeName(), kTokyo);

        // Existing copies are kept even when the bundle changed; a saved node that vanished gives
        // the first one.
        m_core->putGeoAsset(QStringLiteral("geoip.dat"), "geoip v2");
        m_log->clear();
        QVERIFY(initialize(QStringLiteral("gone")));
        QVERIFY(!m_log->anyLineContains(QStringLiteral("已拷贝")));
        QFile copy(m_core->workingDirectory() + QStringLiteral("/geoip.dat"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("geoip v1"));
        QCOMPARE(m_service->currentNodeName(), kHongKong);
        // One fetch for each of the two initialisations: unlike the geo files, the subscription is
        // read again every time.
        QCOMPARE(m_backend->requests().size(), 2);
        QCOMPARE(callCount(), 0); // initialising never reaches the core
    }

    void initializeWarnsAboutMissingGeoFilesAndKeepsTheTableOnFailedFetches()
    {
        QFile::remove(m_core->geoAssetDirectory() + QStringLiteral("/geosite.dat"));
        // A missing geo file is only worth a warning; initialising still succeeds and the nodes
        // are still fetched.
        QVERIFY(initialize());
        const QString source = m_core->geoAssetDirectory() + QStringLiteral("/geosite.dat");
        QVERIFY(
            m_log->contains(QStringLiteral("警告: 找不到 geosite.dat (路径: ") + source + QLatin1Char(')')));

        // A refused fetch and a missing URL leave the table and current node as they were.
        QVERIFY(QCoro::waitFor(m_service->switchNode(kUs)));
        // The node was moved to the third one just before, so a table that was rebuilt or reset
        // would show up as a current node that fell back to the first.
        m_backend->setReply(QStringLiteral("/sub/") + kToken, test::ScriptedReply::raw(403, "no"));
        QVERIFY(initialize());
        QVERIFY(m_log->contains(QStringLiteral("订阅拉取失败: 403")));
        QVERIFY(QCoro::waitFor(m_service->initialize(std::nullopt, QString())));
        QCOMPARE(m_service->links().size(), 3);
        QCOMPARE(m_service->currentNodeName(), kUs);
        // The first fetch and the refused one. The initialisation with an empty URL sends no
        // request at all.
        QCOMPARE(m_backend->requests().size(), 2);
    }

    void initializeFailsWhenTheGeoFilesCannotBePlaced()
    {
        // A file where the working directory belongs: nothing can be copied into it.
        QFile blocker(m_core->workingDirectory());
        // Opening for writing is enough to create the empty file, and its path then cannot become
        // a directory.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!initialize());
        QVERIFY(m_log->anyLineContains(QStringLiteral("WindowsXrayService initialize 失败: ")));
        // Placing the geo files comes before the fetch, so a failure there ends the operation with
        // no request sent and the table still empty.
        QVERIFY(m_backend->requests().isEmpty());
        QVERIFY(m_service->links().isEmpty());
    }

    void connectWithoutAUsableNodeTouchesNothing_data()
    {
        QTest::addColumn<bool>("withTable");
        QTest::addColumn<std::optional<QString>>("node");
        QTest::newRow("empty table") << false << std::optional<QString>();
        QTest::newRow("unknown name") << true << std::optional<QString>(QStringLiteral("Mars 9"));
        // An optional that holds an empty string is not the same as no value: it counts as a name
        // that matches no node, whereas no value would select the current node and start.
        QTest::newRow("empty name") << true << std::optional<QString>(QString());
    }
    void connectWithoutAUsableNodeTouchesNothing()
    {
        QFETCH(bool, withTable);
        QFETCH(std::optional<QString>, node);
        if (withTable)
            QVERIFY(initialize());
        // The next comparison covers the entire log, so the lines written by initialising have to
        // go first.
        m_log->clear();
        QVERIFY(!connect(node));
        QCOMPARE(m_log->lines(), (QStringList{QStringLiteral("=== WindowsXrayService connect ==="),
                                              QStringLiteral("没有可用节点")}));
        QVERIFY(m_tools->calls().isEmpty());
        QCOMPARE(callCount(), 0);
        // The node is looked up before anything is written, so a connect without one leaves no
        // configuration file behind either.
        QVERIFY(!QFile::exists(m_core->workingDirectory() + QStringLiteral("/config.json")));
        QCOMPARE(m_service->state(), CoreHost::State::Stopped);
    }

    void connectStartsTheCoreOnTheNodeThenSwitchesTheProxyOn()
    {
        QVERIFY(initialize());
        m_log->clear();
        QVERIFY(connect(kUs));
        QCOMPARE(m_service->state(), CoreHost::State::Running);
        QCOMPARE(m_service->currentNodeName(), kUs);

        const QJsonObject run = m_core->lastRun();
        // The link has the address as [2001:db8::3]:2053. The brackets belong to URL syntax and
        // must be gone in the configuration, while the port is kept.
        QCOMPARE(m_core->lastServer(), QStringLiteral("2001:db8::3:2053"));
        QCOMPARE(run[QLatin1String("requestText")].toString(),
                 QString::fromUtf8(XrayStartRequest::json(m_core->workingDirectory())));
        QCOMPARE(run[QLatin1String("problems")].toArray().size(), 0);
        QCOMPARE(dnsTag(run), QString()); // smart mode by default
        // What the core read is the file left behind.
        QFile config(m_core->workingDirectory() + QStringLiteral("/config.json"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(config.readAll()).object(), run[QLatin1String("config")].toObject());

        QCOMPARE(regWrites(*m_tools), kProxyOn);
        QCOMPARE(m_tools->callsOf(QStringLiteral("powershell")).size(), 1);
        // Only the first three lines are compared, and their order shows the sequence: the
        // configuration is on disk before the core is asked to run. What is logged after that is
        // left open.
        QCOMPARE(
            m_log->lines().mid(0, 3),
            (QStringList{QStringLiteral("=== WindowsXrayService connect ==="),
                         QStringLiteral("配置已写入: ") + m_core->workingDirectory() +
                             QStringLiteral("/config.json"),
                         QStringLiteral("CGoRunXray 结果: {\"success\":true,\"data\":\"Xray started\"}")}));
    }

    // The running core's counters, its log and a probe come back through the worker thread; stopped,
    // there are no counters.
    void theRunningCoreAnswersCountersLogAndProbe()
    {
        QVERIFY(initialize());
        QVERIFY(connect(kUs));
        // Upload comes first, then download: 512 bytes sent and 3 × 1024 × 1024 = 3145728
        // received. Unequal values make a swapped pair fail the comparison below.
        m_core->setTraffic(512, qint64{3} * 1024 * 1024);
        const std::optional<TrafficCounters> counters = QCoro::waitFor(m_service->readTraffic());
        QVERIFY(counters.has_value());
        QCOMPARE(*counters, (TrafficCounters{512, qint64{3} * 1024 * 1024}));
        m_core->logNext({QStringLiteral("one"), QStringLiteral("two")});
        QCOMPARE(QCoro::waitFor(m_service->readCoreLog()),
                 (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        m_core->answerNextProbe("{\"success\":false,\"error\":\"context deadline exceeded\"}");
        const CoreHost::ProbeOutcome failed =
            QCoro::waitFor(m_service->probe(QStringLiteral("http://probe.example/"), 900));
        QVERIFY(!failed.status);
        QCOMPARE(failed.error, QStringLiteral("context deadline exceeded"));
        const CoreHost::ProbeOutcome answered =
            QCoro::waitFor(m_service->probe(QStringLiteral("http://probe.example/"), 900));
        QCOMPARE(answered.status, std::optional(204));
        // The request is compared as text, so the compact form and the order of the members are
        // part of what is checked.
        QCOMPARE(m_core->records().last()[QLatin1String("requestText")].toString(),
                 QStringLiteral("{\"timeoutMs\":900,\"url\":\"http://probe.example/\"}"));
        QVERIFY(QCoro::waitFor(m_service->disconnect()));
        QVERIFY(!QCoro::waitFor(m_service->readTraffic()).has_value());
    }

    // A tunnel whose download stands still for 10 s while upload keeps growing is checked again; one
    // that carries both ways is not.
    void aStalledTunnelIsCheckedAgain()
    {
        qint64 steadyMs = 0;
        // The steady clock now moves only when the test adds to steadyMs, so the ten seconds of
        // standstill pass without real waiting.
        Clock::setSteadySource([&steadyMs] { return steadyMs; });
        TunnelMonitor monitor({*m_service, [] { return std::optional<qint64>(); },
                               QStringLiteral("http://p/"), std::chrono::milliseconds(900),
                               std::chrono::milliseconds(500), std::chrono::milliseconds(100),
                               std::chrono::milliseconds(20)});
        // Connected before the core starts; otherwise the signal would be missed and the monitor
        // would never follow this run.
        QObject::connect(m_service.get(), &CoreHost::coreStarted, &monitor, &TunnelMonitor::follow);
        QVERIFY(initialize());
        QVERIFY(connect(kUs));
        QTRY_COMPARE(m_core->probeCount(), 1);
        // The check made at the start has to be finished before traffic is simulated, so that the
        // probe counted later can only come from the standstill.
        QTRY_VERIFY(!monitor.isChecking());
        QCOMPARE(monitor.verdict(), TunnelHealth::Verdict::Healthy);

        // Two seconds of both directions per reading: healthy traffic, no second check.
        QSignalSpy readings(&monitor, &TunnelMonitor::trafficChanged);
        qint64 up = 0;
        qint64 down = 0;
        // The counters are running totals, so each step adds to them rather than setting a rate.
        // It then moves the clock by 2000 ms and waits for a new reading before the next step:
        // 1000 and 50000 bytes per step stand for 500 B/s up and 25000 B/s down.
        const auto advance = [&](qint64 upBytes, qint64 downBytes) {
            up += upBytes;
            down += downBytes;
            m_core->setTraffic(up, down);
            steadyMs += 2000;
            const qsizetype seen = readings.size();
            QTRY_VERIFY(readings.size() > seen);
        };
        for (int step = 0; step < 8; ++step)
            advance(1000, 50000);
        // Eight steps are 16 simulated seconds, longer than the 10 s limit, so elapsed time alone
        // does not bring on a second check.
        QCOMPARE(m_core->probeCount(), 1);
        // Requests keep going out, nothing comes back: after 10 s the tunnel is probed again.
        for (int step = 0; step < 7 && m_core->probeCount() == 1; ++step)
            advance(1000, 0);
        // Standstill reaches 10 s after five steps of 2 s. The loop allows seven, 14 s in all, and
        // stops as soon as the second probe shows; the retry covers a probe that is still on its
        // way.
        QTRY_COMPARE(m_core->probeCount(), 2);
        QVERIFY(m_log->contains(QStringLiteral("下行流量停滞，重新检测连接")));
    }

    // config.json names the node's user id: its owner's alone, in a folder only its owner enters, also
    // where an earlier version left both open to others.
    void theConfigurationIsTheOwnersAlone()
    {
#ifdef Q_OS_WIN
        QSKIP("the per-user profile keeps it from other users");
#else
        // With a mask of 022 newly created files and folders are readable by others by default, so
        // the checks pass only if the service itself narrows the permissions. A stricter mask on
        // the test machine would hide a missing step.
        const mode_t oldMask = ::umask(022);
        const QString folder = m_core->workingDirectory();
        const QString config = folder + QStringLiteral("/config.json");
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(initialize());
        QVERIFY(connect());
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(config).permissions() & others, QFileDevice::Permissions());

        // Opens up both the folder and the file while the core is running. The node change that
        // follows restarts the core and writes the configuration again, which has to close both.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(config).constData(), 0644) == 0);
        QVERIFY(QCoro::waitFor(m_service->switchNode(kTokyo)));
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(config).permissions() & others, QFileDevice::Permissions());
        // The owner must keep read access, or removing every permission would pass the two checks
        // above.
        QVERIFY(QFileInfo(config).permissions() & QFileDevice::ReadOwner);
        ::umask(oldMask);
#endif
    }

    void connectWithoutANameUsesTheCurrentNode()
    {
        QVERIFY(initialize());
        // Tokyo is second in the table, so the server seen below cannot come from falling back to
        // the first node.
        QVERIFY(QCoro::waitFor(m_service->switchNode(kTokyo)));
        QCOMPARE(callCount(), 0); // switching while stopped is bookkeeping only
        QVERIFY(connect());
        QCOMPARE(m_core->lastServer(), QStringLiteral("203.0.113.12:8443"));
    }

    // Only a boolean false in "success" counts as a refusal, whether or not the answer is Base64.
    // Unreadable text, a missing member or the string "false" all count as started. The log shows
    // the decoded text, or the raw answer when it cannot be decoded.
    void startResultsDecideWhetherTheCoreRuns_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: the core refuses through its switch
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("logged");
        QTest::newRow("refused") << QByteArray() << false
                                 << QStringLiteral(
                                        "CGoRunXray 结果: {\"success\":false,\"error\":\"port busy\"}");
        QTest::newRow("refusal not encoded") << QByteArray(R"({"success":false})") << false
                                             << QStringLiteral("CGoRunXray 结果: {\"success\":false}");
        QTest::newRow("not Base64") << QByteArray("started?") << true
                                    << QStringLiteral("CGoRunXray 结果: started?");
        QTest::newRow("no success member") << QByteArray(R"({"data":"x"})").toBase64() << true
                                           << QStringLiteral("CGoRunXray 结果: {\"data\":\"x\"}");
        QTest::newRow("success as text") << QByteArray(R"({"success":"false"})").toBase64() << true
                                         << QStringLiteral("CGoRunXray 结果: {\"success\":\"false\"}");
    }
    void startResultsDecideWhetherTheCoreRuns()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, started);
        QFETCH(QString, logged);
        QVERIFY(initialize());
        QCOMPARE(m_service->currentNodeName(), kHongKong);
        if (answer.isEmpty())
            m_core->failNextStart(QStringLiteral("port busy"));
        else
            m_core->answerNextStartRaw(answer);

        QCOMPARE(connect(kTokyo), started);
        QVERIFY(m_log->contains(logged));
        QCOMPARE(m_service->isRunning(), started);
        // The proxy is written only once the core has started, so a refusal leaves the registry
        // untouched. The requested node likewise becomes the current one only on success.
        QCOMPARE(regWrites(*m_tools), started ? kProxyOn : QStringList());
        QCOMPARE(m_service->currentNodeName(), started ? kTokyo : kHongKong);
        // A refusal is an ordinary result of the start. The failure line belongs to operations
        // that break off, such as one that finds no library.
        QVERIFY(!m_log->anyLineContains(QStringLiteral("WindowsXrayService connect 失败")));
    }

    void aMissingLibraryFailsTheOperationAndIsLoadedLater()
    {
        QVERIFY(initialize());
        const QString parked = m_core->libraryPath() + QStringLiteral(".parked");
        // Initialising worked with the library in place but did not use the core, so moving the
        // file away now makes the next operation the first to need it.
        QVERIFY(QFile::rename(m_core->libraryPath(), parked));

        QVERIFY(!connect());
        QVERIFY(m_log->anyLineContains(QStringLiteral("WindowsXrayService connect 失败: ")));
        QVERIFY(!m_service->isRunning());
        // The core has to be running before the proxy is switched on, so a start that never
        // reaches it must not write to the registry.
        QVERIFY(m_tools->callsOf(QStringLiteral("reg")).isEmpty());
        // The proxy goes off before the core is reached.
        QVERIFY(!disconnect());
        QVERIFY(m_log->anyLineContains(QStringLiteral("WindowsXrayService disconnect 失败: ")));
        QCOMPARE(regWrites(*m_tools), kProxyOff);

        QVERIFY(QFile::rename(parked, m_core->libraryPath()));
        QVERIFY2(connect(), qPrintable(m_log->lines().join(QLatin1Char(0x0a))));
        // A single entry: neither failed operation got through to the core, and the failed load is
        // not remembered, so the same service works once the file is back.
        QCOMPARE(m_core->calls(), QStringList{QStringLiteral("run")});
    }

    void disconnectSwitchesTheProxyOffAndStopsTheCore()
    {
        startRunning();
        QVERIFY(disconnect());
        QCOMPARE(m_service->state(), CoreHost::State::Stopped);
        QCOMPARE(m_core->calls(), (QStringList{QStringLiteral("run"), QStringLiteral("stop")}));
        QCOMPARE(m_core->records().last()[QLatin1String("running")].toBool(), false);
        QCOMPARE(regWrites(*m_tools), kProxyOff);
        QCOMPARE(m_tools->callsOf(QStringLiteral("powershell")).size(), 1);
        QVERIFY(m_log->contains(
            QStringLiteral("CGoStopXray 结果: {\"success\":true,\"data\":\"Xray stopped\"}")));

        // Stopping again still clears the proxy and asks the core, and still succeeds.
        QVERIFY(disconnect());
        // One run and two stops. The core refuses the second stop, and the operation succeeds all
        // the same, since the wanted state is already reached.
        QCOMPARE(callCount(), 3);
        QVERIFY(m_log->contains(
            QStringLiteral("CGoStopXray 结果: {\"success\":false,\"error\":\"core is not running\"}")));
    }

    void switchNodeWhileRunningRestartsOnceOnTheNewNode()
    {
        startRunning();
        QVERIFY(QCoro::waitFor(m_service->switchNode(kUs)));
        QCOMPARE(m_core->calls(),
                 (QStringList{QStringLiteral("run"), QStringLiteral("stop"), QStringLiteral("run")}));
        QCOMPARE(m_core->lastServer(), QStringLiteral("2001:db8::3:2053"));
        // The restart goes through a full stop: the proxy is off while no core is listening and
        // comes back on after the new start.
        QCOMPARE(regWrites(*m_tools), kProxyOff + kProxyOn);
        QVERIFY(m_service->isRunning());

        // An unknown name is turned down before anything is stopped, so the running tunnel, its
        // node and the call count of 3 stay as they were.
        QVERIFY(!QCoro::waitFor(m_service->switchNode(QStringLiteral("Mars 9"))));
        QVERIFY(m_log->contains(QStringLiteral("节点不存在: Mars 9")));
        QCOMPARE(callCount(), 3);
        QCOMPARE(m_service->currentNodeName(), kUs);
    }

    void setModeWhileStoppedOnlyChangesTheNextConfiguration()
    {
        QVERIFY(initialize());
        // With no core running, the call only records the mode. The node passed along matters for
        // a restart alone, so the connect below still uses the first node.
        QVERIFY(QCoro::waitFor(m_service->setMode(XrayConfig::Mode::Global, kUs)));
        QCOMPARE(callCount(), 0);
        QVERIFY(m_service->isGlobal());
        QVERIFY(connect());
        QCOMPARE(dnsTag(m_core->lastRun()), QStringLiteral("dns_inbound"));
        QCOMPARE(m_core->lastServer(), QStringLiteral("203.0.113.11:443")); // the saved name is not used
    }

    void setModeWhileRunningRestartsOnceOnTheSavedOrCurrentNode_data()
    {
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::addColumn<QString>("server");
        QTest::newRow("saved node") << std::optional<QString>(kTokyo) << QStringLiteral("203.0.113.12:8443");
        QTest::newRow("no saved node") << std::optional<QString>() << QStringLiteral("203.0.113.11:443");
    }
    void setModeWhileRunningRestartsOnceOnTheSavedOrCurrentNode()
    {
        // The core runs on Hong Kong at this point. The saved Tokyo node therefore has to win over
        // the current one, and without a saved node the current one is kept.
        QFETCH(std::optional<QString>, saved);
        QFETCH(QString, server);
        startRunning();
        QVERIFY(QCoro::waitFor(m_service->setMode(XrayConfig::Mode::Global, saved)));
        QCOMPARE(m_core->calls(),
                 (QStringList{QStringLiteral("run"), QStringLiteral("stop"), QStringLiteral("run")}));
        QCOMPARE(dnsTag(m_core->lastRun()), QStringLiteral("dns_inbound"));
        QCOMPARE(m_core->lastServer(), server);

        QVERIFY(QCoro::waitFor(m_service->setMode(XrayConfig::Mode::Smart, saved)));
        // The first start plus two restarts of a stop and a run each: 1 + 2 + 2 = 5. Going back to
        // smart mode also removes the tag again.
        QCOMPARE(callCount(), 5);
        QCOMPARE(dnsTag(m_core->lastRun()), QString());
    }

    void apiDomainsReachTheNextConfiguration()
    {
        startRunning();
        QJsonArray rules =
            m_core->lastRun()[QLatin1String("config")][QLatin1String("routing")][QLatin1String("rules")]
                .toArray();
        // The count without API domains, taken as the base: the same list has to grow by exactly
        // one rule further down.
        QCOMPARE(rules.size(), 6);

        const QStringList domains{QStringLiteral("https://api.example.com"),
                                  QStringLiteral("https://api.example.org")};
        m_service->setApiDomains(domains);
        QCOMPARE(callCount(), 1); // no restart of its own
        // Any restart would do to have the configuration written again; a node change is the
        // simplest one that leaves the mode alone.
        QVERIFY(QCoro::waitFor(m_service->switchNode(kTokyo)));
        rules = m_core->lastRun()[QLatin1String("config")][QLatin1String("routing")][QLatin1String("rules")]
                    .toArray();
        QCOMPARE(rules.size(), 7);
        QCOMPARE(rules[2].toObject()[QLatin1String("domain")].toArray(),
                 (QJsonArray{QStringLiteral("domain:example.com"), QStringLiteral("domain:example.org")}));
    }
};

// The service needs an event loop but no windows, so the tests run on a core application and need
// no display.
QTEST_GUILESS_MAIN(TestCoreHost)
#include "tst_corehost.moc"
