// The web page's logic on a real root, with the test standing in for the page's browser view (it
// reports "ready" and "load ended" as the QML does): what is loaded in each mode, the spinner until the
// load has ended, the customer-service file in the user's private folder, and a page closed before its
// view was ready.

#include "core/navigator.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/customerservicefile.h"
#include "root/approot.h"
#include "screens/web/customerservicepage.h"
#include "screens/web/webpage.h"
#include "screens/web/webpagecontroller.h"
#include "screens/web/webviewcontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using Screen = Navigator::Screen;

namespace {

// Permission bits of a path, as the system holds them.
int modeOf(const QString &path)
{
    struct stat status
    {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

} // namespace

class TestWebPageController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_runtime; // the per-user runtime folder of this test
    std::unique_ptr<AppRoot> m_root;
    QList<QPointer<WebViewController>> m_views; // of every page opened by the test

    // A page as the navigator opens it: pushed, then started with its arguments.
    std::unique_ptr<WebPageController> open(const QVariantMap &arguments)
    {
        m_root->navigator()->push(Screen::WebPageScreen, arguments);
        auto page = std::make_unique<WebPageController>();
        page->setRoot(m_root.get());
        page->setAddress(arguments.value(QStringLiteral("address")).toString());
        page->setLocalAsset(arguments.value(QStringLiteral("localAsset")).toBool());
        page->setParameters(arguments.value(QStringLiteral("parameters")));
        page->start();
        m_views.append(page->view());
        return page;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_runtime = m_dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(m_runtime));
        QVERIFY(QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    }

    void init()
    {
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.settings.customerServiceBaseUrl = QStringLiteral("https://chat.example");
        config.settings.customerServiceWebsiteToken = QStringLiteral("website-token-1");
        config.preferencesPath = m_dir.filePath(QStringLiteral("preferences.json"));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        m_root = std::make_unique<AppRoot>(std::move(config));
        QDir(m_runtime + QStringLiteral("/velmora")).removeRecursively();
    }

    void cleanup()
    {
        // Every page is gone by now; so are their view controllers, whatever step they were waiting in.
        QTRY_VERIFY(
            std::none_of(m_views.cbegin(), m_views.cend(), [](const auto &view) { return bool(view); }));
        m_views.clear();
        m_root.reset();
    }

    void remotePageLoadsTheMergedAddressThenShowsIt()
    {
        auto page = open(WebPage::arguments(QStringLiteral("https://site.example/terms.html?a=1"),
                                            QStringLiteral("服务条款"), false, {{"b", "2"}}));
        WebViewController *view = page->view();
        QVERIFY(view);
        QVERIFY(view->isActive());
        QVERIFY(page->isLoading());
        QVERIFY(!page->isReady());
        QSignalSpy asked(view, &WebViewController::urlChanged);

        view->reportReady();
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(view->url(), QUrl(QStringLiteral("https://site.example/terms.html?a=1&b=2")));
        QTest::qWait(50); // the load has not ended: the spinner stays
        QVERIFY(page->isLoading());
        QVERIFY(!page->isReady());

        QSignalSpy state(page.get(), &WebPageController::stateChanged);
        view->reportLoadEnded();
        QTRY_VERIFY(page->isReady());
        QVERIFY(!page->isLoading());
        QCOMPARE(state.size(), 1);

        // Later navigation inside the page changes nothing on the screen.
        view->reportLoadEnded();
        QCOMPARE(state.size(), 1);
        QCOMPARE(asked.size(), 1);
    }

    void customerServiceWritesThePrivateFileAndLoadsIt()
    {
        const WebPageParameters parameters{{"app_version", "1.1.0 (110)"}, {"platform", "windows"}};
        auto page = open(WebPage::arguments(WebPage::customerServiceAsset(), QStringLiteral("在线客服"), true,
                                            parameters));
        WebViewController *view = page->view();
        QVERIFY(view);
        QVERIFY(!QFile::exists(m_runtime + QStringLiteral("/velmora"))); // nothing before the view is ready
        view->reportReady();
        QTRY_VERIFY(!view->url().isEmpty());

        const QString folder = m_runtime + QStringLiteral("/velmora");
        const QString path = folder + QStringLiteral("/chatwoot_customer.html");
        QCOMPARE(view->url(), QUrl::fromLocalFile(path));
        QCOMPARE(view->url().toString(), QStringLiteral("file://") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 CustomerServicePage::build(WebPage::customerServiceAsset(), parameters, m_root->settings()));
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(QFileInfo(folder).ownerId(), ::geteuid());

        view->reportLoadEnded();
        QTRY_VERIFY(page->isReady());
    }

    void eachOpeningRewritesTheFile()
    {
        const QString folder = m_runtime + QStringLiteral("/velmora");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755))); // rwxr-xr-x
        QFile earlier(CustomerServiceFile::pathIn(folder));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(200000, 'x'));
        earlier.close();

        auto page = open(WebPage::arguments(QStringLiteral("assets/no-such-page.html"),
                                            QStringLiteral("在线客服"), true, {{"platform", "windows"}}));
        page->view()->reportReady();
        QTRY_VERIFY(!page->view()->url().isEmpty());
        QFile file(CustomerServiceFile::pathIn(folder));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), CustomerServicePage::failurePage());
        // A folder other users could enter is closed to them again.
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(file.fileName()), 0600);
    }

    void unusableFolderLeavesTheSpinner()
    {
        // The private folder's name is taken by a link elsewhere: nothing is written through it.
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, m_runtime + QStringLiteral("/velmora")));
        QCOMPARE(CustomerServiceFile::privateFolder(), QString());

        auto page =
            open(WebPage::arguments(WebPage::customerServiceAsset(), QStringLiteral("在线客服"), true));
        QSignalSpy asked(page->view(), &WebViewController::urlChanged);
        page->view()->reportReady();
        QTest::qWait(100);
        QCOMPARE(asked.size(), 0);
        QVERIFY(page->isLoading());
        QVERIFY(QDir(elsewhere).isEmpty());
        QFile::remove(m_runtime + QStringLiteral("/velmora"));
    }

    void closedBeforeTheViewIsReadyLoadsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("popped") << QStringLiteral("pop");
        QTest::newRow("replaced") << QStringLiteral("replace");
        QTest::newRow("reset away") << QStringLiteral("reset");
        QTest::newRow("destroyed") << QStringLiteral("destroy");
    }

    void closedBeforeTheViewIsReadyLoadsNothing()
    {
        QFETCH(QString, how);
        m_root->navigator()->push(Screen::SettingsScreen);
        auto page = open(WebPage::arguments(WebPage::customerServiceAsset(), QStringLiteral("在线客服"), true,
                                            {{"platform", "windows"}}));
        QPointer<WebViewController> view = page->view();
        QVERIFY(view);
        QSignalSpy asked(view.data(), &WebViewController::urlChanged);
        QSignalSpy active(view.data(), &WebViewController::activeChanged);

        if (how == QLatin1String("pop"))
            m_root->navigator()->pop();
        else if (how == QLatin1String("replace"))
            m_root->navigator()->replace(Screen::HomeScreen);
        else if (how == QLatin1String("reset"))
            m_root->navigator()->resetTo(Screen::LoginScreen);
        else
            page.reset(); // discarded: the view controller is disposed
        if (page)
            QVERIFY(page->isClosed());

        if (view)
            view->reportReady(); // the view finishes its initialisation after all
        QTest::qWait(50);
        QCOMPARE(asked.size(), 0);
        QVERIFY(!QFile::exists(m_runtime + QStringLiteral("/velmora/chatwoot_customer.html")));
        if (page) {
            QVERIFY(page->isLoading());
            QVERIFY(!page->isReady());
            page.reset();
        }
        // Discarding the page disposes its view controller, which then goes away.
        QCOMPARE(active.size(), 1);
        QTRY_VERIFY(!view);
    }

    void pushedOverTheOpenPageDoesNotCloseIt()
    {
        auto page = open(WebPage::arguments(QStringLiteral("https://site.example/"), QStringLiteral("t")));
        m_root->navigator()->push(Screen::SettingsScreen);
        m_root->navigator()->pop();
        QVERIFY(!page->isClosed());
        page->view()->reportReady();
        QTRY_COMPARE(page->view()->url(), QUrl(QStringLiteral("https://site.example/")));
    }

    void argumentsAreFixedOnceStarted()
    {
        auto page = open(WebPage::arguments(QStringLiteral("https://site.example/a"), QStringLiteral("t")));
        page->setAddress(QStringLiteral("https://site.example/b"));
        page->setLocalAsset(true);
        page->view()->reportReady();
        QTRY_COMPARE(page->view()->url(), QUrl(QStringLiteral("https://site.example/a")));
    }
};

QTEST_MAIN(TestWebPageController)
#include "tst_webpagecontroller.moc"
