// The update dialog over the real home screen, drawn offscreen by the real shell: raised once after the
// first frame of HomeScreen when the backend offers an update, with the version line only when the
// version is known; its buttons; never on the main home form, nor once the home screen is gone.
// Pictures go to VELMORA_SCREENSHOT_DIR when it is set.
#include "account/authprovider.h"
#include "backendjson.h"
#include "core/clock.h"
#include "quickitems.h"
#include "screenshell.h"
#include "signedinrig.h"
#include "tunnel/vpnprovider.h"

#include <QQuickItem>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;
using Screen = Navigator::Screen;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
const QString kVersionPath = QStringLiteral("/version");

} // namespace

class TestUpdateDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::SignedInRig> m_rig;
    std::unique_ptr<test::ScreenShell> m_shell;

    AppRoot &root() const { return m_rig->root(); }
    // The whole scene, popups included (they live on the window's overlay).
    QQuickItem *scene() const { return m_shell->scene(); }
    QQuickItem *dialog() const
    {
        QQuickItem *found = test::findItem(scene(), QStringLiteral("updateDialogContent"));
        return found && found->isVisible() ? found : nullptr;
    }
    QQuickItem *visibleText(const QString &text) const { return m_shell->text(text); }
    int versionRequests() const { return int(m_rig->rig.requestsTo(kVersionPath).size()); }
    void serveVersion(const QJsonObject &data, std::chrono::milliseconds delay = 0ms)
    {
        m_rig->rig.reply(kVersionPath, test::ScriptedReply::json(test::envelope(200, {}, data)).after(delay));
    }
    // The shell started on a signed-in account, then the home form `screen` made the only page.
    void start(Screen screen)
    {
        m_shell = std::make_unique<test::ScreenShell>(root(), Screen::AccelerateHomeScreen);
        QVERIFY(m_shell->startOn(screen));
        QTRY_VERIFY(root().authProvider()->remainingMinutes().has_value());
    }

private slots:
    void init()
    {
        Clock::setSource([] { return kNow; });
        m_rig = std::make_unique<test::SignedInRig>(QStringList{QStringLiteral("HK-01")});
        m_rig->serveUser(kNow.addDays(3));
    }

    void cleanup()
    {
        QTRY_VERIFY(!root().vpnProvider()->hasPendingCoreOperations());
        m_shell.reset();
        m_rig.reset();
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
        m_shell->picture(QStringLiteral("update-dialog"));

        // Modal and not dismissable: a tap beside it changes nothing.
        QTest::mouseClick(m_shell->view(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(dialog());

        m_shell->click(test::findItem(dialog(), QStringLiteral("updateNowButton")));
        QTRY_VERIFY(!dialog());
        QCOMPARE(m_rig->rig.launcher->opened,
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
        m_shell->picture(QStringLiteral("update-dialog-bare"));
        m_shell->click(visibleText(QStringLiteral("稍后更新")));
        QTRY_VERIFY(!dialog());
        QVERIFY(m_rig->rig.launcher->opened.isEmpty());
        QCOMPARE(root().navigator()->current(), Screen::HomeScreen);
    }

    // With the keyboard: the dialog holds the focus (on "立即更新", its default) and Escape is "稍后更新",
    // the way out a tap beside it does not offer.
    void escapeIsLater()
    {
        serveVersion({{"type", true}, {"fileUrl", "https://download.example/velmora.exe"}});
        start(Screen::HomeScreen);
        QTRY_VERIFY(dialog());
        QQuickItem *now = test::findItem(dialog(), QStringLiteral("updateNowButton"));
        QTRY_VERIFY(m_shell->view()->activeFocusItem() &&
                    (m_shell->view()->activeFocusItem() == now ||
                     dialog()->isAncestorOf(m_shell->view()->activeFocusItem())));
        QTest::keyClick(m_shell->view(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog());
        QVERIFY(m_rig->rig.launcher->opened.isEmpty());
        QCOMPARE(root().navigator()->current(), Screen::HomeScreen);
    }

    // The main form never checks; a home screen replaced before the reply shows nothing.
    void noDialogWithoutAShownHomeScreen()
    {
        serveVersion({{"type", true}, {"versionCode", 111}}, 600ms);
        start(Screen::AccelerateHomeScreen);
        QCOMPARE(versionRequests(), 0);
        root().navigator()->resetTo(Screen::HomeScreen);
        QTRY_COMPARE(versionRequests(), 1);
        root().navigator()->resetTo(Screen::AccelerateHomeScreen);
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
