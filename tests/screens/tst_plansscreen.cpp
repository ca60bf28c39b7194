// Both plan pages drawn by the real shell offscreen against a scripted backend: what a person sees
// (cards, prices, badges, the account card, the binding entries), both payment choosers, the order's
// progress and "支付提示" dialogs, the empty and failed loads, the pull-down, and a payment icon that
// cannot be loaded. Pictures of each state go to VELMORA_SCREENSHOT_DIR when it is set.
#include "core/navigator.h"
#include "plansrig.h"
#include "quickitems.h"
#include "screenshell.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Used both to script the reply and to read back the sent body, so the two cannot drift apart.
const QString kOrderPath = QStringLiteral("/orders/create");

// The address in payInfo is the one both payment tests expect in launcher->opened; a change here
// has to be made there too.
QByteArray paidOrder()
{
    return QJsonDocument(
               QJsonObject{{"code", 200}, {"data", QJsonObject{{"payInfo", "https://pay.example/o/VM7"}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// There is no init(): the tests need different identities, so each one begins with startAs(),
// which builds a fresh rig and shell, and cleanup() takes them down again.
class TestPlansScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::PlansRig> m_rig;
    // Built on the root that m_rig owns. Declared after m_rig, it is also destroyed before it when
    // the class itself goes away.
    std::unique_ptr<test::ScreenShell> m_shell;

    // Has to come first in a test: item() and chosen() go through m_shell, which is null until
    // this has run. An empty e-mail stands for an account without one.
    void startAs(const QString &identity, const QString &email = {})
    {
        m_rig = std::make_unique<test::PlansRig>(identity, email);
        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root);
        QVERIFY(m_shell->start());
    }
    QQuickItem *item(const QString &name) const { return m_shell->item(name); }
    // Gives false for an item that is not there as well as for one not chosen, so a negated check
    // needs another line proving that the item exists.
    bool chosen(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->property("chosen").toBool();
    }

private slots:
    // Qt Test runs this after each test function, a failed one included. The shell goes first
    // because it works on the root inside the rig.
    void cleanup()
    {
        m_shell.reset();
        m_rig.reset();
    }

    // One continuous session: the plan clicked near the start is still the selected one when the
    // order is sent further down, so steps cannot be reordered freely.
    void thePlansPageForAGuest()
    {
        startAs(QStringLiteral("tourists"));
        QVERIFY(m_shell->open(Navigator::Screen::PlansScreen));
        // The lists arrive asynchronously. Card names count from 0, so this waits for the sixth
        // card before the texts are compared once, without a retry.
        QTRY_VERIFY(item(QStringLiteral("planCard_5")));
        // missing() returns the texts it did not find, so an empty list means that each of them is
        // on the page.
        QCOMPARE(m_shell->missing({"选择套餐", "畅享高速网络加速", "月卡", "30天会员 · 全部节点",
                                   "首充赠送1天", "活动赠送3天", "赠送1天6小时", "自动续费", "20.0", "54.0",
                                   "199.9", "19.9", "9.99", "0.05", "¥", "立即购买", "绑定账号",
                                   "充值成功后可能有2~3分钟延迟，未到账可关闭APP重新打开"}),
                 QStringList());
        // Kind 0 shows no gift; no type means a one-time plan without a badge.
        QVERIFY(!m_shell->text(QStringLiteral("赠送2天2小时")));
        QVERIFY(item(QStringLiteral("bindChip")));
        // Kept as qreal so that the halving below is not an integer division: a window 393 wide
        // expects cards of (393 - 52) / 2 = 170.5, not 170.
        const qreal width = m_shell->view()->width();
        QCOMPARE(item(QStringLiteral("planCard_0"))->width(), (width - 52) / 2);
        // The first plan is selected without a click, which is why the buy button is already
        // enabled.
        QVERIFY(item(QStringLiteral("planCard_0"))->property("selected").toBool());
        QVERIFY(item(QStringLiteral("buyButton"))->isEnabled());
        m_shell->picture(QStringLiteral("plans-screen"));

        m_shell->click(item(QStringLiteral("planCard_3")));
        QTRY_VERIFY(item(QStringLiteral("planCard_3"))->property("selected").toBool());
        // Selection is exclusive: choosing card 3 has to release card 0.
        QVERIFY(!item(QStringLiteral("planCard_0"))->property("selected").toBool());
        m_shell->picture(QStringLiteral("plans-screen-subscription-selected"));

        // The chooser: platform chips, type chips, the warning; the first key chosen.
        m_shell->click(m_shell->text(QStringLiteral("立即购买")));
        QTRY_VERIFY(item(QStringLiteral("payChooserContent")));
        QCOMPARE(m_shell->missing({"选择支付方式", "如果出现无法充值，请关闭所有代理再发起充值", "取消",
                                   "确认支付", "微信支付", "云闪付", "开发测试", "暂停服务"}),
                 QStringList());
        // This heading belongs to the recharge page's chooser, where the next test requires it;
        // its absence here tells the two forms apart.
        QVERIFY(!m_shell->text(QStringLiteral("支付平台")));
        QVERIFY(chosen(QStringLiteral("payPlatformChip_0")));
        QCOMPARE(item(QStringLiteral("payTypeItem_1"))->property("text").toString(),
                 QStringLiteral("支付宝"));
        QVERIFY(chosen(QStringLiteral("payTypeItem_0")) && !chosen(QStringLiteral("payTypeItem_1")));
        m_shell->picture(QStringLiteral("plans-chooser"));

        m_shell->click(item(QStringLiteral("payPlatformChip_2")));
        // The type items are named by position, so payTypeItem_0 exists before and after the
        // switch. Only its changed text shows that the new platform's types are in place.
        QTRY_COMPARE(item(QStringLiteral("payTypeItem_0"))->property("text").toString(),
                     QStringLiteral("银联"));
        QCOMPARE(item(QStringLiteral("payTypeItem_2"))->property("text").toString(), QStringLiteral("usdt"));
        m_shell->click(item(QStringLiteral("payTypeItem_2")));
        QTRY_VERIFY(chosen(QStringLiteral("payTypeItem_2")));
        m_shell->picture(QStringLiteral("plans-chooser-union"));

        m_shell->click(item(QStringLiteral("payPlatformChip_4")));
        // This platform has no keys, so its type items disappear altogether, and without a key to
        // order with the confirm button must be disabled.
        QTRY_VERIFY(!item(QStringLiteral("payTypeItem_0")));
        QVERIFY(!item(QStringLiteral("payConfirmButton"))->isEnabled());
        m_shell->picture(QStringLiteral("plans-chooser-no-keys"));

        // A tap beside the chooser counts as "取消".
        m_shell->clickAt(QPointF(20, 20));
        QTRY_VERIFY(!item(QStringLiteral("payChooserContent")));
        // The tap closed only the chooser; it neither reached the page below nor went back.
        QCOMPARE(m_rig->root->navigator()->current(), Navigator::Screen::PlansScreen);

        // Paying: the chosen plan and key are ordered and the page goes to the browser.
        m_rig->reply(kOrderPath, paidOrder());
        m_shell->click(m_shell->text(QStringLiteral("立即购买")));
        QTRY_VERIFY(item(QStringLiteral("payChooserContent")));
        // Confirmed without touching a chip, so the order takes what the reopened chooser
        // preselects. The usdt key picked in the earlier round must not be carried over.
        m_shell->click(item(QStringLiteral("payConfirmButton")));
        // Comparing the whole list also proves that the page was opened once and not twice.
        QTRY_COMPARE(m_rig->launcher->opened, QList<QUrl>{QUrl(QStringLiteral("https://pay.example/o/VM7"))});
        // goodsId 4 comes from planCard_3, selected near the start: the card names count from 0,
        // while the order carries the plan's own id.
        QCOMPARE(m_rig->lastBody(kOrderPath),
                 (QJsonObject{{"goodsId", 4}, {"payId", 1}, {"payType", "alipay"}}));
        // No click is needed here: this page leaves no "支付提示" dialog behind, unlike the recharge
        // page.
        QTRY_VERIFY(!m_rig->root->dialogs()->isOpen());
        QVERIFY(!item(QStringLiteral("payChooserContent")));

        // The chip form of the binding dialog.
        m_shell->click(item(QStringLiteral("bindChip")));
        QTRY_VERIFY(item(QStringLiteral("bindAccountField")));
        // The chip form has its own wording; the card form on the recharge page is checked for
        // "发送验证码" and "确认绑定" instead.
        QCOMPARE(m_shell->missing({"绑定账号", "邮箱", "密码", "验证码", "发送", "确认"}), QStringList());
        m_shell->picture(QStringLiteral("plans-bind-chip"));
        m_shell->click(m_shell->text(QStringLiteral("取消")));
        QTRY_VERIFY(!item(QStringLiteral("bindAccountField")));

        // Compared relative to the present depth, so the check does not depend on how many pages
        // lie under this one.
        const int depth = m_rig->root->navigator()->depth();
        m_shell->click(item(QStringLiteral("backButton")));
        QTRY_COMPARE(m_rig->root->navigator()->depth(), depth - 1);
    }

    void theRechargePageForAGuest()
    {
        startAs(QStringLiteral("tourists"));
        QVERIFY(m_shell->open(Navigator::Screen::PlanRechargeScreen));
        QTRY_VERIFY(item(QStringLiteral("planCard_5")));
        // Here the full-width sign is part of the price text, as in "￥20.0", while the plans page
        // is checked for the amount and "¥" separately.
        QCOMPARE(m_shell->missing({"套餐充值", "账号: 5001", "绑定账号享受更多权益", "绑定账号", "选择套餐",
                                   "月卡", "首充赠送1天", "￥20.0", "￥54.0", "￥19.9", "￥0.05", "立即订阅",
                                   "立即购买"}),
                 QStringList());
        QVERIFY(item(QStringLiteral("guestAvatar")));
        QVERIFY(item(QStringLiteral("planCornerBadge")));
        QVERIFY(!item(QStringLiteral("planCheck")));
        QQuickItem *content = item(QStringLiteral("rechargeContent"));
        // Measured from the content item, not the window: a content 360 wide gives (360 - 48 - 12)
        // / 2 = 150 for each of the two columns.
        QCOMPARE(item(QStringLiteral("planCard_0"))->width(), (content->width() - 48 - 12) / 2);
        QCOMPARE(item(QStringLiteral("planCard_0"))->height(), 200.0);
        m_shell->picture(QStringLiteral("plan-recharge-screen"));

        // A card's button selects it and opens the chooser with labelled, pictured types.
        m_shell->click(item(QStringLiteral("planBuyButton_3")));
        QTRY_VERIFY(item(QStringLiteral("payChooserContent")));
        QVERIFY(item(QStringLiteral("planCard_3"))->property("selected").toBool());
        // The confirm button reads "立即支付" here and "确认支付" on the plans page, but its item name is
        // payConfirmButton on both.
        QCOMPARE(m_shell->missing({"选择支付方式", "支付平台", "支付类型", "取消", "立即支付"}),
                 QStringList());
        QVERIFY(!m_shell->text(QStringLiteral("如果出现无法充值，请关闭所有代理再发起充值")));
        QVERIFY(chosen(QStringLiteral("payTypeItem_0")));
        // The picture may finish loading after the chooser has appeared, hence the retry. Once it
        // shows, the fallback glyph must be out of sight.
        QTRY_VERIFY(item(QStringLiteral("payIconImage")));
        QVERIFY(!item(QStringLiteral("payIconFallback")));
        m_shell->picture(QStringLiteral("plan-recharge-chooser"));
        m_shell->click(item(QStringLiteral("payPlatformChip_2")));
        QTRY_COMPARE(item(QStringLiteral("payTypeItem_1"))->property("text").toString(),
                     QStringLiteral("银联卡/云闪付"));
        m_shell->picture(QStringLiteral("plan-recharge-chooser-union"));
        m_shell->click(item(QStringLiteral("payPlatformChip_0")));
        // Returning to the first platform chooses its first type again without a click, so the
        // order below has a key.
        QTRY_VERIFY(chosen(QStringLiteral("payTypeItem_0")));

        // The order: the progress dialog, then the browser and "支付提示".
        m_rig->reply(kOrderPath,
                     test::ScriptedReply::raw(200, paidOrder(), "application/json").after(1500ms));
        // The scripted reply is held back for 1500 ms; with an immediate one the progress dialog
        // could be gone before the next line looks for it.
        m_shell->click(item(QStringLiteral("payConfirmButton")));
        QTRY_VERIFY(m_shell->text(QStringLiteral("创建订单中...")));
        QVERIFY(!item(QStringLiteral("payChooserContent")));
        m_shell->picture(QStringLiteral("plan-recharge-order-progress"));
        // The wait has to outlast the delayed reply and the time spent on the picture, so it is
        // longer than the usual five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(m_shell->text(QStringLiteral("支付提示")), 10000);
        QCOMPARE(m_shell->missing({"请在浏览器中完成支付\n支付完成后请返回应用", "我知道了"}), QStringList());
        // No retry: the browser must already have been asked by the time the hint is on the
        // screen.
        QCOMPARE(m_rig->launcher->opened, QList<QUrl>{QUrl(QStringLiteral("https://pay.example/o/VM7"))});
        m_shell->picture(QStringLiteral("plan-recharge-pay-hint"));
        m_shell->click(m_shell->text(QStringLiteral("我知道了")));
        QTRY_VERIFY(!m_rig->root->dialogs()->isOpen());
        QCOMPARE(m_rig->root->navigator()->current(), Navigator::Screen::PlanRechargeScreen);

        // The card form of the binding dialog.
        m_shell->click(item(QStringLiteral("bindButton")));
        QTRY_VERIFY(item(QStringLiteral("bindAccountField")));
        QCOMPARE(m_shell->missing({"账号（邮箱/手机号）", "发送验证码", "确认绑定"}), QStringList());
        m_shell->picture(QStringLiteral("plan-recharge-bind-card"));
    }

    // A member sees no binding entry; without plans both pages offer "重新加载", and a list that breaks
    // the rules shows the red bar.
    void emptyAndFailedLoads()
    {
        startAs(QStringLiteral("member"), QStringLiteral("member@example.com"));
        // Served before the page opens, because opening it starts the load.
        m_rig->serveLists("[]", test::kPayMethods);
        QVERIFY(m_shell->open(Navigator::Screen::PlanRechargeScreen));
        QTRY_VERIFY(m_shell->text(QStringLiteral("暂无套餐")));
        // A member's account line shows the e-mail, where the guest's shows the number 5001.
        QCOMPARE(m_shell->missing({"账号: member@example.com", "会员用户", "重新加载"}), QStringList());
        QVERIFY(!item(QStringLiteral("bindButton")));
        QVERIFY(item(QStringLiteral("memberAvatar")));
        m_shell->picture(QStringLiteral("plan-recharge-empty"));

        m_rig->serveLists(test::kPlans, test::kPayMethods);
        m_shell->click(m_shell->text(QStringLiteral("重新加载")));
        QTRY_VERIFY(item(QStringLiteral("planCard_0")));
        QVERIFY(!m_shell->text(QStringLiteral("暂无套餐")));

        // Swapped in before the other page opens. That page has to load for itself and come up
        // empty, although the recharge page had just received plans.
        m_rig->serveLists("[]", test::kPayMethods);
        m_shell->click(item(QStringLiteral("backButton")));
        // Lets the way back finish before the next page is opened on top.
        QVERIFY(m_shell->settle());
        QVERIFY(m_shell->open(Navigator::Screen::PlansScreen));
        QTRY_VERIFY(m_shell->text(QStringLiteral("暂无套餐")));
        QVERIFY(!item(QStringLiteral("bindChip")));
        // With no plan there is nothing to select, so buying stays disabled.
        QVERIFY(!item(QStringLiteral("buyButton"))->isEnabled());
        m_shell->picture(QStringLiteral("plans-empty"));

        // Well-formed JSON with a fractional amount. One such plan fails the load, and the bar's
        // message quotes the offending value, 19.9.
        m_rig->serveLists(R"([{"id":1,"goodTitle":"月卡","amount":19.9}])", test::kPayMethods);
        m_shell->click(m_shell->text(QStringLiteral("重新加载")));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("加载失败: 套餐价格不是整数: 19.9"));
        QTest::qWait(400); // the bar slides in
        m_shell->picture(QStringLiteral("plans-load-failed"));
    }

    // Pulling the recharge page's content down past the mark reloads both lists.
    void pullingDownReloads()
    {
        startAs(QStringLiteral("tourists"));
        QVERIFY(m_shell->open(Navigator::Screen::PlanRechargeScreen));
        QTRY_VERIFY(item(QStringLiteral("planCard_0")));
        // Counted after the first card is shown, so the page's own load is included and the pull
        // must add exactly one request.
        const qsizetype before = m_rig->requestsTo(QStringLiteral("/goods/list")).size();
        QQuickWindow *window = m_shell->view();
        QPoint at(window->width() / 2, 200);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // Sixteen moves of 15 take the pointer from y 200 to y 440. Small steps, 16 ms apart, make
        // it a drag with a course rather than a single jump.
        for (int step = 0; step < 16; ++step) {
            at.ry() += 15;
            QTest::mouseMove(window, at, 16);
        }
        // Taken with the button still held, while the content is pulled down.
        m_shell->picture(QStringLiteral("plan-recharge-pulled"));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at, 16);
        QTRY_COMPARE(m_rig->requestsTo(QStringLiteral("/goods/list")).size(), before + 1);
        // Uses the count of the goods list for the payment list too, which holds because both have
        // been requested equally often up to the pull.
        QTRY_COMPARE(m_rig->requestsTo(QStringLiteral("/pay/list")).size(), before + 1);
    }

    // A picture that cannot be loaded gives way to the generic payment glyph.
    void aMissingPaymentPictureShowsTheGlyph()
    {
        startAs(QStringLiteral("tourists"));
        QVERIFY(m_shell->open(Navigator::Screen::PlanRechargeScreen));
        QQuickItem *page = m_shell->page();
        // Created in the page's own engine, so the probe resolves the Velmora module and its
        // pictures as the page does.
        QQmlComponent component(qmlEngine(page));
        // The source is given inline; the address only serves as the base for relative names and
        // in error messages, and no file has to exist there.
        component.setData("import Velmora\nPayIcon {}\n",
                          QUrl(QStringLiteral("qrc:/tests/PayIconProbe.qml")));
        // The second row is the counter-check: a glyph that showed regardless of the picture would
        // pass the first row but fail this one.
        for (const auto &[source, loads] : {std::pair{"assets/images/missing.png", false},
                                            std::pair{"assets/images/default_pay.png", true}}) {
            // The source is set during creation, so the icon does not first start up without one.
            // The unique_ptr owns the probe and destroys it at the end of each round.
            std::unique_ptr<QObject> icon(component.createWithInitialProperties(
                {{QStringLiteral("source"), QString::fromLatin1(source)}}, qmlContext(page)));
            QVERIFY2(icon, qPrintable(component.errorString()));
            auto *probe = qobject_cast<QQuickItem *>(icon.get());
            // Only a visual parent: it puts the probe into the page's scene without taking
            // ownership.
            probe->setParentItem(page);
            QTRY_COMPARE(probe->property("loaded").toBool(), loads);
            // Searched with findItem because the glyph exists in both rows and is merely hidden
            // when the picture loads; its width of 18 is expected even then.
            QQuickItem *fallback = test::findItem(probe, QStringLiteral("payIconFallback"));
            QCOMPARE(fallback->isVisible(), !loads);
            QCOMPARE(fallback->width(), 18.0);
        }
    }
};

QTEST_MAIN(TestPlansScreen)
#include "tst_plansscreen.moc"
