// The proxy guard with real processes: the real client connects through the stand-in core and is then
// killed with SIGKILL, which runs none of its code; its guard switches the proxy off, as the fake `reg`
// records. The guard mode on its own gives the user's own proxy back (remembered in the preference file)
// when the process it watches is killed, and does nothing once it was ended first. In a GNOME session
// (a fake `gsettings`) the desktop's proxy follows the connect and is given back when the session ends
// the client (SIGTERM, through the window's teardown) or when it is killed (through the guard), unless
// the user has pointed it at a proxy of their own since.
#include "buildtree.h"
#include "clientsession.h"
#include "core/preferences.h"
#include "fakedesktop.h"
#include "faketools.h"
#include "fixedproxysettings.h"
#include "tunnel/desktopproxy.h"
#include "tunnel/systemproxy.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// The `reg` calls as "<verb> <value name>=<data>", e.g. "add ProxyEnable=1" or "delete ProxyOverride=".
QStringList regCommands(const test::FakeTools &tools)
{
    QStringList writes;
    for (const QStringList &call : tools.callsOf(QStringLiteral("reg")))
        writes.append(call.value(0) + QLatin1Char(' ') + call.value(3) + QLatin1Char('=') + call.value(7));
    return writes;
}

// A process to watch: the guard's client stand-in.
struct Sleeper
{
    QProcess process;
    Sleeper()
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        process.waitForStarted();
    }
    ~Sleeper()
    {
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

class TestProxyGuard : public QObject
{
    Q_OBJECT

private slots:
    void aKilledClientLeavesNoProxyBehind()
    {
        test::FakeTools tools;
        test::ClientSession session;
        QVERIFY2(session.startOnHome(), qPrintable(session.failure));
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;
        QVERIFY(ui.click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));
        QTRY_VERIFY(regCommands(tools).contains(QStringLiteral("add ProxyEnable=1")));
        QCOMPARE(regCommands(tools).last(),
                 QStringLiteral("add ProxyOverride=localhost;127.*;10.*;192.168.*;<local>"));

        // Killed as the task manager kills: nothing of the client runs any more.
        QFile::remove(tools.recordFile());
        ui.disconnectFromServer();
        ::kill(pid_t(client.process().processId()), SIGKILL);
        QVERIFY(client.process().waitForFinished(10000));
        QCOMPARE(client.process().exitStatus(), QProcess::CrashExit);
        QTRY_COMPARE_WITH_TIMEOUT(regCommands(tools), QStringList{QStringLiteral("add ProxyEnable=0")},
                                  10000);
    }

    void aNormalExitEndsTheGuard()
    {
        test::FakeTools tools;
        test::ClientSession session;
        QVERIFY2(session.startOnHome(), qPrintable(session.failure));
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;
        QVERIFY(ui.click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));

        // The window closes while connected: one switch-off (the teardown's), none from a guard.
        QFile::remove(tools.recordFile());
        QVERIFY(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client.process().waitForFinished(10000));
        QTest::qWait(1500);
        QCOMPARE(regCommands(tools), QStringList{QStringLiteral("add ProxyEnable=0")});
    }

    void theDesktopGetsItsProxyBack_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QProcess::ExitStatus>("exit");
        QTest::addColumn<bool>("usersOwnSince");
        QTest::newRow("the session ends the client") << int(SIGTERM) << QProcess::NormalExit << false;
        QTest::newRow("the client is killed") << int(SIGKILL) << QProcess::CrashExit << false;
        QTest::newRow("the user's own proxy set, then the client is killed")
            << int(SIGKILL) << QProcess::CrashExit << true;
    }
    void theDesktopGetsItsProxyBack()
    {
        QFETCH(int, signal);
        QFETCH(QProcess::ExitStatus, exit);
        QFETCH(bool, usersOwnSince);
        test::FakeDesktop desktop(true, false, {QStringLiteral("reg"), QStringLiteral("powershell")});
        const QString base = QStringLiteral("org.gnome.system.proxy");
        const QString http = QStringLiteral("org.gnome.system.proxy.http");
        desktop.setGnome(base, QStringLiteral("mode"), QStringLiteral("'auto'"));
        test::ClientSession session;
        QVERIFY2(session.startOnHome(), qPrintable(session.failure));
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;
        QVERIFY(ui.click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));
        QTRY_COMPARE(desktop.gnome(base, QStringLiteral("mode")), QStringLiteral("'manual'"));
        QCOMPARE(desktop.gnome(http, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
        QCOMPARE(desktop.gnome(http, QStringLiteral("port")), QStringLiteral("10809"));
        const QString preferences = test::ClientProcess::preferencesFile(session.home.path());
        QVERIFY(Preferences(preferences).get(Pref::savedDesktopProxy));
        if (usersOwnSince) // the user points the desktop at a proxy of their own while connected
            desktop.setGnome(http, QStringLiteral("host"), QStringLiteral("'proxy.corp.example'"));

        ui.disconnectFromServer();
        ::kill(pid_t(client.process().processId()), signal);
        QVERIFY(client.process().waitForFinished(10000));
        QCOMPARE(client.process().exitStatus(), exit);
        if (usersOwnSince) {
            // The guard has run once it has forgotten the record: the settings now are the user's.
            QTRY_VERIFY_WITH_TIMEOUT(!Preferences(preferences).get(Pref::savedDesktopProxy), 10000);
            QCOMPARE(desktop.gnome(base, QStringLiteral("mode")), QStringLiteral("'manual'"));
            QCOMPARE(desktop.gnome(http, QStringLiteral("host")), QStringLiteral("'proxy.corp.example'"));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(desktop.gnome(base, QStringLiteral("mode")), QStringLiteral("'auto'"),
                                  10000);
        QCOMPARE(desktop.gnome(http, QStringLiteral("host")), QStringLiteral("''"));
        QCOMPARE(desktop.gnome(http, QStringLiteral("port")), QStringLiteral("0"));
    }

    void theGuardGivesTheUsersOwnProxyBack_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("nothing of the user's own")
            << false << QStringList{QStringLiteral("add ProxyEnable=0")};
        QTest::newRow("a company proxy")
            << true
            << QStringList{QStringLiteral("add ProxyEnable=1"),
                           QStringLiteral("add ProxyServer=proxy.corp.example:8080"),
                           QStringLiteral("add ProxyOverride=*.corp.example;<local>")};
    }
    void theGuardGivesTheUsersOwnProxyBack()
    {
        QFETCH(bool, remembered);
        QFETCH(QStringList, writes);
        test::FakeTools tools;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.json"));
        if (remembered)
            Preferences(file).set(Pref::savedSystemProxy,
                                  SystemProxy::recordText(test::FixedProxySettings::companyProxy()));
        Sleeper client;
        QProcess guard;
        guard.setProcessChannelMode(QProcess::ForwardedChannels);
        guard.start(test::buildtree::torvikExecutable(),
                    {QStringLiteral("--proxy-guard"), QString::number(client.process.processId()), file});
        QVERIFY(guard.waitForStarted());
        QTest::qWait(500);
        QCOMPARE(guard.state(), QProcess::Running); // waiting, without a window
        QVERIFY(tools.calls().isEmpty());

        ::kill(pid_t(client.process.processId()), SIGKILL);
        QVERIFY(guard.waitForFinished(10000));
        QCOMPARE(guard.exitCode(), 0);
        QCOMPARE(regCommands(tools), writes);
        QVERIFY(!Preferences(file).get(Pref::savedSystemProxy));
    }

    void aGuardEndedFirstDoesNothing()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        Sleeper client;
        QProcess guard;
        guard.start(test::buildtree::torvikExecutable(),
                    {QStringLiteral("--proxy-guard"), QString::number(client.process.processId()),
                     dir.filePath(QStringLiteral("preferences.json"))});
        QVERIFY(guard.waitForStarted());
        guard.kill(); // the client's disconnect
        QVERIFY(guard.waitForFinished(5000));
        ::kill(pid_t(client.process.processId()), SIGKILL);
        QTest::qWait(500);
        QVERIFY(tools.calls().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProxyGuard)
#include "tst_proxyguard.moc"
