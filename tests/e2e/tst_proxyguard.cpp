// The proxy guard with real processes, in a GNOME session whose fake `gsettings` keeps the desktop's
// proxy (the system proxy on Linux). The real client connects through the stand-in core and its guard
// gives the desktop its proxy back when the client is killed (SIGKILL runs none of its code), as the
// window's teardown does when the session ends the client (SIGTERM), unless the user has pointed it at a
// proxy of their own since; a normal exit ends the guard first. The guard mode on its own gives back what
// a client remembered in the preference file when the process it watches is killed, and does nothing
// once it was ended first. No registry tool runs here.
#include "buildtree.h"
#include "clientsession.h"
#include "core/preferences.h"
#include "fakedesktop.h"
#include "platform/desktopproxysettings.h"
#include "tunnel/systemproxy.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const QString kProxy = QStringLiteral("org.gnome.system.proxy");
const QString kHttp = QStringLiteral("org.gnome.system.proxy.http");
const QString kMode = QStringLiteral("mode");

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

// What a connected client leaves: the desktop pointing at the core, the user's settings remembered in
// the preference file.
bool switchOnAsAClient(const QString &preferencesFile)
{
    Preferences preferences(preferencesFile);
    SystemProxy proxy(&preferences, nullptr, nullptr, QString(), DesktopProxySettings::createForPlatform());
    return QCoro::waitFor(proxy.enable());
}

} // namespace

class TestProxyGuard : public QObject
{
    Q_OBJECT

private slots:
    void aNormalExitEndsTheGuard()
    {
        test::FakeDesktop desktop(true, false);
        test::ClientSession session;
        QVERIFY2(session.startOnHome(), qPrintable(session.failure));
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;
        QVERIFY(ui.click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));
        QTRY_COMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'manual'"));

        // The window closes while connected: the teardown gives the desktop back, and no guard is left
        // to read it afterwards.
        QVERIFY(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client.process().waitForFinished(10000));
        QCOMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'none'"));
        QFile::remove(desktop.tools().recordFile());
        QTest::qWait(1500);
        QCOMPARE(desktop.tools().calls(), QList<QStringList>());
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
        // With recording `reg` and `powershell` on PATH: the Linux client never runs them.
        test::FakeDesktop desktop(true, false, {QStringLiteral("reg"), QStringLiteral("powershell")});
        desktop.setGnome(kProxy, kMode, QStringLiteral("'auto'"));
        test::ClientSession session;
        QVERIFY2(session.startOnHome(), qPrintable(session.failure));
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;
        QVERIFY(ui.click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));
        QTRY_COMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'manual'"));
        QCOMPARE(desktop.gnome(kHttp, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
        QCOMPARE(desktop.gnome(kHttp, QStringLiteral("port")), QStringLiteral("10809"));
        const QString preferences = test::ClientProcess::preferencesFile(session.home.path());
        QVERIFY(Preferences(preferences).get(Pref::savedDesktopProxy));
        if (usersOwnSince) // the user points the desktop at a proxy of their own while connected
            desktop.setGnome(kHttp, QStringLiteral("host"), QStringLiteral("'proxy.corp.example'"));

        ui.disconnectFromServer();
        ::kill(pid_t(client.process().processId()), signal);
        QVERIFY(client.process().waitForFinished(10000));
        QCOMPARE(client.process().exitStatus(), exit);
        if (usersOwnSince) {
            // The guard has run once it has forgotten the record: the settings now are the user's.
            QTRY_VERIFY_WITH_TIMEOUT(!Preferences(preferences).get(Pref::savedDesktopProxy), 10000);
            QCOMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'manual'"));
            QCOMPARE(desktop.gnome(kHttp, QStringLiteral("host")), QStringLiteral("'proxy.corp.example'"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(desktop.gnome(kProxy, kMode), QStringLiteral("'auto'"), 10000);
            QCOMPARE(desktop.gnome(kHttp, QStringLiteral("host")), QStringLiteral("''"));
            QCOMPARE(desktop.gnome(kHttp, QStringLiteral("port")), QStringLiteral("0"));
        }
        QCOMPARE(desktop.tools().callsOf(QStringLiteral("reg")), QList<QStringList>());
        QCOMPARE(desktop.tools().callsOf(QStringLiteral("powershell")), QList<QStringList>());
    }

    void theGuardGivesTheUsersOwnProxyBack_data()
    {
        QTest::addColumn<QString>("usersMode");
        QTest::addColumn<QString>("usersHost");
        QTest::newRow("nothing of the user's own") << QStringLiteral("'none'") << QStringLiteral("''");
        QTest::newRow("a company proxy")
            << QStringLiteral("'manual'") << QStringLiteral("'proxy.corp.example'");
    }
    void theGuardGivesTheUsersOwnProxyBack()
    {
        QFETCH(QString, usersMode);
        QFETCH(QString, usersHost);
        test::FakeDesktop desktop(true, false);
        desktop.setGnome(kProxy, kMode, usersMode);
        desktop.setGnome(kHttp, QStringLiteral("host"), usersHost);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(switchOnAsAClient(file));
        QCOMPARE(desktop.gnome(kHttp, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
        QFile::remove(desktop.tools().recordFile());

        Sleeper client;
        QProcess guard;
        guard.setProcessChannelMode(QProcess::ForwardedChannels);
        guard.start(test::buildtree::torvikExecutable(),
                    {QStringLiteral("--proxy-guard"), QString::number(client.process.processId()), file});
        QVERIFY(guard.waitForStarted());
        QTest::qWait(500);
        QCOMPARE(guard.state(), QProcess::Running); // waiting, without a window
        QVERIFY(desktop.tools().calls().isEmpty());

        ::kill(pid_t(client.process.processId()), SIGKILL);
        QVERIFY(guard.waitForFinished(10000));
        QCOMPARE(guard.exitCode(), 0);
        QCOMPARE(desktop.gnome(kProxy, kMode), usersMode);
        QCOMPARE(desktop.gnome(kHttp, QStringLiteral("host")), usersHost);
        QVERIFY(!Preferences(file).get(Pref::savedDesktopProxy));
    }

    void aGuardEndedFirstDoesNothing()
    {
        test::FakeDesktop desktop(true, false);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(switchOnAsAClient(file));
        QFile::remove(desktop.tools().recordFile());
        Sleeper client;
        QProcess guard;
        guard.start(test::buildtree::torvikExecutable(),
                    {QStringLiteral("--proxy-guard"), QString::number(client.process.processId()), file});
        QVERIFY(guard.waitForStarted());
        guard.kill(); // the client's disconnect
        QVERIFY(guard.waitForFinished(5000));
        ::kill(pid_t(client.process.processId()), SIGKILL);
        QTest::qWait(500);
        QVERIFY(desktop.tools().calls().isEmpty());
        QCOMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'manual'"));
    }
};

QTEST_GUILESS_MAIN(TestProxyGuard)
#include "tst_proxyguard.moc"
