// The activity centre drawn offscreen through the real shell, against a scripted backend on 127.0.0.1
// that also serves the pictures: the spinner, both tabs of cards (with a served, a missing and no
// picture), the empty and failed states, the details sheet with its drag range and buttons, and the tap
// that opens a link at once; tags in the backend's texts shown as typed. Pictures of each state go to
// VELMORA_SCREENSHOT_DIR when it is set.
#include "backendjson.h"
#include "core/preferences.h"
#include "quickitems.h"
#include "rootrig.h"
#include "screens/commerce/activitycentercontroller.h"
#include "screenshell.h"
#include "ui/messagebar.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QQuickItem>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;
using Screen = Navigator::Screen;

namespace {

const QString kListPath = QStringLiteral("/activity/list");

QByteArray bannerPng(QColor from, QColor to)
{
    QImage image(640, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 320);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

class TestActivityCenterScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::RootRig> m_rig;
    std::unique_ptr<test::ScreenShell> m_shell;

    QQuickView *view() const { return m_shell->view(); }
    // The whole scene, popups included (they live on the window's overlay).
    QQuickItem *scene() const { return m_shell->scene(); }
    QQuickItem *find(const QString &name, QQuickItem *in = nullptr) const
    {
        return test::findItem(in ? in : scene(), name);
    }
    QQuickItem *visibleText(const QString &text, QQuickItem *in = nullptr) const
    {
        return test::findItemByText(in ? in : scene(), text);
    }
    QQuickItem *tabPage(int position) const
    {
        return find(position == 0 ? QStringLiteral("promotionsPage") : QStringLiteral("announcementsPage"));
    }
    bool shown(const QString &name, QQuickItem *in) const
    {
        QQuickItem *item = find(name, in);
        return item && item->isVisible();
    }
    QQuickItem *sheet() const
    {
        QQuickItem *panel = find(QStringLiteral("sheetPanel"));
        return panel && panel->isVisible() ? panel : nullptr;
    }
    // Waits until the details sheet has slid up onto the window's lower edge.
    void waitForSheet()
    {
        QTRY_VERIFY(sheet());
        QTRY_COMPARE(sheet()->mapToScene({0, sheet()->height()}).y(), qreal(scene()->height()));
    }
    ActivityCenterController *controller() const
    {
        return find(QStringLiteral("ActivityCenterScreen"))->findChild<ActivityCenterController *>();
    }
    QQuickItem *list(int position) const { return find(QStringLiteral("activityList"), tabPage(position)); }
    int count(int position) const { return list(position)->property("count").toInt(); }
    // The card of `row` on a tab page, scrolled into view; nullptr when there is none.
    QQuickItem *card(int position, int row) const
    {
        QQuickItem *view = list(position);
        constexpr int kContain = 4; // ListView.Contain
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, kContain));
        QQuickItem *content = view->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *delegate : content->childItems())
            if (delegate->isVisible() && delegate->property("index").toInt() == row)
                return find(QStringLiteral("activityCard"), delegate);
        return nullptr;
    }
    int listRequests() const { return int(m_rig->requestsTo(kListPath).size()); }
    void serveList(const QJsonArray &items, std::chrono::milliseconds delay = 0ms)
    {
        m_rig->reply(kListPath, test::ScriptedReply::json(test::envelope(200, {}, items)).after(delay));
    }
    // Taps the card of `row` once it has been scrolled into the list's view.
    void tapCard(int position, int row)
    {
        QQuickItem *target = nullptr;
        QTRY_VERIFY((target = card(position, row)) &&
                    list(position)
                        ->mapRectToScene(QRectF(0, 0, list(position)->width(), list(position)->height()))
                        .contains(target->mapToScene(QPointF(target->width() / 2, target->height() / 2))));
        m_shell->click(target);
    }
    void drag(QQuickItem *item, int dy)
    {
        const QPoint start = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(view(), Qt::LeftButton, {}, start);
        const int step = dy > 0 ? 10 : -10;
        for (int moved = step; std::abs(moved) <= std::abs(dy); moved += step)
            QTest::mouseMove(view(), start + QPoint(0, moved), 8);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, start + QPoint(0, dy), 8);
    }
    // The message bar has slid fully into the window.
    void settleBar()
    {
        QQuickItem *bar = find(QStringLiteral("messageBar"));
        QVERIFY(bar);
        QTRY_VERIFY(bar->mapToScene({0, bar->height()}).y() <= scene()->height() - 84);
    }
    // Starts the client (it lands on the sign-in page) and opens the activity centre over it.
    void openCentre()
    {
        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root, Screen::LoginScreen);
        QVERIFY(m_shell->start());
        QVERIFY(m_shell->open(Screen::ActivityCenterScreen));
    }
    QJsonArray promotions() const
    {
        const QString base = m_rig->backend.baseUrl();
        return {
            QJsonObject{
                {"id", 101},
                {"title", QStringLiteral("新用户首充福利")},
                {"content", QStringLiteral("活动期间首次购买月卡及以上套餐，额外赠送24小时会员时长。")},
                {"imageUrl", base + QStringLiteral("/media/a.png")},
                {"createTime", "2026-03-01 10:00:00"},
                {"jumpUrl", "https://promo.example/first"},
                {"jumpType", 1}},
            QJsonObject{{"id", 102},
                        {"title", QStringLiteral("邀请好友得会员")},
                        {"content", QStringLiteral("好友通过您的邀请链接注册并首充，您将获得10天会员时长。")},
                        {"image_url", base + QStringLiteral("/media/b.png")},
                        {"create_time", "2026-02-20 09:30:00"},
                        {"jumpUrl", "velmora://invite"},
                        {"jumpType", 2}},
            QJsonObject{
                {"id", 103},
                {"title", QStringLiteral("会员等级权益全面升级：更多节点、更高带宽、更长赠送时长，老用户同样"
                                         "享受全部新权益，无需任何操作即可自动生效，详情请查看活动说明。"
                                         "活动时间以页面公告为准，最终解释权归本平台所有")},
                {"content",
                 QStringLiteral("自本月起，会员等级权益全面升级。月卡用户可使用全部亚洲节点，季卡及以上"
                                "用户可使用全部节点；所有节点带宽提升至原来的两倍，高峰时段优先保障会员"
                                "流量；连续续费的用户每次续费额外赠送12小时会员时长；年卡用户可享受专属"
                                "客服通道，工作时间内五分钟响应。升级自动生效，无需任何操作。如有疑问，"
                                "请联系在线客服，我们将竭诚为您服务。")},
                {"imageUrl", base + QStringLiteral("/media/missing.png")},
                {"createTime", "2026-02-10 08:00:00"},
                {"jumpUrl", ""},
                {"jumpType", 1}},
            QJsonObject{{"id", 104},
                        {"title", QStringLiteral("周末限时折扣")},
                        {"content", QStringLiteral("本周末购买季卡立享八五折。")},
                        {"createTime", "2026-02-01 12:00:00"},
                        {"jumpUrl", "velmora://plans/weekend"},
                        {"jumpType", 1}},
        };
    }
    QJsonArray announcements() const
    {
        return {
            QJsonObject{
                {"id", 201},
                {"title", QStringLiteral("节点维护公告")},
                {"content", QStringLiteral("日本节点将于本周六凌晨2:00至4:00进行维护，期间可能短暂中断。")},
                {"createTime", "2026-03-02 18:00:00"}},
            QJsonObject{{"id", 202},
                        {"title", QStringLiteral("新版本发布")},
                        {"content", QStringLiteral("新版本优化了连接速度与稳定性，欢迎下载体验。")},
                        {"imageUrl", m_rig->backend.baseUrl() + QStringLiteral("/media/c.png")},
                        {"createTime", "2026-02-26 11:00:00"},
                        {"jumpUrl", "https://download.example/"},
                        {"jumpType", 1}},
        };
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<test::RootRig>(
            [](Preferences &saved) { saved.setBool(QStringLiteral("isFirstLaunch"), false); });
        test::TestBackend &backend = m_rig->backend;
        backend.setReply(QStringLiteral("/media/a.png"),
                         test::ScriptedReply::raw(200, bannerPng("#6A11CB", "#2575FC"), "image/png"));
        backend.setReply(QStringLiteral("/media/b.png"),
                         test::ScriptedReply::raw(200, bannerPng("#F7971E", "#FFD200"), "image/png"));
        backend.setReply(QStringLiteral("/media/c.png"),
                         test::ScriptedReply::raw(200, bannerPng("#11998E", "#38EF7D"), "image/png"));
    }
    void cleanup()
    {
        m_shell.reset();
        m_rig.reset();
    }

    void bothTabsShowTheirCards()
    {
        serveList(promotions(), 700ms);
        openCentre();
        for (const char *text : {"活动中心", "活动", "公告"})
            QVERIFY2(visibleText(QString::fromUtf8(text)), text);
        QTRY_VERIFY(shown(QStringLiteral("activitiesLoading"), tabPage(0)));
        m_shell->picture(QStringLiteral("activity-loading"));

        QTRY_COMPARE(count(0), 4);
        QVERIFY(!shown(QStringLiteral("activitiesLoading"), tabPage(0)));
        QVERIFY(visibleText(QStringLiteral("新用户首充福利"), card(0, 0)));
        QVERIFY(visibleText(QStringLiteral("2026-03-01 10:00:00"), card(0, 0)));
        QVERIFY(visibleText(QStringLiteral("查看详情 >"), card(0, 0)));
        QVERIFY(visibleText(QStringLiteral("2026-02-20 09:30:00"), card(0, 1))); // "create_time"
        // Cards stand 16 apart; a picture is 180 high.
        QQuickItem *first = card(0, 0);
        QQuickItem *second = card(0, 1);
        QCOMPARE(second->mapToScene({0, 0}).y() - first->mapToScene({0, first->height()}).y(), 16.0);
        QCOMPARE(find(QStringLiteral("activityPicture"), card(0, 0))->height(), 180.0);
        // Pictures: served ones drawn, the missing one as the placeholder with its icon, none without one.
        QTRY_VERIFY(!shown(QStringLiteral("picturePlaceholder"), card(0, 0)));
        QTRY_VERIFY(!shown(QStringLiteral("picturePlaceholder"), card(0, 1)));
        QMetaObject::invokeMethod(list(0), "positionViewAtBeginning");
        m_shell->picture(QStringLiteral("activity-promotions"));
        QTRY_VERIFY(shown(QStringLiteral("brokenPictureIcon"), card(0, 2)));
        // The long title is cut after two lines, the long content after three.
        QQuickItem *title = find(QStringLiteral("activityTitle"), card(0, 2));
        QQuickItem *content = find(QStringLiteral("activityContent"), card(0, 2));
        QVERIFY(title->property("truncated").toBool() && title->property("lineCount").toInt() == 2);
        QVERIFY(content->property("truncated").toBool() && content->property("lineCount").toInt() == 3);
        QTRY_VERIFY(card(0, 3));
        QVERIFY(!shown(QStringLiteral("activityPicture"), card(0, 3)));
        m_shell->picture(QStringLiteral("activity-promotions-end"));

        serveList(announcements());
        m_shell->click(find(QStringLiteral("announcementsTab")));
        QTRY_COMPARE(count(1), 2);
        QVERIFY(!tabPage(0)->isVisible());
        QVERIFY(visibleText(QStringLiteral("节点维护公告"), card(1, 0)));
        QTRY_VERIFY(!shown(QStringLiteral("picturePlaceholder"), card(1, 1)));
        // The tab highlight has slid under "公告".
        QQuickItem *highlight = find(QStringLiteral("tabHighlight"));
        QTRY_COMPARE(highlight->mapToScene({highlight->width() / 2, 0}).x(),
                     find(QStringLiteral("announcementsTab"))->mapToScene({highlight->width() / 2, 0}).x());
        m_shell->picture(QStringLiteral("activity-announcements"));

        // Back to "活动": reloaded, also with items.
        const int before = listRequests();
        serveList(promotions());
        m_shell->click(find(QStringLiteral("promotionsTab")));
        QTRY_COMPARE(listRequests(), before + 1);
        QTRY_VERIFY(tabPage(0)->isVisible());
        QTRY_VERIFY(!controller()->isLoading());

        // Pulled down past the top and let go: the tab reloads.
        const int pulled = listRequests();
        QQuickItem *cards = list(0);
        QMetaObject::invokeMethod(cards, "positionViewAtBeginning");
        QTRY_COMPARE(cards->property("verticalOvershoot").toReal(), 0.0);
        const QPoint start = cards->mapToScene(QPointF(cards->width() / 2, 80)).toPoint();
        QTest::mousePress(view(), Qt::LeftButton, {}, start);
        for (int dy = 10; dy <= 220; dy += 10)
            QTest::mouseMove(view(), start + QPoint(0, dy), 16);
        QVERIFY(shown(QStringLiteral("pullIndicator"), tabPage(0)));
        m_shell->snapshot(QStringLiteral("activity-pull"));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, start + QPoint(0, 220), 16);
        QTRY_COMPARE(listRequests(), pulled + 1);

        // The back arrow closes the page.
        m_shell->click(find(QStringLiteral("backButton"), find(QStringLiteral("ActivityCenterScreen"))));
        QTRY_COMPARE(m_rig->root->navigator()->current(), Screen::LoginScreen);
    }

    void emptyAndFailedTabsOfferReload()
    {
        serveList({});
        openCentre();
        QTRY_VERIFY(shown(QStringLiteral("activitiesEmpty"), tabPage(0)));
        QVERIFY(visibleText(QStringLiteral("暂无内容"), tabPage(0)));
        m_shell->picture(QStringLiteral("activity-empty"));

        m_rig->reply(kListPath, test::ScriptedReply::raw(502, "bad gateway"));
        m_shell->click(visibleText(QStringLiteral("刷新"), tabPage(0)));
        QTRY_VERIFY(m_rig->root->messageBar()->isShown());
        QVERIFY(m_rig->root->messageBar()->text().startsWith(QStringLiteral("加载失败: ")));
        settleBar();
        QCOMPARE(m_rig->root->messageBar()->tone(), MessageBar::Tone::Danger);
        QTRY_VERIFY(shown(QStringLiteral("activitiesEmpty"), tabPage(0)));
        QCOMPARE(listRequests(), 2);
        m_shell->picture(QStringLiteral("activity-failed"));
    }

    void detailsSheetAndLinks()
    {
        serveList(promotions());
        openCentre();
        QTRY_COMPARE(count(0), 4);

        // An app link: the sheet, at 90 % of the window, with "打开应用" and "关闭".
        tapCard(0, 1);
        waitForSheet();
        QCOMPARE(qRound(sheet()->height()), qRound(scene()->height() * 0.9));
        QVERIFY(visibleText(QStringLiteral("邀请好友得会员"), sheet()));
        QVERIFY(visibleText(QStringLiteral("2026-02-20 09:30:00"), sheet()));
        QVERIFY(visibleText(QStringLiteral("打开应用"), sheet()));
        QVERIFY(visibleText(QStringLiteral("关闭"), sheet()));
        QTRY_VERIFY(!shown(QStringLiteral("picturePlaceholder"), find(QStringLiteral("detailPicture"))));
        m_shell->picture(QStringLiteral("activity-details"));

        // Dragged by its handle: never above 95 % nor below 50 %.
        drag(find(QStringLiteral("sheetHandle")), -200);
        QCOMPARE(qRound(sheet()->height()), qRound(scene()->height() * 0.95));
        drag(find(QStringLiteral("sheetHandle")), 600);
        QCOMPARE(qRound(sheet()->height()), qRound(scene()->height() * 0.5));
        m_shell->picture(QStringLiteral("activity-details-half"));

        m_shell->click(visibleText(QStringLiteral("打开应用"), sheet()));
        QTRY_VERIFY(!sheet());
        QVERIFY(m_rig->launcher->opened.isEmpty());
        QVERIFY(!m_rig->root->messageBar()->isShown());

        // A browser jump without an address: details without a link button; "关闭" closes them. The
        // missing picture keeps its 200-point placeholder; the sheet opens at 90 % again.
        tapCard(0, 2);
        waitForSheet();
        QCOMPARE(qRound(sheet()->height()), qRound(scene()->height() * 0.9));
        QVERIFY(!shown(QStringLiteral("detailLinkButton"), sheet()));
        QTRY_VERIFY(shown(QStringLiteral("brokenPictureIcon"), find(QStringLiteral("detailPicture"))));
        QCOMPARE(find(QStringLiteral("detailPicture"))->height(), 200.0);
        m_shell->picture(QStringLiteral("activity-details-nolink"));
        m_shell->click(visibleText(QStringLiteral("关闭"), sheet()));
        QTRY_VERIFY(!sheet());

        // A tap on the dimmed page above the sheet closes it too.
        tapCard(0, 1);
        waitForSheet();
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPointF(scene()->width() / 2, 20).toPoint());
        QTRY_VERIFY(!sheet());

        // A browser jump opens at once, without details; one to an app scheme is refused with the bar.
        tapCard(0, 0);
        QCOMPARE(m_rig->launcher->opened, QList<QUrl>{QUrl(QStringLiteral("https://promo.example/first"))});
        QVERIFY(!sheet());
        tapCard(0, 3);
        QTRY_VERIFY(visibleText(QStringLiteral("无法打开链接")));
        settleBar();
        QVERIFY(!sheet());
        QCOMPARE(m_rig->launcher->opened.size(), 1);
        m_shell->picture(QStringLiteral("activity-link-refused"));
    }

    // Outside text is drawn as text: a tag in an activity's title or content fetches nothing (the
    // picture's address is this backend, which records every request) and shows as typed, on the card
    // and in the details sheet.
    void tagsInAnActivityAreShownAsTyped()
    {
        const QString picture = m_rig->backend.baseUrl() + QStringLiteral("/x");
        const QString title = QStringLiteral("<img src=\"%1\"><b>x</b>").arg(picture);
        const QString content = QStringLiteral("<font size=7>大</font><img src=\"%1\">").arg(picture);
        serveList({QJsonObject{
            {"id", 301}, {"title", title}, {"content", content}, {"createTime", "2026-03-01 10:00:00"}}});
        openCentre();
        QTRY_COMPARE(count(0), 1);
        tapCard(0, 0);
        waitForSheet();
        QTest::qWait(300); // time for a picture request to arrive
        for (const test::RecordedRequest &request : m_rig->backend.requests())
            QVERIFY2(request.path != QStringLiteral("/x"), "a tag in outside text fetched its picture");

        // Shown as typed: as wide as the whole tag text in the item's font, not as a bold "x".
        for (const QString &text : {title, content}) {
            QQuickItem *shown = visibleText(text, sheet());
            QVERIFY2(shown, qPrintable(text));
            const QFontMetricsF metrics(shown->property("font").value<QFont>());
            QVERIFY2(shown->implicitWidth() >= metrics.horizontalAdvance(text) - 1, qPrintable(text));
        }
        QQuickItem *cardTitle = visibleText(title, card(0, 0));
        QVERIFY(cardTitle);
        QVERIFY(cardTitle->implicitWidth() >=
                QFontMetricsF(cardTitle->property("font").value<QFont>()).horizontalAdvance(title) - 1);
    }
};

QTEST_MAIN(TestActivityCenterScreen)
#include "tst_activitycenterscreen.moc"
