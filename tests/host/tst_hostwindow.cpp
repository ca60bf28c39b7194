// The host window: its outer frame 1280 x 720 at (10, 10) with the product's title, no smaller than the
// size every page is laid out for, shown once its first frame is ready, and the proxy switched off when
// the window goes away, before its engine is destroyed. The offscreen platform draws a frame of 2 on
// each side, so the frame and the client area differ as on a real desktop.

#include "fakeregistry.h"
#include "faketools.h"
#include "fixedproxysettings.h"
#include "hostwindow.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "root/approot.h"
#include "tunnel/systemproxy.h"

#include <QCoroTask>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class TestHostWindow : public QObject
{
    Q_OBJECT

    // A root that reaches no backend, with its preferences in `dir`, secrets in memory and the registry's
    // proxy writer (its `reg` calls reach the fake tools).
    static AppRootConfig offlineConfig(const QTemporaryDir &dir)
    {
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
        return config;
    }

private slots:
    // The frame (title bar and borders) starts at (10, 10) and the whole window is 1280 x 720: the
    // client area is what the frame's margins leave.
    void opensTheSingleWindowFrameFirst()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        HostWindow window;
        QQuickView &view = *window.view();
        QVERIFY(window.start(root));
        const QMargins margins = view.frameMargins();
        QVERIFY2(!margins.isNull(), "the platform draws no frame: nothing to check");
        QCOMPARE(view.title(), QStringLiteral("Velmora加速器"));
        QCOMPARE(view.framePosition(), QPoint(10, 10));
        QCOMPARE(view.frameGeometry(), QRect(10, 10, 1280, 720));
        QCOMPARE(view.geometry(), QRect(10, 10, 1280, 720).marginsRemoved(margins));
        QVERIFY(view.isVisible());
    }

    // Shown, so it renders, but revealed only once its first frame has been drawn (on Windows it is
    // cloaked until then).
    void revealsTheWindowWithItsFirstFrame()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        HostWindow window;
        int frames = 0;
        bool revealedBeforeAFrame = false;
        QObject::connect(window.view(), &QQuickWindow::frameSwapped, window.view(), [&] {
            if (frames++ == 0)
                revealedBeforeAFrame = window.isRevealed();
        });
        QVERIFY(window.start(root));
        QVERIFY(window.view()->isVisible());
        QVERIFY(!window.isRevealed());
        QTRY_VERIFY(window.isRevealed());
        QVERIFY(frames > 0);
        QVERIFY(!revealedBeforeAFrame);
    }

    // The user may shrink the window down to the size every page is laid out for, not below.
    void theWindowHasAMinimumSize()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        HostWindow window;
        QVERIFY(window.start(root));
        QCOMPARE(window.view()->minimumSize(), HostWindow::kMinimumSize);
        QVERIFY(HostWindow::kMinimumSize.height() <= 540); // a maximised window on a laptop at 125 %

        // A frame smaller than that keeps the minimum client area.
        QWindow small;
        small.setMinimumSize(HostWindow::kMinimumSize);
        HostWindow::placeFrame(small, QRect(0, 0, 400, 300));
        QCOMPARE(small.size(), HostWindow::kMinimumSize);
    }

    // Started by the autostart entry ("--minimized"): the window starts minimised, or only as the
    // notification-area icon where there is one; a second start of the client (or the icon) brings it
    // back.
    void startsMinimisedWhenAsked_data()
    {
        QTest::addColumn<bool>("intoTray");
        QTest::newRow("minimised") << false;
        QTest::newRow("in the tray") << true;
    }
    void startsMinimisedWhenAsked()
    {
        QFETCH(bool, intoTray);
        const auto startAs = intoTray ? HostWindow::StartAs::InTray : HostWindow::StartAs::Minimized;
        test::FakeTools tools;
        QTemporaryDir dir;
        AppRoot root(offlineConfig(dir));
        HostWindow window;
        window.setStartAs(startAs);
        QVERIFY(window.start(root));
        if (startAs == HostWindow::StartAs::InTray)
            QVERIFY(!window.view()->isVisible());
        else
            QVERIFY(window.view()->windowStates() & Qt::WindowMinimized);
        window.bringToFront();
        QVERIFY(!(window.view()->windowStates() & Qt::WindowMinimized));
        QVERIFY(window.view()->isVisible());
        QCOMPARE(window.view()->frameGeometry(), HostWindow::kInitialFrame);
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
        QQuickView &view = *window.view();
        QCOMPARE(view.devicePixelRatio(), scale);
        QCOMPARE(view.frameGeometry(), QRect(10, 10, 1280, 720));
        QCOMPARE(view.grabWindow().size(), view.size() * scale);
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
        test::FakeRegistry registry;
        test::FakeTools &tools = registry.tools();
        registry.set(test::FixedProxySettings::companyProxy());
        QTemporaryDir dir;
        AppRootConfig config = offlineConfig(dir);
        config.proxySettings = registry.reader();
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
        QCOMPARE(registry.values(), test::FixedProxySettings::companyProxy());
        QVERIFY(!root.systemProxy().remembered());
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
