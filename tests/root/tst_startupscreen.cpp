// The start-up screen: its texts as drawn by the real QML, and its landing decision.

#include "account/authprovider.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "faketools.h"
#include "hostwindow.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "quickitems.h"
#include "root/approot.h"
#include "root/entrysequence.h"
#include "root/startupcontroller.h"

#include <QCoroTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// A protected store that answers only after a delay, like a slow keyring.
class SlowProtectedStore final : public ProtectedStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        // Longer than the 700 ms the slow-state test waits before its first check, and well inside
        // the default five-second limit of `QTRY_COMPARE` that follows.
        co_await QCoro::sleepFor(1200ms);
        co_return std::nullopt;
    }
    QCoro::Task<bool> write(QString, QString) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

} // namespace

// Checks the start-up screen twice over: once as real QML in a shown window, and otherwise through
// a bare `StartupController` whose navigation requests are spied on. Each test gets its root from
// `makeRoot`, which writes the saved flags first, and the controller is given that root before
// `start()`. The decision comes later from the event loop, so the tests wait for it instead of
// reading it straight after the call.
class TestStartupScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned by the fixture so that the reference `makeRoot` returns stays valid for the whole
    // test; the next `makeRoot` call replaces it.
    std::unique_ptr<AppRoot> m_root;

    // An empty optional leaves its key out of the file, which is a different case from a stored
    // false. The flags are written before the root is built on the same path.
    AppRoot &makeRoot(std::optional<bool> firstLaunch, std::optional<bool> authenticated,
                      std::unique_ptr<ProtectedStore> store = std::make_unique<test::MemoryProtectedStore>())
    {
        // One file per test function and data row, so flags cannot leak between rows. The row's
        // tag lands after the extension, as in `preferences-landsAccordingToSavedFlags.jsonsaved
        // login`; without a row it adds nothing.
        const QString path =
            m_dir.filePath(QStringLiteral("preferences-%1.json").arg(QTest::currentTestFunction()) +
                           QString::fromLatin1(QTest::currentDataTag()));
        QFile::remove(path);
        Preferences prefs(path);
        if (firstLaunch)
            prefs.setBool(QStringLiteral("isFirstLaunch"), *firstLaunch);
        if (authenticated)
            prefs.setBool(QStringLiteral("isAuthenticated"), *authenticated);
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = path;
        config.protectedStore = std::move(store);
        m_root = std::make_unique<AppRoot>(std::move(config));
        return *m_root;
    }

private slots:
    // Qt Test calls this after each test function and each data row. The test's own window and
    // controller are locals and are gone by then, so the root outlives them.
    void cleanup() { m_root.reset(); }

    void drawsBrandSpinnerAndStatus()
    {
        test::FakeTools tools;
        AppRoot &root = makeRoot(true, std::nullopt);
        HostWindow window;
        QVERIFY(window.start(root));
        QQuickView &view = *window.view();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.frameGeometry().size(), QSize(1280, 720)); // the outer window, frame included

        auto *screen = test::findItem(view.rootObject(), QStringLiteral("StartupScreen"));
        QVERIFY(screen);
        auto *name = test::findItem(screen, QStringLiteral("appName"));
        auto *status = test::findItem(screen, QStringLiteral("statusText"));
        auto *spinner = test::findItem(screen, QStringLiteral("startupSpinner"));
        QVERIFY(name && status && spinner);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Velmora加速器"));
        QVERIFY(name->property("font").value<QFont>().bold());
        QCOMPARE(status->property("text").toString(), QStringLiteral("正在初始化..."));
        QVERIFY(spinner->property("running").toBool());
        QVERIFY(spinner->isVisible());

        const QImage picture = view.grabWindow();
        QVERIFY(!picture.isNull());
        // The background is the dark theme, never white.
        QCOMPARE(picture.pixelColor(5, 5), QColor(QStringLiteral("#0B1020")));
        // The picture is saved only when the variable names a folder; an ordinary run writes
        // nothing.
        if (const QByteArray out = qgetenv("VELMORA_SCREENSHOT_DIR"); !out.isEmpty())
            picture.save(QString::fromLocal8Bit(out) + QStringLiteral("/startup-screen.png"));

        // A first launch says so while it registers.
        QTRY_COMPARE(status->property("text").toString(), QStringLiteral("正在注册..."));
    }

    void landsAccordingToSavedFlags_data()
    {
        // Both rows run with `isFirstLaunch` stored as false, so the login flag alone picks the
        // destination.
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<Navigator::Screen>("destination");
        QTest::newRow("saved login") << true << Navigator::Screen::AccelerateHomeScreen;
        QTest::newRow("no saved login") << false << Navigator::Screen::LoginScreen;
    }

    void landsAccordingToSavedFlags()
    {
        QFETCH(bool, authenticated);
        QFETCH(Navigator::Screen, destination);
        AppRoot &root = makeRoot(false, authenticated);
        // Connected before `start()` so that no request is missed. Each entry holds the signal's
        // arguments: the operation at 0, the screen at 1.
        QSignalSpy requests(root.navigator(), &Navigator::requested);
        StartupController controller;
        controller.setRoot(&root);
        controller.start();
        QTRY_COMPARE(requests.size(), 1);
        QCOMPARE(requests.first().at(0).value<Navigator::Operation>(), Navigator::Operation::Replace);
        QCOMPARE(requests.first().at(1).value<Navigator::Screen>(), destination);
        // Replace swaps the start-up screen out instead of stacking on it, so the depth stays 1.
        QCOMPARE(root.navigator()->depth(), 1);
        QCOMPARE(controller.statusText(), QStringLiteral("正在初始化..."));
        QTest::qWait(100);
        QCOMPARE(requests.size(), 1); // exactly one destination
    }

    void slowSavedStateStillDecidesOnSavedFlags()
    {
        AppRoot &root = makeRoot(false, true, std::make_unique<SlowProtectedStore>());
        QSignalSpy requests(root.navigator(), &Navigator::requested);
        StartupController controller;
        controller.setRoot(&root);
        controller.start();
        QTest::qWait(700); // past the 500 ms, the saved state is still loading
        QCOMPARE(requests.size(), 0);
        QTRY_COMPARE(requests.size(), 1);
        // The store returned nothing, so the home screen can only come from the saved
        // `isAuthenticated` flag.
        QCOMPARE(requests.first().at(1).value<Navigator::Screen>(), Navigator::Screen::AccelerateHomeScreen);
        QCOMPARE(controller.statusText(), QStringLiteral("正在初始化..."));
    }

    void firstLaunchWithoutRegistrationLandsOnLogin()
    {
        // With neither flag saved the launch counts as a first one: the status moves to the
        // registering text, a single change, and the landing is still the login screen.
        AppRoot &root = makeRoot(std::nullopt, std::nullopt);
        StartupController controller;
        controller.setRoot(&root);
        QSignalSpy status(&controller, &StartupController::statusTextChanged);
        controller.start();
        QTRY_COMPARE(root.navigator()->current(), Navigator::Screen::LoginScreen);
        QCOMPARE(status.size(), 1);
        QCOMPARE(controller.statusText(), QStringLiteral("正在注册..."));
    }

    void screenGoneBeforeTheDecisionNavigatesNowhere()
    {
        AppRoot &root = makeRoot(false, true);
        QSignalSpy requests(root.navigator(), &Navigator::requested);
        // On the heap so that it can be destroyed mid-wait: deleted after 100 ms, then watched for
        // another 700 ms, well past the 500 ms mark. The root and its navigator stay alive, so a
        // late request would still be recorded.
        auto *controller = new StartupController;
        controller->setRoot(&root);
        controller->start();
        QTest::qWait(100);
        delete controller;
        QTest::qWait(700);
        QCOMPARE(requests.size(), 0);
    }
};

QTEST_MAIN(TestStartupScreen)
#include "tst_startupscreen.moc"
