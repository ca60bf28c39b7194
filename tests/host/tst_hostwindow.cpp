// The host window: 1280 x 720 at (10, 10) with the product's title, and the proxy switched off when
// the window goes away, before its engine is destroyed.

#include "core/approot.h"
#include "faketools.h"
#include "hostwindow.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"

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
};

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
