// The two plan screens' logic on a real root against a scripted backend on 127.0.0.1: loading with
// its failures, the first-plan selection of the plans page, opening the chooser, both order sequences
// through every outcome (the progress dialog closed exactly once, the page still open), and the
// binding entry.
#include "account/authprovider.h"
#include "core/navigator.h"
#include "logcapture.h"
#include "plansrig.h"
#include "screens/commerce/planorderprogress.h"
#include "screens/commerce/planrechargecontroller.h"
#include "screens/commerce/planscontroller.h"
#include "ui/dialogservice.h"
#include "ui/messagebar.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;
using Tone = MessageBar::Tone;

namespace {

// Used both to script the server's answer and to look up the requests it received, so the two
// cannot drift apart.
const QString kOrderPath = QStringLiteral("/orders/create");

// A successful order envelope whose "payInfo" is `payInfo` (the address is built here rather than in
// a raw literal: moc reads "//" inside raw strings as a comment).
QByteArray address(const QString &payInfo)
{
    // Building the object through QJsonDocument also escapes whatever payInfo holds. An empty
    // payInfo still writes the key with an empty string, which is a different case from the row
    // whose "data" has no "payInfo" at all.
    return QJsonDocument(QJsonObject{{"code", 200}, {"data", QJsonObject{{"payInfo", payInfo}}}})
        .toJson(QJsonDocument::Compact);
}

// One order's setting and what each page shows for it.
struct Situation
{
    // Becomes part of the test row's name, after the page's prefix.
    const char *name;
    QByteArray orderReply;
    // The HTTP status, separate from the "code" inside the body: a refusal is code 400 under HTTP
    // 200, while the server error row sets both to 500.
    int status = 200;
    QByteArray plans = test::kPlans; // served instead of the standard list
    // Copied to the launcher before the page opens, so a well-formed web address can still fail at
    // the last step.
    bool systemRefuses = false;
    QString rechargeBar; // empty: no bar
    // Empty here while rechargeBar is set means that the plans page stays silent where the
    // recharge page complains, as in the rows whose payment address is absent, empty or cannot be
    // opened.
    QString plansBar;
    bool opens = false; // the payment page reaches the browser
};

// Called once to name the rows and again inside each row to fetch its case by index, so it must
// return the same cases in the same order every time.
QList<Situation> situations()
{
    // The values follow the field order of Situation, and fields left off at the end keep their
    // defaults, so a new field belongs at the end. The first address carries %2B on purpose: if it
    // were decoded to a plus sign on the way to the browser, the URL comparison in ordering()
    // would fail.
    return {
        {"paid in the browser",
         address(QStringLiteral("https://pay.example/o/VM1?sign=a%2Bb")),
         200,
         test::kPlans,
         false,
         {},
         {},
         true},
        {"refused", R"({"code":400,"msg":"支付类型不可用"})", 200, test::kPlans, false,
         QStringLiteral("创建订单失败: 支付类型不可用"), QStringLiteral("订单失败: 支付类型不可用")},
        {"success without data", R"({"code":200,"msg":"操作成功"})", 200, test::kPlans, false,
         QStringLiteral("创建订单失败: 操作成功"), QStringLiteral("订单失败: 操作成功")},
        {"no payment address",
         R"({"code":200,"data":{"orderNo":"VM1"}})",
         200,
         test::kPlans,
         false,
         QStringLiteral("未获取到支付地址"),
         {}},
        {"empty payment address",
         address(QString()),
         200,
         test::kPlans,
         false,
         QStringLiteral("未获取到支付地址"),
         {}},
        {"address of an app",
         address(QStringLiteral("alipays://platformapi/startapp?x=1")),
         200,
         test::kPlans,
         false,
         QStringLiteral("无法打开支付链接"),
         {}},
        {"system refuses the address",
         address(QStringLiteral("https://pay.example/o/VM1")),
         200,
         test::kPlans,
         true,
         QStringLiteral("无法打开支付链接"),
         {}},
        {"address that does not parse", address(QStringLiteral("http://pay example/o")), 200, test::kPlans,
         false, QStringLiteral("打开支付链接失败: 支付地址无法解析: http://pay example/o"),
         QStringLiteral("异常: 支付地址无法解析: http://pay example/o")},
        {"server error", R"({"code":500,"msg":"支付服务暂时不可用"})", 500, test::kPlans, false,
         QStringLiteral("创建订单异常: ApiException: 支付服务暂时不可用 (statusCode: 500)"),
         QStringLiteral("异常: ApiException: 支付服务暂时不可用 (statusCode: 500)")},
        {"plan id not an integer", address(QStringLiteral("https://pay.example/o/VM1")), 200,
         R"([{"id":"vip-week","goodTitle":"周卡","amount":990}])", false,
         QStringLiteral("创建订单异常: 套餐编号不是整数: vip-week"),
         QStringLiteral("异常: 套餐编号不是整数: vip-week")},
    };
}

// Lets a test watch a task while it is still running. A QCoro task starts at once and returns here
// at its first suspension, so the caller sees the state in between, and done may already be true
// if nothing suspended. The flag is held by reference and must outlive the task; it is only ever
// set to true, so reset it before reuse.
QCoro::Task<> runToEnd(QCoro::Task<> task, bool &done)
{
    // If the task throws, the next line is skipped and done stays false, which the caller sees as
    // a timeout.
    co_await std::move(task);
    done = true;
}

} // namespace

// Each test works on a fresh rig: replies are scripted first, then a page is opened, driven
// through its controller, and checked through the root's shared message bar, dialogs and navigator
// and through the requests the backend recorded. Replies that should affect a page's first load
// must be set before open(), because open() loads at once.
class TestPlansController : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::PlansRig> m_rig;

    // Brings a page to the state after its first load: the screen is pushed, the controller gets
    // its root, and the event loop runs until load() ends. The controller is given a bare pointer
    // to the rig's root, so it must die before the rig; as a local of the test it does, since
    // cleanup() runs after the test function returns.
    template<typename Controller> std::unique_ptr<Controller> open(Navigator::Screen screen)
    {
        m_rig->root->navigator()->push(screen);
        auto controller = std::make_unique<Controller>();
        controller->setRoot(m_rig->root.get());
        QCoro::waitFor(controller->load());
        return controller;
    }
    MessageBar *bar() const { return m_rig->root->messageBar(); }
    DialogService *dialogs() const { return m_rig->root->dialogs(); }
    // Keeps the list order, so comparing the result checks the order of the plans as well as their
    // ids.
    QStringList planIds(PlanScreenController &controller) const
    {
        QStringList ids;
        for (const Plan &plan : controller.plans()->plans())
            ids.append(plan.id);
        return ids;
    }

private slots:
    // Qt Test calls this before every data row too, so no reply, recorded request or open dialog
    // carries over from one row to the next.
    void init() { m_rig = std::make_unique<test::PlansRig>(); }
    // Runs even when a check has made the test function return early.
    void cleanup() { m_rig.reset(); }

    // Every load that returns plans selects the first one on the plans page, even over another
    // choice; the recharge page selects nothing by itself and keeps the user's choice.
    void loadingSelectsTheFirstPlanOnlyOnThePlansPage()
    {
        auto plans = open<PlansController>(Navigator::Screen::PlansScreen);
        QCOMPARE(planIds(*plans), (QStringList{"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(plans->payMethods().size(), 5);
        QCOMPARE(plans->selectedPlanId(), std::optional<QString>(QStringLiteral("1")));
        QVERIFY(plans->showsPlans() && !plans->showsSpinner() && !plans->showsEmpty());
        // The argument is a row counted from 0, not a plan id: row 3 holds the plan with id "4".
        plans->selectPlan(3);
        QCOMPARE(plans->selectedPlanId(), std::optional<QString>(QStringLiteral("4")));
        QVERIFY(plans->plans()->data(plans->plans()->index(3), PlanListModel::SelectedRole).toBool());
        // The reload moves the selection from "4" back to "1", and the old row must lose its mark
        // in the model too.
        QCoro::waitFor(plans->load());
        QCOMPARE(plans->selectedPlanId(), std::optional<QString>(QStringLiteral("1")));
        QVERIFY(!plans->plans()->data(plans->plans()->index(3), PlanListModel::SelectedRole).toBool());

        auto recharge = open<PlanRechargeController>(Navigator::Screen::PlanRechargeScreen);
        QVERIFY(!recharge->hasSelection());
        // Row 2 is the plan with id "3", which must still be selected after the reload.
        recharge->selectPlan(2);
        QCoro::waitFor(recharge->load());
        QCOMPARE(recharge->selectedPlanId(), std::optional<QString>(QStringLiteral("3")));
        QVERIFY(!bar()->isShown());
    }

    void aFirstLoadWithoutPlansLeavesBuyingDisabled()
    {
        // The payment methods are served as usual, so the missing plan is the only thing that can
        // keep the chooser shut.
        m_rig->serveLists("[]", test::kPayMethods);
        auto plans = open<PlansController>(Navigator::Screen::PlansScreen);
        QVERIFY(!plans->hasSelection());
        QVERIFY(plans->showsEmpty() && !plans->showsPlans());
        plans->buy();
        QVERIFY(!plans->chooser()->isOpened());
    }

    // While a load runs: the spinner without plans, the cards (kept) with plans.
    void theSpinnerShowsOnlyWithoutPlans()
    {
        // The delay holds the reply back long enough for the checks below to run while the load is
        // still in progress.
        m_rig->reply(
            QStringLiteral("/goods/list"),
            test::ScriptedReply::raw(200, R"({"code":200,"data":)" + test::kPlans + '}', "application/json")
                .after(400ms));
        // The steps of open() are done by hand here because open() returns only once the load has
        // finished.
        m_rig->root->navigator()->push(Navigator::Screen::PlansScreen);
        PlansController plans;
        plans.setRoot(m_rig->root.get());
        bool done = false;
        auto first = runToEnd(plans.load(), done);
        // No event loop has run since load() was called, so the loading flag must be set before
        // its first suspension.
        QVERIFY(plans.isLoading() && plans.showsSpinner() && !plans.showsEmpty());
        QTRY_VERIFY(done);
        QVERIFY(!plans.isLoading() && plans.showsPlans());
        // Without this reset the wait below would pass at once on the first load's result.
        done = false;
        auto second = runToEnd(plans.load(), done);
        QVERIFY(plans.isLoading() && plans.showsPlans() && !plans.showsSpinner());
        QTRY_VERIFY(done);
    }

    // A refused list leaves that list as it was and shows nothing; a list that breaks the record rules
    // shows the red bar (and is logged on the recharge page); neither list changes then.
    void loadFailures_data()
    {
        QTest::addColumn<bool>("recharge");
        QTest::addColumn<QByteArray>("goods");
        QTest::addColumn<QByteArray>("methods");
        QTest::addColumn<int>("plansAfter");
        QTest::addColumn<int>("methodsAfter");
        QTest::addColumn<QString>("barText");
        // These replies are whole envelopes, with the code and the data, while serveLists() is
        // given only the arrays.
        const QByteArray fractional = R"({"code":200,"data":[{"id":9,"amount":19.9}]})";
        const QByteArray refused = R"({"code":500,"msg":"维护中"})";
        const QByteArray noMethods = R"({"code":200,"data":[]})";
        const QByteArray titleNumber = R"({"code":200,"data":[{"id":1,"payTitle":7,"payType":"a"}]})";
        for (const bool recharge : {false, true}) {
            const char *page = recharge ? "recharge: " : "plans: ";
            // The refused plans stay at 6 while the methods, answered with an empty list, drop to
            // 0: one refusal does not hold back the other list.
            QTest::addRow("%splans refused", page) << recharge << refused << noMethods << 6 << 0 << QString();
            QTest::addRow("%sboth refused", page) << recharge << refused << refused << 6 << 5 << QString();
            // The methods reply is valid and empty, yet the 5 old methods stay: a broken plan
            // record stops both lists from changing.
            QTest::addRow("%sfractional amount", page) << recharge << fractional << noMethods << 6 << 5
                                                       << QStringLiteral("加载失败: 套餐价格不是整数: 19.9");
            // The same rule the other way round: the plans reply is valid and empty, but the
            // broken method keeps the 6 old plans.
            QTest::addRow("%stitle not text", page) << recharge << noMethods << titleNumber << 6 << 5
                                                    << QStringLiteral("加载失败: 支付方式的名称不是文本: 7");
        }
    }
    void loadFailures()
    {
        QFETCH(bool, recharge);
        QFETCH(QByteArray, goods);
        QFETCH(QByteArray, methods);
        QFETCH(int, plansAfter);
        QFETCH(int, methodsAfter);
        QFETCH(QString, barText);
        std::unique_ptr<PlanScreenController> controller;
        if (recharge)
            controller = open<PlanRechargeController>(Navigator::Screen::PlanRechargeScreen);
        else
            controller = open<PlansController>(Navigator::Screen::PlansScreen);
        // The first load must succeed, so that the counts after the second one show what was kept.
        // The failing replies are set only after this.
        QCOMPARE(controller->plans()->count(), 6);
        m_rig->reply(QStringLiteral("/goods/list"), goods);
        m_rig->reply(QStringLiteral("/pay/list"), methods);
        // Starts after the first load, so it covers only the failing one.
        test::LogCapture log;
        QCoro::waitFor(controller->load());
        QCOMPARE(controller->plans()->count(), plansAfter);
        QCOMPARE(controller->payMethods().size(), methodsAfter);
        QVERIFY(!controller->isLoading());
        if (barText.isEmpty()) {
            QVERIFY(!bar()->isShown());
            return;
        }
        QVERIFY(bar()->isShown());
        QCOMPARE(bar()->text(), barText);
        QCOMPARE(bar()->tone(), Tone::Danger);
        // mid(6) cuts the bar's own prefix, four characters plus a colon and a blank, leaving for
        // instance "套餐价格不是整数: 19.9" to follow the log's prefix.
        const QString logged = QStringLiteral("商品列表加载失败: ") + barText.mid(6);
        // Checks both directions: the line must be logged on the recharge page and must be absent
        // on the plans page.
        QCOMPARE(log.contains(logged), recharge);
    }

    // Buying opens the chooser on the first platform with its first key; without payment methods
    // nothing opens (the recharge page's button still selects its plan).
    void buyingOpensTheChooser()
    {
        auto plans = open<PlansController>(Navigator::Screen::PlansScreen);
        // No plan is chosen first, because loading the plans page has already selected one.
        plans->buy();
        QVERIFY(plans->chooser()->isOpened());
        QCOMPARE(plans->chooser()->platformIndex(), 0);
        QCOMPARE(plans->chooser()->selectedKey(), std::optional<QString>(QStringLiteral("alipay")));

        // The new lists reach only the page opened next, since each page reads them in its own
        // load.
        m_rig->serveLists(test::kPlans, "[]");
        auto recharge = open<PlanRechargeController>(Navigator::Screen::PlanRechargeScreen);
        recharge->buyPlan(4);
        QCOMPARE(recharge->selectedPlanId(), std::optional<QString>(QStringLiteral("5")));
        QVERIFY(!recharge->chooser()->isOpened());
    }

    // Every outcome of an order on both pages: the chooser closes first, the progress dialog shows
    // and closes exactly once, the bar (colour by page) or the browser, and the page stays open.
    void ordering_data()
    {
        QTest::addColumn<bool>("recharge");
        // An index instead of the case itself; ordering() looks it up in a new call to
        // situations().
        QTest::addColumn<int>("situation");
        const QList<Situation> all = situations();
        // Ten cases on two pages make 20 rows.
        for (int i = 0; i < all.size(); ++i) {
            QTest::addRow("recharge: %s", all[i].name) << true << i;
            QTest::addRow("plans: %s", all[i].name) << false << i;
        }
    }
    void ordering()
    {
        QFETCH(bool, recharge);
        QFETCH(int, situation);
        const Situation s = situations().at(situation);
        m_rig->serveLists(s.plans, test::kPayMethods);
        m_rig->reply(kOrderPath, test::ScriptedReply::raw(s.status, s.orderReply, "application/json"));
        m_rig->launcher->refuses = s.systemRefuses;

        const Navigator::Screen screen =
            recharge ? Navigator::Screen::PlanRechargeScreen : Navigator::Screen::PlansScreen;
        // The pages start a purchase through different methods, so each branch uses its own type
        // and then hands the page over to the shared base for the rest of the test.
        std::unique_ptr<PlanScreenController> controller;
        if (recharge) {
            auto page = open<PlanRechargeController>(screen);
            // The recharge page selects nothing on loading, so buyPlan(0) has to choose the plan
            // as well as open the chooser. The plans page already has its first plan selected and
            // needs only buy(). Both therefore order the same goods.
            page->buyPlan(0);
            controller = std::move(page);
        } else {
            auto page = open<PlansController>(screen);
            page->buy();
            controller = std::move(page);
        }
        QVERIFY(controller->chooser()->isOpened());
        const int depth = m_rig->root->navigator()->depth();

        QStringList progressShown;
        QObject watching; // ends the watch with this function
        // Connected before pay(), which opens the dialog before it first suspends. A state is
        // recorded on every change while a busy dialog is open, so showing the dialog twice, or
        // changing its text, would add a second entry and fail the comparison below.
        connect(dialogs(), &DialogService::changed, &watching, [&] {
            if (dialogs()->isOpen() && dialogs()->busy())
                progressShown.append(dialogs()->name() + QLatin1Char(':') + dialogs()->text());
        });
        QSignalSpy answers(dialogs(), &DialogService::answered);
        bool done = false;
        auto ordering = runToEnd(controller->pay(), done);
        QVERIFY(!controller->chooser()->isOpened());
        // The row whose plan id is not an integer sends no request, so its order may already be
        // over here with no dialog left to hold back; done covers that.
        QVERIFY(done || controller->handleBack()); // back is held while the order is created
        // On the recharge page a paid order goes on to show the payment hint and may wait for its
        // answer, so waiting for done alone could time out.
        QTRY_VERIFY(done || dialogs()->name() == PlanRechargeController::kPayHintDialogName);

        QCOMPARE(progressShown,
                 QStringList{PlanOrderProgress::kDialogName + QStringLiteral(":创建订单中...")});
        // Counted before the hint is answered further down, so that answer is not included.
        QCOMPARE(answers.size(), 1); // the progress dialog, closed once
        // Once the progress dialog is gone the controller no longer takes the back action, even
        // with the hint open.
        QVERIFY(!controller->handleBack());
        // Only the row with the id "vip-week" replaces the plans, and its order must fail before
        // anything reaches the server.
        const bool sent = s.plans == test::kPlans;
        QCOMPARE(m_rig->requestsTo(kOrderPath).size(), sent ? 1 : 0);
        // The ids go out as JSON numbers although the plan model holds them as text, so "1" in
        // place of 1 would fail here.
        if (sent)
            QCOMPARE(m_rig->lastBody(kOrderPath),
                     (QJsonObject{{"goodsId", 1}, {"payId", 1}, {"payType", "alipay"}}));

        const QString expectedBar = recharge ? s.rechargeBar : s.plansBar;
        QCOMPARE(bar()->isShown(), !expectedBar.isEmpty());
        if (!expectedBar.isEmpty()) {
            QCOMPARE(bar()->text(), expectedBar);
            QCOMPARE(bar()->tone(), !recharge                        ? Tone::Default
                                    : expectedBar == u"请先选择套餐" ? Tone::Warning
                                                                     : Tone::Danger);
            QCOMPARE(bar()->durationMs(), 4000);
        }
        // Also covers the app address: the launcher is not told to refuse in that row, so an empty
        // list shows that the page itself held the address back.
        QCOMPARE(m_rig->launcher->opened,
                 s.opens ? QList<QUrl>{QUrl(QStringLiteral("https://pay.example/o/VM1?sign=a%2Bb"))}
                         : QList<QUrl>{});
        const bool hint = recharge && s.opens;
        QCOMPARE(dialogs()->isOpen(), hint);
        if (hint) {
            QCOMPARE(dialogs()->title(), QStringLiteral("支付提示"));
            QCOMPARE(dialogs()->text(), QStringLiteral("请在浏览器中完成支付\n支付完成后请返回应用"));
            QCOMPARE(dialogs()->buttons(), QStringList{QStringLiteral("我知道了")});
            // Pressing the hint's only button lets the pending order task finish.
            dialogs()->choose(0);
            QTRY_VERIFY(done);
        }
        QCOMPARE(m_rig->root->navigator()->current(), screen);
        QCOMPARE(m_rig->root->navigator()->depth(), depth);
    }

    // The recharge page orders only a plan it still lists: a reload that dropped the chosen plan
    // leaves the orange bar; the plans page stops without a word.
    void orderingWithoutASelectedPlan()
    {
        auto recharge = open<PlanRechargeController>(Navigator::Screen::PlanRechargeScreen);
        // Row 5 is the plan with id "6", which the next list, holding only id 1, no longer
        // contains.
        recharge->buyPlan(5);
        m_rig->serveLists(R"([{"id":1,"amount":2000}])", test::kPayMethods);
        QCoro::waitFor(recharge->load());
        // The reload leaves the chooser open, so the user can still confirm a plan that has gone;
        // pay() has to look the plan up again.
        QVERIFY(recharge->chooser()->isOpened());
        QCoro::waitFor(recharge->pay());
        QCOMPARE(bar()->text(), QStringLiteral("请先选择套餐"));
        QCOMPARE(bar()->tone(), Tone::Warning);
        QVERIFY(!dialogs()->isOpen());
        QVERIFY(m_rig->requestsTo(kOrderPath).isEmpty());
    }

    // Confirming a platform without keys (only commas and blanks) orders nothing.
    void aPlatformWithoutKeysCannotBeConfirmed()
    {
        auto plans = open<PlansController>(Navigator::Screen::PlansScreen);
        plans->buy();
        // The fifth method, whose keys come to nothing once commas and blanks are removed.
        plans->chooser()->choosePlatform(4);
        QVERIFY(!plans->chooser()->canConfirm());
        // Calls pay() directly, as if the disabled button did not exist. The chooser still closes,
        // but no dialog opens and no request is sent.
        QCoro::waitFor(plans->pay());
        QVERIFY(!plans->chooser()->isOpened());
        QVERIFY(!dialogs()->isOpen());
        QVERIFY(m_rig->requestsTo(kOrderPath).isEmpty());
    }

    // The key with a leading blank is sent with its blank, under the method whose id came as text.
    void theChosenKeyIsSentAsListed()
    {
        m_rig->reply(kOrderPath, address(QStringLiteral("https://pay.example/o/2")));
        auto plans = open<PlansController>(Navigator::Screen::PlansScreen);
        plans->selectPlan(3);
        plans->buy();
        plans->chooser()->choosePlatform(3);
        // Choosing the platform has already selected a key, so chooseType() is not needed here.
        QCOMPARE(plans->chooser()->selectedKey(), std::optional<QString>(QStringLiteral(" alipay")));
        QCoro::waitFor(plans->pay());
        QCOMPARE(m_rig->lastBody(kOrderPath),
                 (QJsonObject{{"goodsId", 4}, {"payId", 4}, {"payType", " alipay"}}));
        // The plan is not chosen again: the selection outlives an order, so goodsId is 4 both
        // times. Platform row 2 gives payId 3, and its second key, row 1, is "bank_card".
        plans->buy();
        plans->chooser()->choosePlatform(2);
        plans->chooser()->chooseType(1);
        QCoro::waitFor(plans->pay());
        QCOMPARE(m_rig->lastBody(kOrderPath),
                 (QJsonObject{{"goodsId", 4}, {"payId", 3}, {"payType", "bank_card"}}));
    }

    // A page closed while its order is created: the progress dialog still closes and no bar appears.
    void aPageClosedDuringTheOrderLeavesNoDialog()
    {
        // The delay leaves time to destroy the page while the order is still unanswered.
        m_rig->reply(
            kOrderPath,
            test::ScriptedReply::raw(200, R"({"code":400,"msg":"x"})", "application/json").after(300ms));
        auto recharge = open<PlanRechargeController>(Navigator::Screen::PlanRechargeScreen);
        recharge->buyPlan(0);
        // Unlike pay(), this hands the test no task to hold, so the order has to cope by itself
        // with the controller going away.
        recharge->confirmPayment();
        QVERIFY(dialogs()->isOpen() && dialogs()->busy());
        recharge.reset();
        // Waiting for the request as well proves that the order had really gone out and was not
        // simply dropped with the page.
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->requestsTo(kOrderPath).size() == 1 && !dialogs()->isOpen(), 5000);
        // The reply is a refusal, which on a living recharge page brings up the red bar, so its
        // absence means something.
        QVERIFY(!bar()->isShown());
    }

    // The binding entry is offered to guests only and follows the account.
    void theBindingEntryFollowsTheAccount()
    {
        auto recharge = open<PlanRechargeController>(Navigator::Screen::PlanRechargeScreen);
        QVERIFY(recharge->isGuest());
        QCOMPARE(recharge->accountLine(), QStringLiteral("账号: 5001"));
        QCOMPARE(recharge->accountNote(), QStringLiteral("绑定账号享受更多权益"));
        QSignalSpy requested(recharge.get(), &PlanScreenController::bindingRequested);
        QSignalSpy account(recharge.get(), &PlanScreenController::accountChanged);
        recharge->openBinding();
        QCOMPARE(requested.size(), 1);

        m_rig->reply(
            QStringLiteral("/getUserInfo"),
            R"({"code":200,"data":{"userId":"5001","email":"bound@example.com","userIdentity":"member"}})");
        // The refresh goes through the account provider and not the controller, so the page can
        // learn of it only by following the provider.
        QCoro::waitFor(m_rig->root->authProvider()->getUserInfo());
        // At least one signal is required; how many one refresh sends is left open.
        QVERIFY(account.size() >= 1);
        QVERIFY(!recharge->isGuest());
        QCOMPARE(recharge->accountLine(), QStringLiteral("账号: bound@example.com"));
        QCOMPARE(recharge->accountNote(), QStringLiteral("会员用户"));
        recharge->openBinding();
        // Still 1: for a bound account openBinding() must do nothing.
        QCOMPARE(requested.size(), 1);

        // With an empty email the account line falls back to the user id, and without an identity
        // the note says that no membership is active.
        m_rig->reply(QStringLiteral("/getUserInfo"), R"({"code":200,"data":{"userId":"5001","email":""}})");
        QCoro::waitFor(m_rig->root->authProvider()->getUserInfo());
        QCOMPARE(recharge->accountLine(), QStringLiteral("账号: 5001"));
        QCOMPARE(recharge->accountNote(), QStringLiteral("到期时间：未开通会员"));
    }
};

// The test class is declared in a .cpp file, so the moc file included below must stay, or the
// class's meta-object code is missing when the test is linked.
QTEST_MAIN(TestPlansController)
#include "tst_planscontroller.moc"
