// The web page drawn offscreen through the real shell with the real browser (Qt WebEngine): a remote
// page served on 127.0.0.1 with merged parameters, the customer-service page starting a stand-in chat
// service with the injected values, the failure page, the spinner while a page loads, and a page closed
// before its browser was ready. Pictures of each state go to VELMORA_SCREENSHOT_DIR when it is set.

#include "core/navigator.h"
#include "core/preferences.h"
#include "faketools.h"
#include "logcapture.h"
#include "quickitems.h"
#include "rootrig.h"
#include "screens/web/webpage.h"
#include "screens/web/webpagecontroller.h"
#include "screenshell.h"
#include "webenginesetup.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace std::chrono_literals;
using Screen = Navigator::Screen;

namespace {

// The browser's first start takes a while on a busy machine.
constexpr int kBrowserWait = 60000;

const QByteArray kTermsPage = R"(<!DOCTYPE html><html><head><meta charset="UTF-8"><title>Terms page</title>
<style>body { margin: 0; background: #F4F1E8; color: #222; font: 20px sans-serif; }</style></head>
<body><h1>服务条款</h1><p id="query"></p>
<script>document.getElementById('query').textContent = location.search;</script></body></html>)";

// Stands in for the chat service's loader script: reports what the page started it with, and the
// attributes the page hands to the chat once it is ready.
const QByteArray kChatScript = R"JS((function () {
  var base = '';
  window.$chatwoot = {
    setLocale: function () {},
    toggle: function () {},
    setCustomAttributes: function (attributes) {
      fetch(base + '/attributes', { method: 'POST', mode: 'no-cors', body: JSON.stringify(attributes) });
    }
  };
  window.chatwootSDK = {
    run: function (options) {
      base = options.baseUrl;
      // A script of the chat service tries to read a file beside the page.
      var probe = new XMLHttpRequest();
      var outcome = 'blocked';
      try {
        probe.open('GET', location.href.replace(/[^\/]*$/, 'neighbour.txt'), false);
        probe.send();
        outcome = 'read: ' + probe.responseText;
      } catch (error) {}
      fetch(base + '/probe', { method: 'POST', mode: 'no-cors', body: outcome });
      fetch(base + '/started', { method: 'POST', mode: 'no-cors',
        body: JSON.stringify({ token: options.websiteToken, params: window._chatwootQueryParams }) });
      window.dispatchEvent(new Event('chatwoot:ready'));
    }
  };
})();
)JS";

// Asks for two new windows as soon as it loads: another program's scheme, then a web page.
const QByteArray kOpenerPage =
    R"(<!DOCTYPE html><html><head><meta charset="UTF-8"><title>Opener</title></head>
<body><script>window.open('search-ms:query=setup'); window.open('/site/terms.html?from=opener');</script></body></html>)";

} // namespace

class TestWebPageScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LogCapture> m_log; // quiet unless VELMORA_TEST_SHOW_LOG is set
    std::unique_ptr<test::FakeTools> m_tools;
    std::unique_ptr<test::RootRig> m_rig;
    std::unique_ptr<test::ScreenShell> m_shell;

    const QString m_runtime = runtimeFolder().path();

    static QTemporaryDir &runtimeFolder()
    {
        static QTemporaryDir folder;
        return folder;
    }
    QQuickView &view() { return *m_shell->view(); }
    Navigator &navigator() { return *m_rig->navigator(); }

    // Opens the web page over the sign-in page the client lands on; the page once its push has settled.
    QQuickItem *openPage(const QVariantMap &arguments)
    {
        navigator().push(Screen::WebPageScreen, arguments);
        QQuickItem *page = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            page = test::findItem(view().rootObject(), QStringLiteral("WebPageScreen"));
            QQuickItem *stack = test::findItem(view().rootObject(), QStringLiteral("pageStack"));
            return page && !stack->property("busy").toBool();
        });
        return shown ? page : nullptr;
    }
    static WebPageController *controllerOf(QQuickItem *page)
    {
        return page ? page->findChild<WebPageController *>() : nullptr;
    }
    static QQuickItem *part(QQuickItem *page, const char *name)
    {
        return test::findItem(page, QString::fromLatin1(name));
    }
    // The colour at the middle of the page's body, below the title bar.
    QColor bodyColour(QQuickItem *page, const QImage &image)
    {
        QQuickItem *body = part(page, "webPageBody");
        const QPointF at = body->mapToScene(QPointF(body->width() * 0.25, body->height() * 0.75));
        return image.pixelColor(at.toPoint());
    }
    QList<QByteArray> bodiesOf(const QString &path) const
    {
        QList<QByteArray> bodies;
        for (const test::RecordedRequest &request : m_rig->backend.requests()) {
            if (request.path == path)
                bodies.append(request.body);
        }
        return bodies;
    }
    void closeWithBack(QQuickItem *page)
    {
        m_shell->click(part(page, "backButton"));
        QTRY_COMPARE(navigator().stack(), QList<Screen>{Screen::LoginScreen});
        QTRY_VERIFY(!test::findItem(view().rootObject(), QStringLiteral("WebPageScreen")));
    }

public:
    // Before the application object, as in torvik's main().
    static void initMain()
    {
        prepareWebEngine();
        // The customer-service file goes to the per-user runtime folder; this run has its own.
        QFile::setPermissions(runtimeFolder().path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder().path()));
    }

private slots:
    void init()
    {
        m_log = std::make_unique<test::LogCapture>();
        m_tools = std::make_unique<test::FakeTools>();
        m_rig = std::make_unique<test::RootRig>(
            [](Preferences &saved) {
                saved.setBool(QStringLiteral("isFirstLaunch"), false);
                saved.setBool(QStringLiteral("isAuthenticated"), false);
            },
            [](AppRootConfig &config) {
                // The backend serves the pages and the chat service; the API itself stays offline.
                config.settings.customerServiceBaseUrl =
                    config.settings.apiDefaultDomain + QStringLiteral("/chat/");
                config.settings.customerServiceWebsiteToken = QStringLiteral("website-token-7");
                config.settings.apiDefaultDomain = test::TestBackend::closedBaseUrl();
            });
        test::TestBackend &backend = m_rig->backend;
        backend.setReply(QStringLiteral("/site/terms.html"),
                         test::ScriptedReply::raw(200, kTermsPage, "text/html; charset=utf-8"));
        backend.setReply(QStringLiteral("/chat/packs/js/sdk.js"),
                         test::ScriptedReply::raw(200, kChatScript, "application/javascript"));
        backend.setReply(QStringLiteral("/site/opener.html"),
                         test::ScriptedReply::raw(200, kOpenerPage, "text/html; charset=utf-8"));
        backend.setReply(QStringLiteral("/site/slow.html"),
                         test::ScriptedReply::raw(200, kTermsPage, "text/html").after(10min));

        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root, Screen::LoginScreen);
        QVERIFY(m_shell->start());
    }

    void cleanup()
    {
        m_shell.reset();
        m_rig.reset();
        m_tools.reset();
        m_log.reset();
    }

    void remotePageWithMergedQuery()
    {
        const QString address = m_rig->backend.baseUrl() + QStringLiteral("/site/terms.html?a=1");
        QQuickItem *page =
            openPage(WebPage::arguments(address, QStringLiteral("服务条款"), false, {{"b", "2"}}));
        QVERIFY(page);
        WebPageController *controller = controllerOf(page);
        QVERIFY(controller);
        QCOMPARE(part(page, "pageTitle")->property("text").toString(), QStringLiteral("服务条款"));
        QCOMPARE(part(page, "pageTitle")->property("color").value<QColor>(), QColor(Qt::white));

        QTRY_VERIFY_WITH_TIMEOUT(controller->isReady(), kBrowserWait);
        QVERIFY(!part(page, "webPageSpinner")->isVisible());
        QQuickItem *browser = part(page, "webView");
        QVERIFY(browser && browser->isVisible());
        QCOMPARE(browser->property("url").toUrl(), QUrl(address + QStringLiteral("&b=2")));
        QTRY_COMPARE(browser->property("title").toString(), QStringLiteral("Terms page"));
        QCOMPARE(bodiesOf(QStringLiteral("/site/terms.html")).size(), 1);

        // The page's own colours are drawn under the title bar, which keeps the page's dark colour.
        QTRY_COMPARE(bodyColour(page, m_shell->snapshot(QStringLiteral("web-page-remote"))),
                     QColor(QStringLiteral("#F4F1E8")));
        QCOMPARE(m_shell->snapshot(QStringLiteral("web-page-remote")).pixelColor(640, 4),
                 QColor(QStringLiteral("#0A0E21")));
        closeWithBack(page);
    }

    // A page cannot hand an address to another program of the system, and a web page it opens in a
    // new window shows in this view.
    void newWindowsStayInTheViewAndUnknownSchemesGoNowhere()
    {
        QQuickItem *page = openPage(WebPage::arguments(
            m_rig->backend.baseUrl() + QStringLiteral("/site/opener.html"), QStringLiteral("活动")));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(controllerOf(page)->isReady(), kBrowserWait);
        QQuickItem *browser = part(page, "webView");
        const QObject *settings = browser->property("settings").value<QObject *>();
        QVERIFY(settings);
        QCOMPARE(settings->property("unknownUrlSchemePolicy").toInt(), 1); // DisallowUnknownUrlSchemes

        QTRY_COMPARE_WITH_TIMEOUT(
            browser->property("url").toUrl(),
            QUrl(m_rig->backend.baseUrl() + QStringLiteral("/site/terms.html?from=opener")), kBrowserWait);
        QTRY_COMPARE(browser->property("title").toString(), QStringLiteral("Terms page"));
        QCOMPARE(bodiesOf(QStringLiteral("/site/terms.html")).size(), 1);
        QVERIFY(m_rig->launcher->opened.isEmpty());
        closeWithBack(page);
    }

    void customerServiceStartsTheChatWithTheInjectedValues()
    {
        // An account that tries to end the script, and a line separator.
        const QString account =
            QStringLiteral("a</script><b>&amp;") + QChar(0x2028) + QStringLiteral("@x.example");
        const WebPageParameters parameters{
            {"app_account", account}, {"app_version", "1.1.0 (110)"}, {"platform", "windows"}};
        QFile neighbour(m_runtime + QStringLiteral("/velmora/neighbour.txt"));
        QVERIFY(QDir().mkpath(m_runtime + QStringLiteral("/velmora")));
        QVERIFY(neighbour.open(QIODevice::WriteOnly));
        neighbour.write("private");
        neighbour.close();
        QQuickItem *page = openPage(WebPage::arguments(WebPage::customerServiceAsset(),
                                                       QStringLiteral("在线客服"), true, parameters));
        QVERIFY(page);
        QCOMPARE(part(page, "pageTitle")->property("text").toString(), QStringLiteral("在线客服"));
        QTRY_VERIFY_WITH_TIMEOUT(controllerOf(page)->isReady(), kBrowserWait);
        QTRY_COMPARE(part(page, "webView")->property("title").toString(), QStringLiteral("在线客服"));

        // The page started the deployment's chat service with its token and the values as given, in order.
        QTRY_COMPARE(bodiesOf(QStringLiteral("/chat/started")).size(), 1);
        const QByteArray started = bodiesOf(QStringLiteral("/chat/started")).first();
        const QJsonObject report = QJsonDocument::fromJson(started).object();
        QCOMPARE(report.value(QLatin1String("token")).toString(), QStringLiteral("website-token-7"));
        const QJsonObject params = report.value(QLatin1String("params")).toObject();
        QCOMPARE(params.value(QLatin1String("app_account")).toString(), account);
        QCOMPARE(params.value(QLatin1String("app_version")).toString(), QStringLiteral("1.1.0 (110)"));
        QCOMPARE(params.value(QLatin1String("platform")).toString(), QStringLiteral("windows"));
        QVERIFY(started.indexOf("app_account") < started.indexOf("app_version"));
        QVERIFY(started.indexOf("app_version") < started.indexOf("platform"));
        QTRY_COMPARE(bodiesOf(QStringLiteral("/chat/attributes")).size(), 1);
        QCOMPARE(QJsonDocument::fromJson(bodiesOf(QStringLiteral("/chat/attributes")).first()).object(),
                 params);

        // Neither the page nor the scripts it loads read other local files.
        QTRY_COMPARE(bodiesOf(QStringLiteral("/chat/probe")), QList<QByteArray>{"blocked"});

        m_shell->snapshot(QStringLiteral("web-page-customer-service"));
        closeWithBack(page);
    }

    void missingAssetShowsTheFailurePage()
    {
        QQuickItem *page =
            openPage(WebPage::arguments(QStringLiteral("assets/missing.html"), QStringLiteral("在线客服"),
                                        true, {{"platform", "windows"}}));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(controllerOf(page)->isReady(), kBrowserWait);
        QTRY_COMPARE(part(page, "webView")->property("title").toString(), QStringLiteral("加载失败"));
        QTRY_COMPARE(bodyColour(page, m_shell->snapshot(QStringLiteral("web-page-failure"))),
                     QColor(QStringLiteral("#1A1A2E")));
        closeWithBack(page);
    }

    void spinnerWhileThePageLoads()
    {
        QQuickItem *page = openPage(WebPage::arguments(
            m_rig->backend.baseUrl() + QStringLiteral("/site/slow.html"), QStringLiteral("隐私政策")));
        QVERIFY(page);
        WebPageController *controller = controllerOf(page);
        QQuickItem *spinner = part(page, "webPageSpinner");
        QVERIFY(spinner->isVisible());
        QVERIFY(spinner->property("running").toBool());

        // The browser asked for the page; the server has not answered, so the load has not ended.
        QTRY_COMPARE_WITH_TIMEOUT(bodiesOf(QStringLiteral("/site/slow.html")).size(), 1, kBrowserWait);
        QVERIFY(controller->isLoading());
        QVERIFY(spinner->isVisible());
        QVERIFY(!part(page, "webViewLoader")->isVisible());
        QQuickItem *body = part(page, "webPageBody");
        const QPointF centre = spinner->mapToItem(body, QPointF(spinner->width() / 2, spinner->height() / 2));
        QCOMPARE(centre, QPointF(body->width() / 2, body->height() / 2));
        const QImage loading = m_shell->snapshot(QStringLiteral("web-page-loading"));
        QCOMPARE(bodyColour(page, loading), QColor(QStringLiteral("#0A0E21")));
        closeWithBack(page);
    }

    void closedBeforeTheBrowserIsReadyLoadsNothing()
    {
        const QString address = m_rig->backend.baseUrl() + QStringLiteral("/site/terms.html");
        navigator().push(Screen::WebPageScreen, WebPage::arguments(address, QStringLiteral("服务条款")));
        QQuickItem *page = test::findItem(view().rootObject(), QStringLiteral("WebPageScreen"));
        QVERIFY(page);
        QPointer<WebPageController> controller = controllerOf(page);
        QVERIFY(controller && controller->view());
        QPointer<WebViewController> webView = controller->view();
        navigator().pop(); // before the browser could report anything

        QTRY_VERIFY(!test::findItem(view().rootObject(), QStringLiteral("WebPageScreen")));
        QTRY_VERIFY(!controller);
        QTRY_VERIFY(!webView); // disposed with the page
        // Let a browser that was still starting finish; the page's address is never asked for.
        QTest::qWait(1000);
        QCOMPARE(bodiesOf(QStringLiteral("/site/terms.html")).size(), 0);
    }
};

QTEST_MAIN(TestWebPageScreen)
#include "tst_webpagescreen.moc"
