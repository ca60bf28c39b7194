// The activity centre's logic on a real root against a scripted backend on 127.0.0.1: which tab loads
// when, where a result is stored, the shared loading flag, failures, and what a tap on a card does (the
// launcher's hand-over to the system recorded).
#include "backendjson.h"
#include "logcapture.h"
#include "rootrig.h"
#include "screens/commerce/activitycentercontroller.h"
#include "ui/messagebar.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace velmora;
using test::json;
using namespace std::chrono_literals;
using Content = ActivityTabModel::Content;

namespace {

// The scripted replies and the request count both use this path; if they differed,
// requestedTypes() would stay empty while loads went on.
const QString kListPath = QStringLiteral("/activity/list");

// Builds the envelope around the items by joining text, closing the outer object by hand. The
// items must already be a whole JSON array in real double quotes: "[]" gives
// {"code":200,"data":[]}.
test::ScriptedReply listReply(const QByteArray &items)
{
    return test::ScriptedReply::raw(200, json("{'code':200,'data':") + items + '}', "application/json");
}

// Reads through the model's data() in row order, so one comparison checks the number of items,
// their order and their text.
QStringList titles(ActivityTabModel *tab)
{
    QStringList all;
    for (int row = 0; row < tab->count(); ++row)
        all << tab->data(tab->index(row), ActivityTabModel::TitleRole).toString();
    return all;
}

} // namespace

// Each test scripts the backend's next reply, drives the controller and then looks at the tab
// models, the message bar and the recorded launches. Calls to load() are awaited to their end;
// selectTab() and reload() return while the request is still running, so the tests poll for their
// outcome with QTRY macros. The reply must be scripted before the call that fetches it.
class TestActivityCenterController : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::RootRig> m_rig;
    // Held by pointer so that a test can destroy the controller in the middle of a load while the
    // root lives on.
    std::unique_ptr<ActivityCenterController> m_centre;

    MessageBar &bar() { return *m_rig->root->messageBar(); }
    // The activity types asked for so far, in the order the rig returns the requests. A request
    // for another platform is left out and a missing or non-integer type becomes -1, so either
    // mistake makes the comparison fail.
    QList<int> requestedTypes() const
    {
        QList<int> types;
        for (const test::RecordedRequest &request : m_rig->requestsTo(kListPath)) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (body.value(QStringLiteral("platformType")) == QStringLiteral("windows"))
                types << body.value(QStringLiteral("activityType")).toInt(-1);
        }
        return types;
    }

private slots:
    // Runs before each test and each data row, so replies, recorded requests and the bar never
    // carry over. The root is set before any load, which needs it to reach the backend.
    void init()
    {
        m_rig = std::make_unique<test::RootRig>();
        m_centre = std::make_unique<ActivityCenterController>();
        m_centre->setRoot(m_rig->root.get());
    }
    // The controller goes first because it was given the root that the rig owns. It may already be
    // null here, which reset() accepts.
    void cleanup()
    {
        m_centre.reset();
        m_rig.reset();
    }

    void everyTabSwitchLoadsTheNewTab()
    {
        m_rig->reply(kListPath, listReply(json("[{'title':'首充福利'},{'title':'邀请好友'}]")));
        QCOMPARE(m_centre->promotions()->content(), Content::Empty);
        QCoro::waitFor(m_centre->load());
        QCOMPARE(titles(m_centre->promotions()), (QStringList{"首充福利", "邀请好友"}));
        // Compares the raw bytes, so an extra member or another member order fails too.
        QCOMPARE(m_rig->backend.requests().first().body, json("{'platformType':'windows','activityType':1}"));

        // Created after the first load, so it counts only the changes that follow.
        QSignalSpy loading(m_centre.get(), &ActivityCenterController::loadingChanged);
        m_rig->reply(kListPath, listReply(json("[{'title':'维护公告'}]")));
        m_centre->selectTab(ActivityCenterController::kAnnouncementsTab);
        QCOMPARE(m_centre->currentTab(), 1);
        // Checked before the event loop runs again: the flag must rise inside selectTab() itself.
        QVERIFY(m_centre->isLoading());
        QTRY_VERIFY(!m_centre->isLoading());
        // One change up and one down.
        QCOMPARE(loading.size(), 2);
        QCOMPARE(titles(m_centre->announcements()), QStringList{"维护公告"});

        // Back to the first tab: loaded again although it has items. The same tab or no tab: nothing.
        m_rig->reply(kListPath, listReply(json("[{'title':'周末折扣'}]")));
        m_centre->selectTab(ActivityCenterController::kPromotionsTab);
        QTRY_COMPARE(titles(m_centre->promotions()), QStringList{"周末折扣"});
        QTRY_VERIFY(!m_centre->isLoading());
        m_centre->selectTab(ActivityCenterController::kPromotionsTab);
        // The tabs are 0 and 1, so 2 is out of range: it must neither send a request nor move the
        // current tab.
        m_centre->selectTab(2);
        m_centre->reload();
        QTRY_VERIFY(!m_centre->isLoading());
        // 1 from the first load, 2 from the switch to announcements, 1 from the switch back and 1
        // from reload(). The two ignored calls in between add nothing.
        QCOMPARE(requestedTypes(), (QList<int>{1, 2, 1, 1}));
        QCOMPARE(m_centre->currentTab(), 0);
    }

    void aResultGoesToTheTabThatAskedForIt()
    {
        // The first tab's reply is slow; the user moves on to the second tab before it arrives.
        m_rig->reply(kListPath, listReply(json("[{'title':'首充福利'}]")).after(400ms));
        m_centre->reload();
        // The slow request must have reached the backend before the reply is replaced below;
        // otherwise it could be answered with the announcement.
        QTRY_COMPARE(requestedTypes().size(), 1);
        QCOMPARE(m_centre->promotions()->content(), Content::Loading);
        m_rig->reply(kListPath, listReply(json("[{'title':'维护公告'}]")));
        m_centre->selectTab(ActivityCenterController::kAnnouncementsTab);
        QTRY_COMPARE(titles(m_centre->announcements()), QStringList{"维护公告"});
        // One flag for both tabs: the first tab's load still runs, so its empty page keeps its spinner.
        QVERIFY(m_centre->isLoading());
        QCOMPARE(m_centre->promotions()->content(), Content::Loading);
        QTRY_COMPARE(titles(m_centre->promotions()), QStringList{"首充福利"});
        // Not polled: by the time the late titles can be seen, the flag must already be down.
        QVERIFY(!m_centre->isLoading());
        QCOMPARE(m_centre->currentTab(), 1);
        QCOMPARE(titles(m_centre->announcements()), QStringList{"维护公告"});

        // While the second tab reloads, the first tab with items shows its list, not a spinner.
        m_rig->reply(kListPath, listReply("[]").after(300ms));
        // Acts on the current tab, which is still the announcements.
        m_centre->reload();
        QVERIFY(m_centre->isLoading());
        QCOMPARE(m_centre->promotions()->content(), Content::List);
        QCOMPARE(m_centre->announcements()->content(), Content::List);
        QTRY_VERIFY(!m_centre->isLoading());
        // A successful empty answer does replace the list, unlike the failures in the next test.
        QCOMPARE(m_centre->announcements()->content(), Content::Empty);
    }

    void failuresKeepTheList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("bar"); // empty: no bar
        // The HTTP status is 200 and the refusal is in the envelope's code; such a refusal stays
        // silent.
        QTest::newRow("refused by the backend")
            << 200 << json("{'code':500,'msg':'活动暂不可用'}") << QString();
        QTest::newRow("refused without data") << 200 << json("{'code':200}") << QString();
        QTest::newRow("server error") << 502 << QByteArray("bad gateway") << "加载失败: ";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "加载失败: 响应数据解析失败";
        // The first item is valid, yet one bad member rejects the whole reply, so "ok" must not
        // show up in the list.
        QTest::newRow("a member of the wrong type")
            << 200 << json("{'code':200,'data':[{'title':'ok'},{'title':'x','jumpType':'1'}]}")
            << "加载失败: 活动数据格式错误: jumpType 不是整数";
    }
    // Loads one good item, then lets the second load fail and checks that the item is still there
    // and the flag is down.
    void failuresKeepTheList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Hides the bar() method inside this function, hence this->bar() below.
        QFETCH(QString, bar);
        m_rig->reply(kListPath, listReply(json("[{'title':'首充福利'}]")));
        QCoro::waitFor(m_centre->load());
        QCOMPARE(m_centre->promotions()->count(), 1);

        m_rig->reply(kListPath, test::ScriptedReply::raw(status, body, "application/json"));
        QCoro::waitFor(m_centre->load());
        QCOMPARE(titles(m_centre->promotions()), QStringList{"首充福利"});
        QVERIFY(!m_centre->isLoading());
        if (bar.isEmpty()) {
            QVERIFY(!this->bar().isShown());
            return;
        }
        QVERIFY(this->bar().isShown());
        QVERIFY2(this->bar().text().startsWith(bar), qPrintable(this->bar().text()));
        QCOMPARE(this->bar().tone(), MessageBar::Tone::Danger);
    }

    void aTapFollowsTheJumpKind_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("opened");     // what reached the system; empty: nothing
        // An empty text still means that the sheet opens, with no text for the link button.
        QTest::addColumn<QString>("linkButton"); // the sheet's link button; "-": no sheet
        QTest::addColumn<QString>("bar");

        QTest::newRow("browser jump opens at once")
            << json("{'title':'t','jumpUrl':'https://promo.example/a?b=1','jumpType':1}")
            << "https://promo.example/a?b=1"
            << "-"
            << "";
        QTest::newRow("browser jump without address shows details")
            << json("{'title':'t','jumpUrl':'','jumpType':1}") << ""
            << ""
            << "";
        QTest::newRow("app link") << json("{'title':'t','jumpUrl':'velmora://invite','jumpType':2}") << ""
                                  << "打开应用"
                                  << "";
        // Without a jumpType even a web address is not opened at once; it gets the sheet, like an
        // app link.
        QTest::newRow("web address without a kind")
            << json("{'title':'t','jumpUrl':'https://promo.example/'}") << ""
            << "打开应用"
            << "";
        QTest::newRow("no link") << json("{'title':'t'}") << ""
                                 << ""
                                 << "";
        // The address parses but its scheme is refused, so nothing reaches the launcher.
        QTest::newRow("browser jump to a local program")
            << json("{'title':'t','jumpUrl':'file:///C:/Windows/System32/calc.exe','jumpType':1}") << ""
            << "-"
            << "无法打开链接";
        QTest::newRow("browser jump to an app scheme")
            << json("{'title':'t','jumpUrl':'velmora://plans','jumpType':1}") << ""
            << "-"
            << "无法打开链接";
        QTest::newRow("browser jump with a raw space and Chinese in the path")
            << json("{'title':'t','jumpUrl':'https://promo.example/活动/春节 优惠','jumpType':1}")
            << "https://promo.example/活动/春节 优惠"
            << "-"
            << "";
        // A space is tolerated in the path, as in the row above, but makes the host invalid. This
        // failure has its own message.
        QTest::newRow("browser jump that does not parse")
            << json("{'title':'t','jumpUrl':'http://survey example.invalid/','jumpType':1}") << ""
            << "-"
            << "打开链接失败: ";
    }
    void aTapFollowsTheJumpKind()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, opened);
        QFETCH(QString, linkButton);
        QFETCH(QString, bar);
        m_rig->reply(kListPath, listReply('[' + item + ']'));
        QCoro::waitFor(m_centre->load());
        QSignalSpy details(m_centre.get(), &ActivityCenterController::detailsChanged);

        m_centre->tapItem(ActivityCenterController::kPromotionsTab, 0);
        // Checked without waiting, so the launch must happen inside tapItem(). Wrapping the
        // expected text in QUrl gives both sides the same encoding.
        QCOMPARE(m_rig->launcher->opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        QCOMPARE(this->bar().isShown(), !bar.isEmpty());
        if (!bar.isEmpty()) {
            QVERIFY2(this->bar().text().startsWith(bar), qPrintable(this->bar().text()));
            QCOMPARE(this->bar().tone(), MessageBar::Tone::Danger);
        }
        if (linkButton == QLatin1String("-")) {
            QVERIFY(!m_centre->isDetailsOpen());
            QCOMPARE(details.size(), 0);
            return;
        }
        QVERIFY(m_centre->isDetailsOpen());
        QCOMPARE(m_centre->detailTitle(), QStringLiteral("t"));
        QCOMPARE(m_centre->linkButtonText(), linkButton);
        // The link button of any kind but the browser jump only closes the sheet.
        m_centre->pressDetailsLink();
        QVERIFY(!m_centre->isDetailsOpen());
        QVERIFY(m_rig->launcher->opened.isEmpty());
        QVERIFY(!this->bar().isShown());
    }

    // Taps the second of two items, so details taken from row 0 would be noticed. The picture and
    // time arrive under their snake_case names.
    void theDetailsShowTheTappedItem()
    {
        m_rig->reply(kListPath,
                     listReply(json("[{'title':'a'},{'title':'邀请好友','content':'正文',"
                                    "'image_url':'http://127.0.0.1:1/p.png','create_time':'2026-01-02 "
                                    "03:04:05','jumpUrl':'velmora://invite'}]")));
        QCoro::waitFor(m_centre->load());
        m_centre->tapItem(ActivityCenterController::kPromotionsTab, 1);
        QCOMPARE(m_centre->detailTitle(), QStringLiteral("邀请好友"));
        QCOMPARE(m_centre->detailContent(), QStringLiteral("正文"));
        QCOMPARE(m_centre->detailTime(), QStringLiteral("2026-01-02 03:04:05"));
        QCOMPARE(m_centre->detailImageUrl(), QStringLiteral("http://127.0.0.1:1/p.png"));
        // Closing never changes the lists; taps outside the lists do nothing.
        m_centre->closeDetails();
        QVERIFY(!m_centre->isDetailsOpen());
        QCOMPARE(m_centre->promotions()->count(), 2);
        // Row 2 is one past the end of two items, and the announcements were never loaded, so
        // their row 0 does not exist either.
        m_centre->tapItem(ActivityCenterController::kPromotionsTab, 2);
        m_centre->tapItem(ActivityCenterController::kAnnouncementsTab, 0);
        QVERIFY(!m_centre->isDetailsOpen());
    }

    // Destroys the controller with a request in flight. The reply is a 502, which would raise the
    // bar if the controller were still there.
    void aClosedScreenIsLeftAlone()
    {
        m_rig->reply(kListPath, test::ScriptedReply::raw(502, "down").after(200ms));
        m_centre->reload();
        // Makes sure that the load is really under way before the controller goes.
        QTRY_COMPARE(requestedTypes().size(), 1);
        m_centre.reset();
        // Nothing announces an error that is not shown: wait past the reply, then look.
        QTest::qWait(500);
        // The root outlives the controller, so its bar can still be examined.
        QVERIFY(!bar().isShown());
    }
};

// Runs on a QCoreApplication: the tests need an event loop but no window.
QTEST_GUILESS_MAIN(TestActivityCenterController)
#include "tst_activitycentercontroller.moc"
