// The desktop's own proxy on Linux, the whole of the system proxy there: GNOME's settings through a fake
// `gsettings` and KDE's through fake `kreadconfig5`/`kwriteconfig5` that keep their values in files.
// Switched on, the desktop points at the core's entrances; every switch-off gives back exactly what was
// there, reads it back and forgets it only once it is in place; only a desktop still of the client's
// making is written, and nothing happens outside a desktop session. The switch-on and switch-off report
// what the desktop came to.

#include "core/preferences.h"
#include "fakedesktop.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/desktopproxysettings.h"
#include "root/approot.h"
#include "tunnel/desktopproxy.h"
#include "tunnel/systemproxy.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

const QString kBase = QStringLiteral("org.gnome.system.proxy");
const QString kHttp = QStringLiteral("org.gnome.system.proxy.http");
const QString kHttps = QStringLiteral("org.gnome.system.proxy.https");
const QString kSocks = QStringLiteral("org.gnome.system.proxy.socks");

// The GNOME values a test looks at, as the desktop holds them.
QStringList gnomeState(const test::FakeDesktop &desktop)
{
    QStringList state;
    for (const auto &[schema, key] : {std::pair{kBase, "mode"},
                                      {kBase, "ignore-hosts"},
                                      {kHttp, "host"},
                                      {kHttp, "port"},
                                      {kHttps, "host"},
                                      {kHttps, "port"},
                                      {kSocks, "host"},
                                      {kSocks, "port"}})
        state.append(desktop.gnome(schema, QLatin1String(key)).value_or(QStringLiteral("<absent>")));
    return state;
}

QStringList kdeState(const test::FakeDesktop &desktop)
{
    QStringList state;
    for (const char *key : {"ProxyType", "httpProxy", "httpsProxy", "socksProxy", "NoProxyFor"})
        state.append(desktop.kde(QLatin1String(key)).value_or(QStringLiteral("<absent>")));
    return state;
}

struct Rig
{
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("preferences.json"))};

    // As the root builds it on this platform: no registry, the desktop's settings.
    std::unique_ptr<SystemProxy> proxy()
    {
        return std::make_unique<SystemProxy>(&preferences, ProxySettingsReader::createForPlatform(),
                                             ProxySettingsWriter::createForPlatform(), QString(),
                                             DesktopProxySettings::createForPlatform());
    }
};

} // namespace

class TestDesktopProxy : public QObject
{
    Q_OBJECT

private slots:
    // The user's own settings (a company proxy on GNOME, nothing on KDE) come back exactly after the
    // core's; the mode is switched on last and off first.
    void switchOnPointsAtTheCoreAndSwitchOffGivesBack()
    {
        test::FakeDesktop desktop;
        desktop.setGnome(kBase, QStringLiteral("mode"), QStringLiteral("'manual'"));
        desktop.setGnome(kHttp, QStringLiteral("host"), QStringLiteral("'proxy.corp.example'"));
        desktop.setGnome(kHttp, QStringLiteral("port"), QStringLiteral("3128"));
        const QStringList usersGnome = gnomeState(desktop);
        const QStringList usersKde = kdeState(desktop);
        Rig rig;
        auto proxy = rig.proxy();
        test::LogCapture log;

        QVERIFY(QCoro::waitFor(proxy->enable()));
        QCOMPARE(gnomeState(desktop),
                 (QStringList{
                     QStringLiteral("'manual'"),
                     QStringLiteral("['localhost', '127.0.0.0/8', '::1', '10.0.0.0/8', '172.16.0.0/12', "
                                    "'192.168.0.0/16', '169.254.0.0/16', 'fe80::/10', '*.local']"),
                     QStringLiteral("'127.0.0.1'"), QStringLiteral("10809"), QStringLiteral("'127.0.0.1'"),
                     QStringLiteral("10809"), QStringLiteral("'127.0.0.1'"), QStringLiteral("10808")}));
        QCOMPARE(desktop.gnomeWrites().last(), kBase + QStringLiteral(" mode"));
        QCOMPARE(
            kdeState(desktop),
            (QStringList{QStringLiteral("1"), QStringLiteral("http://127.0.0.1 10809"),
                         QStringLiteral("http://127.0.0.1 10809"), QStringLiteral("socks://127.0.0.1 10808"),
                         QStringLiteral("localhost,127.0.0.0/8,::1,10.0.0.0/8,172.16.0.0/"
                                        "12,192.168.0.0/16,169.254.0.0/16,fe80::/10,.local")}));
        QCOMPARE(desktop.tools().callsOf(QStringLiteral("dbus-send")).size(), 1);
        QVERIFY(log.lines().contains(QStringLiteral("桌面代理已开启: 127.0.0.1:10809")));
        QVERIFY(proxy->rememberedDesktop().has_value());

        // A second switch-on (a reconnect) keeps what the first one remembered.
        QVERIFY(QCoro::waitFor(proxy->enable()));
        QFile::remove(desktop.tools().recordFile());
        QVERIFY(QCoro::waitFor(proxy->disable()));
        QCOMPARE(gnomeState(desktop), usersGnome);
        QCOMPARE(kdeState(desktop), usersKde);
        QCOMPARE(desktop.gnomeWrites().first(), kBase + QStringLiteral(" mode"));
        QVERIFY(!proxy->rememberedDesktop());
        QVERIFY(!rig.preferences.get(Pref::savedDesktopProxy));
        QVERIFY(log.lines().contains(QStringLiteral("桌面代理已关闭，已恢复用户原有的代理设置")));
    }

    // What the start-up, the teardown and the guard do without waiting: remembered settings are
    // written back even by another process, but only over a desktop still pointing at the core; a
    // desktop pointing at the core with nothing remembered is reported and left as it is, and a proxy
    // of the user's own is never touched.
    void blockingSwitchOffs_data()
    {
        QTest::addColumn<bool>("crashedWhileOn");
        QTest::addColumn<bool>("rememberedLost");
        QTest::addColumn<bool>("usersOwnSince");
        QTest::addColumn<QString>("usersMode");
        QTest::addColumn<bool>("givenBack"); // else nothing written
        QTest::addColumn<QString>("logged");
        QTest::newRow("a crash while on: the user's settings back")
            << true << false << false << "'auto'" << true
            << QStringLiteral("桌面代理已关闭，已恢复用户原有的代理设置");
        QTest::newRow("a crash, the record lost: reported, left as it is")
            << true << true << false << "'auto'" << false
            << QStringLiteral("桌面代理指向本客户端，但没有记录用户原有的设置，未作改动: gnome");
        QTest::newRow("a crash, then the user's own proxy set: theirs kept")
            << true << false << true << "'auto'" << false
            << QStringLiteral("桌面代理已不指向本客户端，未作改动: gnome");
        QTest::newRow("the user's own manual proxy: untouched")
            << false << false << false << "'manual'" << false << QString();
    }
    void blockingSwitchOffs()
    {
        QFETCH(bool, crashedWhileOn);
        QFETCH(bool, rememberedLost);
        QFETCH(bool, usersOwnSince);
        QFETCH(QString, usersMode);
        QFETCH(bool, givenBack);
        QFETCH(QString, logged);
        test::FakeDesktop desktop(true, false);
        desktop.setGnome(kBase, QStringLiteral("mode"), usersMode);
        const QStringList users = gnomeState(desktop);
        Rig rig;
        if (crashedWhileOn) {
            auto dying = rig.proxy();
            QCoro::waitFor(dying->enable());
            QCOMPARE(desktop.gnome(kBase, QStringLiteral("mode")), QStringLiteral("'manual'"));
            if (rememberedLost)
                rig.preferences.remove(Pref::savedDesktopProxy);
        }                    // dies without a switch-off
        if (usersOwnSince) { // the user points the desktop at a proxy of their own
            desktop.setGnome(kHttp, QStringLiteral("host"), QStringLiteral("'proxy.corp.example'"));
            desktop.setGnome(kHttp, QStringLiteral("port"), QStringLiteral("3128"));
        }
        const QStringList before = gnomeState(desktop);

        QFile::remove(desktop.tools().recordFile());
        Preferences again(rig.preferences.filePath()); // as the next start or the guard reads it
        SystemProxy proxy(&again, nullptr, nullptr, QString(), DesktopProxySettings::createForPlatform());
        test::LogCapture log;
        proxy.switchOffBlocking();
        if (givenBack) {
            QCOMPARE(gnomeState(desktop), users);
        } else {
            QVERIFY(desktop.gnomeWrites().isEmpty());
            QCOMPARE(gnomeState(desktop), before);
        }
        if (!logged.isEmpty())
            QVERIFY2(log.lines().contains(logged), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(!Preferences(rig.preferences.filePath()).get(Pref::savedDesktopProxy));
    }

    // A write-back the desktop accepts but does not store (gsettings without a session bus exits 0) or
    // stores only in part is read back and kept remembered: a reconnect does not take the half-restored
    // mixture for the user's values, and the next switch-off gives back exactly what was there.
    void aWriteBackThatDidNotLandIsTriedAgain_data()
    {
        QTest::addColumn<QString>("lostKeys");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("no session bus, then the next start") << "*" << 0 << false;
        QTest::newRow("the hosts not stored, then a reconnect") << "host" << 0 << true;
    }
    void aWriteBackThatDidNotLandIsTriedAgain()
    {
        QFETCH(QString, lostKeys);
        QFETCH(int, exitCode);
        QFETCH(bool, reconnect);
        test::FakeDesktop desktop(true, false);
        desktop.setGnome(kBase, QStringLiteral("mode"), QStringLiteral("'auto'"));
        const QStringList users = gnomeState(desktop);
        Rig rig;
        {
            auto proxy = rig.proxy();
            QCoro::waitFor(proxy->enable());
            desktop.loseGnomeWrites(lostKeys, exitCode);
            test::LogCapture log;
            QVERIFY(!QCoro::waitFor(proxy->disable()));
            QVERIFY(gnomeState(desktop) != users);
            QVERIFY(log.lines().contains(QStringLiteral("关闭桌面代理失败")));
            QVERIFY(proxy->rememberedDesktop().has_value());
            desktop.loseGnomeWrites({});
            if (reconnect) {
                QCoro::waitFor(proxy->enable());
                QCoro::waitFor(proxy->disable());
                QCOMPARE(gnomeState(desktop), users);
            }
        }
        if (!reconnect) {
            Preferences again(rig.preferences.filePath());
            SystemProxy(&again, nullptr, nullptr, QString(), DesktopProxySettings::createForPlatform())
                .switchOffBlocking();
            QCOMPARE(gnomeState(desktop), users);
        }
        QVERIFY(!Preferences(rig.preferences.filePath()).get(Pref::savedDesktopProxy));
    }

    // A switch-on the desktop does not store is read back and reported, not announced as done.
    void aSwitchOnThatDidNotLandIsReported()
    {
        test::FakeDesktop desktop(true, false);
        desktop.loseGnomeWrites(QStringLiteral("*"));
        Rig rig;
        auto proxy = rig.proxy();
        test::LogCapture log;
        QVERIFY(!QCoro::waitFor(proxy->enable()));
        QVERIFY(log.lines().contains(QStringLiteral("设置桌面代理失败")));
        QVERIFY(!log.lines().contains(QStringLiteral("桌面代理已开启: 127.0.0.1:10809")));
    }

    // Without a desktop session, or without the proxy schemas, nothing of the desktop is written.
    void nothingWithoutADesktop()
    {
        {
            test::FakeDesktop desktop;
            qputenv("XDG_CURRENT_DESKTOP", "");
            QVERIFY(!DesktopProxySettings::createForPlatform());
        }
        test::FakeDesktop desktop(true, false);
        QFile::remove(desktop.tools().folder() +
                      QStringLiteral("/gsettings-state/org.gnome.system.proxy mode"));
        Rig rig;
        auto proxy = rig.proxy();
        QVERIFY(QCoro::waitFor(proxy->enable()));
        QVERIFY(QCoro::waitFor(proxy->disable()));
        QVERIFY(desktop.gnomeWrites().isEmpty());
        QVERIFY(!proxy->rememberedDesktop());
        QVERIFY(!proxy->isGuarded());
    }

    // The system proxy the root builds here has no registry (there is no `reg` on PATH): a switch-on
    // and a switch-off report what the desktop came to, and succeed where there is nothing to switch.
    void theRootsProxyReportsTheDesktopsOutcome_data()
    {
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("lost"); // which switch the desktop does not store
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("off");
        QTest::newRow("outside a desktop session") << false << QString() << true << true;
        QTest::newRow("a GNOME session") << true << QString() << true << true;
        QTest::newRow("the switch-on not stored") << true << QStringLiteral("on") << false << true;
        QTest::newRow("the write-back refused") << true << QStringLiteral("off") << true << false;
    }
    void theRootsProxyReportsTheDesktopsOutcome()
    {
        QFETCH(bool, session);
        QFETCH(QString, lost);
        QFETCH(bool, on);
        QFETCH(bool, off);
        test::FakeDesktop desktop(true, false);
        if (!session)
            qputenv("XDG_CURRENT_DESKTOP", "");
        QTemporaryDir dir;
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        AppRoot root(std::move(config));
        SystemProxy &proxy = root.systemProxy();

        if (lost == QLatin1String("on"))
            desktop.loseGnomeWrites(QStringLiteral("*"));
        QCOMPARE(QCoro::waitFor(proxy.enable()), on);
        QCOMPARE(desktop.gnome(kBase, QStringLiteral("mode")),
                 session && on ? QStringLiteral("'manual'") : QStringLiteral("'none'"));
        if (lost == QLatin1String("off"))
            desktop.loseGnomeWrites(QStringLiteral("*"), 1);
        QCOMPARE(QCoro::waitFor(proxy.disable()), off);
        QCOMPARE(desktop.gnome(kBase, QStringLiteral("mode")),
                 off ? QStringLiteral("'none'") : QStringLiteral("'manual'"));
        if (!session)
            QVERIFY(desktop.tools().calls().isEmpty());
    }

    // A desktop that refuses a write keeps what was remembered, so the next switch-off tries again.
    void aRefusedWriteBackIsTriedAgain()
    {
        test::FakeDesktop desktop(true, false);
        Rig rig;
        auto proxy = rig.proxy();
        QCoro::waitFor(proxy->enable());
        desktop.loseGnomeWrites(QStringLiteral("*"), 1);
        test::LogCapture log;
        QVERIFY(!QCoro::waitFor(proxy->disable()));
        QVERIFY(log.lines().contains(QStringLiteral("关闭桌面代理失败")));
        QVERIFY(proxy->rememberedDesktop().has_value());
    }
};

QTEST_GUILESS_MAIN(TestDesktopProxy)
#include "tst_desktopproxy.moc"
