// The update dialog over the real home screen, drawn offscreen by the real shell: raised once after the
// first frame of HomeScreen when the backend offers an update, with the version line only when the
// version is known; its buttons; never on the main home form, nor once the home screen is gone.
// Pictures go to VELMORA_SCREENSHOT_DIR when it is set.
#include "account/authprovider.h"
#include "core/clock.h"
#include "core/preferences.h"
#include "faketools.h"
#include "hostwindow.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/urllauncher.h"
#include "quickitems.h"
#include "root/approot.h"
#include "standincore.h"
#include "testbackend.h"
#include "tunnel/vpnprovider.h"

#include <QQuickItem>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;
using Screen = Navigator::Screen;

namespace {

const QDateTime Now = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
const QString VersionPath = QStringLiteral("/server/app/version");

QByteArray subscription()
{
    return QByteArray("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.11:443?sni=a.example#HK-01\n")
        .toBase64();
}

// The system's launcher with its last step replaced: records what would have been handed over.
class RecordingLauncher final : public UrlLauncher
{
public:
    QList<QUrl> opened;

protected:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace

class TestUpdateDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::StandInCore> m_core;
    std::unique_ptr<test::FakeTools> m_tools;
    std::unique_ptr<test::TestBackend> m_backend;
    std::shared_ptr<RecordingLauncher> m_launcher;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<HostWindow> m_window;
    QTemporaryDir m_dir;

    // The whole scene, popups included (they live on the window's overlay).
    QQuickItem *scene() const { return m_window->view()->contentItem(); }
    QQuickItem *dialog() const
    {
        QQuickItem *found = test::findItem(scene(), QStringLiteral("updateDialogContent"));
        return found && found->isVisible() ? found : nullptr;
    }
    QQuickItem *visibleText(const QString &text) const { return test::findItemByText(scene(), text); }
    int versionRequests() const
    {
        int count = 0;
        for (const test::RecordedRequest &request : m_backend->requests())
            count += request.path == VersionPath;
        return count;
    }
    void serveVersion(const QJsonObject &data, std::chrono::milliseconds delay = 0ms)
    {
        m_backend->setReply(
            VersionPath, test::ScriptedReply::json(QJsonObject{{"code", 200}, {"data", data}}).after(delay));
    }
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window->view(), Qt::LeftButton, {}, centre.toPoint());
    }
    void picture(const QString &name)
    {
        const QImage image = m_window->view()->grabWindow();
        QVERIFY(!image.isNull());
        if (const QByteArray out = qgetenv("VELMORA_SCREENSHOT_DIR"); !out.isEmpty())
            image.save(QString::fromLocal8Bit(out) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // The shell started on a signed-in account, then the home form `screen` made the only page.
    void start(Screen screen)
    {
        m_window = std::make_unique<HostWindow>();
        QVERIFY(m_window->start(*m_root));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->view()));
        QTRY_COMPARE(m_root->navigator()->current(), Screen::AccelerateHomeScreen);
        if (screen != Screen::AccelerateHomeScreen)
            m_root->navigator()->resetTo(screen);
        QTRY_VERIFY(!test::findItem(scene(), QStringLiteral("pageStack"))->property("busy").toBool());
        QTRY_VERIFY(m_root->authProvider()->remainingMinutes().has_value());
    }

private slots:
    void init()
    {
        Clock::setSource([] { return Now; });
        m_core = std::make_unique<test::StandInCore>();
        m_tools = std::make_unique<test::FakeTools>();
        m_backend = std::make_unique<test::TestBackend>();
        m_backend->setReply(QStringLiteral("/sub/token"), test::ScriptedReply::raw(200, subscription()));
        m_backend->setReply(QStringLiteral("/server/app/heartbeat"),
                            test::ScriptedReply::json(QJsonObject{{"code", 200}}));
        const QJsonObject user{{"userId", "5001"},
                               {"expiredAt", QString::number(Now.toSecsSinceEpoch() + 3 * 86400)},
                               {"userIdentity", "member"},
                               {"subUrl", m_backend->baseUrl() + QStringLiteral("/sub/token")}};
        m_backend->setReply(QStringLiteral("/server/app/getUserInfo"),
                            test::ScriptedReply::json(QJsonObject{{"code", 200}, {"data", user}}));
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.settings.apiDefaultDomain = m_backend->baseUrl();
        config.preferencesPath = m_dir.filePath(QStringLiteral("preferences.json"));
        QFile::remove(config.preferencesPath);
        Preferences prefs(config.preferencesPath);
        prefs.setBool(QStringLiteral("isAuthenticated"), true);
        prefs.setBool(QStringLiteral("isFirstLaunch"), false);
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.xrayDirectory = m_core->executableDirectory();
        m_launcher = std::make_shared<RecordingLauncher>();
        config.urlLauncher = m_launcher;
        m_root = std::make_unique<AppRoot>(std::move(config));
        m_root->setBuildNumber(QStringLiteral("110"));
    }

    void cleanup()
    {
        QTRY_VERIFY(!m_root->vpnProvider()->hasPendingCoreOperations());
        m_window.reset();
        m_root.reset();
        m_backend.reset();
        m_tools.reset();
        m_core.reset();
        Clock::setSource({});
    }

    void anOfferIsShownOnceAndUpdateOpensTheDownload()
    {
        serveVersion(
            {{"type", true},
             {"description", QStringLiteral("1. 优化连接速度与稳定性\n2. 新增多个优质节点\n3. 修复已知问题")},
             {"fileUrl", "https://download.example/velmora-1.1.1.exe"},
             {"versionCode", 111}});
        start(Screen::HomeScreen);
        QTRY_VERIFY(dialog());
        for (const char *text : {"发现新版本", "版本号: 111", "更新内容:", "稍后更新", "立即更新"})
            QVERIFY2(visibleText(QString::fromUtf8(text)), text);
        QVERIFY(visibleText(QStringLiteral("1. 优化连接速度与稳定性\n2. 新增多个优质节点\n3. 修复已知问题")));
        // Everything sits inside the dialog's frame, which sits inside the window.
        QQuickItem *frame = test::findItem(scene(), QStringLiteral("updateDialogFrame"));
        const QRectF box = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        QVERIFY(QRectF(0, 0, scene()->width(), scene()->height()).contains(box));
        for (const char *name :
             {"updateIcon", "updateVersion", "updateDescription", "updateLaterButton", "updateNowButton"}) {
            QQuickItem *part = test::findItem(dialog(), QString::fromLatin1(name));
            QVERIFY2(part && part->isVisible(), name);
            QVERIFY2(box.contains(part->mapRectToScene(QRectF(0, 0, part->width(), part->height()))), name);
        }
        picture(QStringLiteral("update-dialog"));

        // Modal and not dismissable: a tap beside it changes nothing.
        QTest::mouseClick(m_window->view(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(dialog());

        click(test::findItem(dialog(), QStringLiteral("updateNowButton")));
        QTRY_VERIFY(!dialog());
        QCOMPARE(m_launcher->opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://download.example/velmora-1.1.1.exe"))});
        QCOMPARE(versionRequests(), 1);
    }

    void withoutVersionAndDescriptionLaterJustCloses()
    {
        serveVersion({{"type", true}, {"fileUrl", "https://download.example/velmora.exe"}});
        start(Screen::HomeScreen);
        QTRY_VERIFY(dialog());
        QVERIFY(!test::findItem(dialog(), QStringLiteral("updateVersion"))->isVisible());
        QCOMPARE(test::findItem(dialog(), QStringLiteral("updateDescription"))->property("text").toString(),
                 QStringLiteral("发现新版本"));
        picture(QStringLiteral("update-dialog-bare"));
        click(visibleText(QStringLiteral("稍后更新")));
        QTRY_VERIFY(!dialog());
        QVERIFY(m_launcher->opened.isEmpty());
        QCOMPARE(m_root->navigator()->current(), Screen::HomeScreen);
    }

    // With the keyboard: the dialog holds the focus (on "立即更新", its default) and Escape is "稍后更新",
    // the way out a tap beside it does not offer.
    void escapeIsLater()
    {
        serveVersion({{"type", true}, {"fileUrl", "https://download.example/velmora.exe"}});
        start(Screen::HomeScreen);
        QTRY_VERIFY(dialog());
        QQuickItem *now = test::findItem(dialog(), QStringLiteral("updateNowButton"));
        QTRY_VERIFY(m_window->view()->activeFocusItem() &&
                    (m_window->view()->activeFocusItem() == now ||
                     dialog()->isAncestorOf(m_window->view()->activeFocusItem())));
        QTest::keyClick(m_window->view(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog());
        QVERIFY(m_launcher->opened.isEmpty());
        QCOMPARE(m_root->navigator()->current(), Screen::HomeScreen);
    }

    // The main form never checks; a home screen replaced before the reply shows nothing.
    void noDialogWithoutAShownHomeScreen()
    {
        serveVersion({{"type", true}, {"versionCode", 111}}, 600ms);
        start(Screen::AccelerateHomeScreen);
        QCOMPARE(versionRequests(), 0);
        m_root->navigator()->resetTo(Screen::HomeScreen);
        QTRY_COMPARE(versionRequests(), 1);
        m_root->navigator()->resetTo(Screen::AccelerateHomeScreen);
        QTRY_VERIFY(!test::findItem(scene(), QStringLiteral("pageStack"))->property("busy").toBool());
        // The reply arrives after the page has gone; nothing signals a dialog that is not raised, so
        // wait past the reply's delay and look.
        QTest::qWait(900);
        QVERIFY(!test::findItem(scene(), QStringLiteral("updateDialogContent")));
        QCOMPARE(versionRequests(), 1);
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
