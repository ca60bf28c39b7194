// The host window: 1280 x 720 at (10, 10) with the product's title, and the proxy switched off when
// the window goes away, before its engine is destroyed.

#include "core/approot.h"
#include "faketools.h"
#include "fixedproxysettings.h"
#include "hostwindow.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "tunnel/systemproxy.h"

#include <QCoroTask>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class TestHostWindow : public QObject
{
    Q_OBJECT

    // A root that reaches no backend, with its preferences in `dir` and secrets in memory.
    static AppRootConfig offlineConfig(const QTemporaryDir &dir)
    {
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        return config;
    }

private slots:
    void opensTheSingleWindow()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        HostWindow window;
        QVERIFY(window.start(root));
        QCOMPARE(window.view()->title(), QStringLiteral("Velmora加速器"));
        QCOMPARE(window.view()->geometry(), QRect(10, 10, 1280, 720));
        QVERIFY(window.view()->isVisible());
    }

    // Started by the autostart entry ("--minimized"): the window starts minimised, and a second start
    // of the client brings it back.
    void startsMinimisedWhenAsked()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        HostWindow window;
        window.setStartMinimized(true);
        QVERIFY(window.start(root));
        QVERIFY(window.view()->windowStates() & Qt::WindowMinimized);
        window.bringToFront();
        QVERIFY(!(window.view()->windowStates() & Qt::WindowMinimized));
        QVERIFY(window.view()->isVisible());
    }

    // Run a second time by CTest with QT_SCALE_FACTOR=1.5, as a 150 % monitor: the window keeps its
    // logical geometry and its frame has 1920 x 1080 pixels.
    void frameFollowsTheMonitorScale()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        HostWindow window;
        QVERIFY(window.start(root));
        const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        QCOMPARE(window.view()->devicePixelRatio(), scale);
        QCOMPARE(window.view()->geometry(), QRect(10, 10, 1280, 720));
        QCOMPARE(window.view()->grabWindow().size(), QSize(qRound(1280 * scale), qRound(720 * scale)));
    }

    void teardownSwitchesProxyOffBeforeTheEngineGoes()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        auto window = std::make_unique<HostWindow>();
        QVERIFY(window->start(root));
        const qsizetype atStart = tools.callsOf(QStringLiteral("reg")).size(); // the entry's own switch-off

        qsizetype callsWhenEngineWent = -1;
        QObject::connect(window->view()->engine(), &QObject::destroyed,
                         [&] { callsWhenEngineWent = tools.callsOf(QStringLiteral("reg")).size(); });
        window.reset();

        const QList<QStringList> reg = tools.callsOf(QStringLiteral("reg"));
        QCOMPARE(reg.size(), atStart + 1);
        QCOMPARE(callsWhenEngineWent, atStart + 1);
        QCOMPARE(reg.last(), test::FakeTools::proxyOffArguments());
    }

    // Connected over the user's own company proxy, then the window closes: the teardown writes the
    // user's values back instead of only switching the proxy off, and forgets them.
    void teardownGivesTheUsersOwnProxyBack()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRootConfig config = offlineConfig(dir);
        config.proxySettings =
            std::make_shared<test::FixedProxySettings>(test::FixedProxySettings::companyProxy());
        AppRoot root(std::move(config));
        auto window = std::make_unique<HostWindow>();
        QVERIFY(window->start(root));
        QVERIFY(QCoro::waitFor(root.systemProxy().enable()));
        QFile::remove(tools.recordFile());

        window.reset();

        const QString key =
            QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
        const auto add = [&key](const char *name, const char *type, const char *data) {
            return QStringList{QStringLiteral("add"), key,
                               QStringLiteral("/v"),  QLatin1String(name),
                               QStringLiteral("/t"),  QLatin1String(type),
                               QStringLiteral("/d"),  QString::fromUtf8(data),
                               QStringLiteral("/f")};
        };
        QCOMPARE(tools.callsOf(QStringLiteral("reg")),
                 (QList<QStringList>{add("ProxyEnable", "REG_DWORD", "1"),
                                     add("ProxyServer", "REG_SZ", "proxy.corp.example:8080"),
                                     add("ProxyOverride", "REG_SZ", "*.corp.example;<local>")}));
        QVERIFY(!root.systemProxy().remembered());
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
