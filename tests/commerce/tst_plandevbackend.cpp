// The development backend's plans, payment methods and orders, read and bought by the client's own
// controllers: the lists take every path of the plan screens, each failing key of the "开发测试"
// platform ends in its outcome, a paid order credits the membership, and every catalogue switch gives
// its load path.
#include "account/authprovider.h"
#include "buildtree.h"
#include "core/navigator.h"
#include "devbackendprocess.h"
#include "fixeddeviceinformation.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/urllauncher.h"
#include "recordinglauncher.h"
#include "root/approot.h"
#include "screens/commerce/planrechargecontroller.h"
#include "screens/commerce/planscontroller.h"
#include "ui/dialogservice.h"
#include "ui/messagebar.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace velmora;
using test::RecordingLauncher;

namespace {

// The HTTP status of a request with an empty body, after it finished.
int send(const QByteArray &method, const QString &address)
{
    // The manager is declared before the reply, so the reply is destroyed first. A request still
    // running after ten seconds has no status attribute, so the result is 0 and fails any
    // comparison with a real status.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(QNetworkRequest(QUrl(address)), method));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    done.wait(10000);
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Lets a test start a task and go on while it is suspended, polling `done`. The task is taken by
// value, so the coroutine frame owns it; `done` is a reference and must outlive the coroutine. The
// flag is set only after the awaited task returns, so a task that throws leaves it false.
QCoro::Task<> runToEnd(QCoro::Task<> task, bool &done)
{
    co_await std::move(task);
    done = true;
}

} // namespace

class TestPlanDevBackend : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<test::DevBackendProcess> m_backend;
    // Shared with the root through its config, so a test can read here which addresses the client
    // tried to open.
    std::shared_ptr<RecordingLauncher> m_launcher;
    std::unique_ptr<AppRoot> m_root;

    QString catalogue(const QString &name) const
    {
        return m_backend->baseUrl() + QStringLiteral("/dev/catalogue/") + name;
    }
    MessageBar *bar() const { return m_root->messageBar(); }

private slots:
    void init()
    {
        // A new process for each test and each data row: a catalogue switched or an order paid in
        // one row is gone in the next. It has to run before the config is built, because the API
        // domain is its base URL.
        m_backend = std::make_unique<test::DevBackendProcess>(test::buildtree::devBackendExecutable());
        QVERIFY(m_backend->isRunning());
        m_launcher = std::make_shared<RecordingLauncher>();
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.settings.apiDefaultDomain = m_backend->baseUrl();
        config.preferencesPath = m_dir.filePath(QStringLiteral("preferences.json"));
        // The directory lives as long as the test object, so a preferences file written by an
        // earlier row would still be there for this root.
        QFile::remove(config.preferencesPath);
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.deviceInformation = std::make_shared<test::FixedDeviceInformation>();
        config.urlLauncher = m_launcher;
        m_root = std::make_unique<AppRoot>(std::move(config));
        m_root->setBuildNumber(QStringLiteral("110"));
        // Loading is waited for before the guest is registered, so the registration does not run
        // alongside it. The guest then gives the plan and order requests an account to act for.
        QCoro::waitFor(m_root->authProvider()->whenLoaded());
        QVERIFY(QCoro::waitFor(m_root->authProvider()->registerGuest()).success);
        QVERIFY(QCoro::waitFor(m_root->authProvider()->getUserInfo()));
    }
    void cleanup()
    {
        // The client goes first, while the server it talks to still runs. Controllers are locals
        // of the test functions, so they are already gone when the root they point to is destroyed
        // here.
        m_root.reset();
        m_backend.reset();
    }

    // The standard lists hold every kind of card and chooser content the screens draw.
    void theStandardListsTakeEveryPath()
    {
        PlansController plans;
        plans.setRoot(m_root.get());
        QCoro::waitFor(plans.load());
        QVERIFY(!bar()->isShown());
        QStringList gifts;
        bool subscription = false;
        bool oneTimeWithoutType = false;
        for (int row = 0; row < plans.plans()->count(); ++row) {
            const QModelIndex index = plans.plans()->index(row);
            gifts.append(index.data(PlanListModel::GiftTextRole).toString());
            subscription |= index.data(PlanListModel::SubscriptionRole).toBool();
        }
        for (const Plan &plan : plans.plans()->plans())
            oneTimeWithoutType |= plan.type == u"normal" && plan.giftHours == 0;
        // The bonus texts follow the backend's order. A text of one day stands for 24 hours and
        // 赠送1天6小时 for 30; the last two cards carry no bonus text at all.
        QCOMPARE(gifts,
                 (QStringList{"首充赠送1天", "活动赠送3天", "赠送1天6小时", "首充赠送12小时", "", ""}));
        // Both flags are gathered over all rows, so one matching card each is enough. A plan sent
        // without a type is read as "normal", so the second flag cannot tell an absent type from a
        // written one.
        QVERIFY(subscription && oneTimeWithoutType);
        QCOMPARE(plans.plans()->plans().at(1).amount, 5400); // sent as text
        // Nothing has been tapped yet: load() itself leaves the plan with id 1 selected, and buy()
        // below, which takes no plan, follows from that.
        QCOMPARE(plans.selectedPlanId(), std::optional<QString>(QStringLiteral("1")));

        plans.buy();
        PayChooser *chooser = plans.chooser();
        // The order matters beyond this test: choosePlatform() takes an index into this list, and
        // the rows of everyOrderOutcome count on 开发测试 being number 3.
        QCOMPARE(chooser->platforms(), (QStringList{"支付宝", "微信支付", "云闪付", "开发测试", "暂停服务"}));
        chooser->choosePlatform(1);
        QCOMPARE(chooser->types().size(), 2); // "wxpay,,wxpay_native"
        chooser->choosePlatform(3);
        // Choosing the platform also selects its first type, as no chooseType() was called. The
        // leading blank belongs to the key and must survive, since keys are not trimmed.
        QCOMPARE(chooser->selectedKey(), std::optional<QString>(QStringLiteral(" alipay")));
        chooser->choosePlatform(4);
        QVERIFY(!chooser->canConfirm());
        chooser->cancel();
    }

    // Each key of the "开发测试" platform ends the recharge page's order in its own way; the first key
    // of the first platform pays, and opening its page credits the plan's time once.
    void everyOrderOutcome_data()
    {
        // `platform` indexes the chooser's platforms and `type` the keys of that platform, both
        // counted from 0 in the standard catalogue.
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("barText"); // empty: the browser and "支付提示"
        QTest::newRow("first key of the first platform") << 0 << 0 << QString();
        QTest::newRow("key with a leading blank") << 3 << 0 << QString();
        // A key the backend does not know still yields a payable order, so this row takes the same
        // path as a regular key.
        QTest::newRow("unknown key") << 3 << 1 << QString();
        QTest::newRow("refuse") << 3 << 2 << QStringLiteral("创建订单失败: 支付通道维护中，请稍后再试");
        QTest::newRow("no_address") << 3 << 3 << QStringLiteral("未获取到支付地址");
        QTest::newRow("app_scheme") << 3 << 4 << QStringLiteral("无法打开支付链接");
        // The blank inside the host makes the address impossible to parse, so it fails before the
        // launcher is reached, and the message quotes it as received.
        QTest::newRow("bad_address")
            << 3 << 5 << QStringLiteral("打开支付链接失败: 支付地址无法解析: http://pay velmora.invalid/VM");
        QTest::newRow("server_error")
            << 3 << 6 << QStringLiteral("创建订单异常: ApiException: 支付服务暂时不可用 (statusCode: 500)");
    }
    void everyOrderOutcome()
    {
        QFETCH(int, platform);
        QFETCH(int, type);
        QFETCH(QString, barText);
        PlanRechargeController recharge;
        recharge.setRoot(m_root.get());
        QCoro::waitFor(recharge.load());
        recharge.buyPlan(0);
        recharge.chooser()->choosePlatform(platform);
        recharge.chooser()->chooseType(type);
        bool done = false;
        // Not waited for directly: a successful order stays suspended until its hint dialog is
        // answered, and only this function can answer it, so a plain waitFor() here would never
        // return.
        auto ordering = runToEnd(recharge.pay(), done);
        DialogService *dialogs = m_root->dialogs();
        // Whichever comes first decides the wait: a failed order finishes by itself, while a
        // successful one raises the hint and is not done yet.
        QTRY_VERIFY_WITH_TIMEOUT(done || dialogs->name() == PlanRechargeController::kPayHintDialogName,
                                 10000);

        if (!barText.isEmpty()) {
            // Only the start is compared, so the message may carry further detail after the
            // expected text. A failed order must also have opened nothing, and there is no page to
            // pay on, so the row ends here.
            QVERIFY2(bar()->text().startsWith(barText), qPrintable(bar()->text()));
            QVERIFY(m_launcher->opened.isEmpty());
            return;
        }
        QVERIFY(!bar()->isShown());
        QCOMPARE(m_launcher->opened.size(), 1);
        const QString page = m_launcher->opened.first().toString();
        QVERIFY2(page.startsWith(m_backend->baseUrl() + QStringLiteral("/pay/")), qPrintable(page));
        // Answering the hint lets pay() run on to its end. It resumes through the event loop,
        // hence the polling of `done`.
        dialogs->choose(0);
        QTRY_VERIFY(done);

        // Taken after the order but before its page is requested, so the difference below comes
        // from the payment and not from placing the order.
        const qint64 before = m_root->authProvider()->remainingMinutes().value_or(0);
        QCOMPARE(send("GET", page), 200);
        QVERIFY(QCoro::waitFor(m_root->authProvider()->getUserInfo()));
        const qint64 credited = m_root->authProvider()->remainingMinutes().value_or(0) - before;
        // 30 days are 30 * 24 * 60 = 43200 minutes. This is a lower bound, so bonus time on top of
        // the plan passes as well.
        QVERIFY2(credited >= qint64{30} * 24 * 60, qPrintable(QString::number(credited)));
        QCOMPARE(m_root->authProvider()->vipLevel(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(send("GET", page), 200);
        QVERIFY(QCoro::waitFor(m_root->authProvider()->getUserInfo()));
        // Requesting the page again must not credit again: a second credit would add at least
        // 43200 minutes, far beyond the slack of 5, which only absorbs small differences between
        // the two readings.
        QVERIFY(m_root->authProvider()->remainingMinutes().value_or(0) - before < credited + 5);
    }

    // Switching the catalogue gives each load path of the plans page.
    void everyCatalogue_data()
    {
        // The counts are those after the second load. Where a list could not be replaced, 6 and 5
        // are the standard lists kept from the first one.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("plans");
        QTest::addColumn<int>("methods");
        QTest::addColumn<QString>("barText");
        QTest::newRow("standard") << "standard" << 6 << 5 << QString();
        QTest::newRow("empty") << "empty" << 0 << 5 << QString();
        // One fractional price fails the whole plan list; the page reports it and keeps the six
        // plans it had. Compare "empty", a valid answer that does replace them with none.
        QTest::newRow("broken-plans")
            << "broken-plans" << 6 << 5 << QStringLiteral("加载失败: 套餐价格不是整数: 999.5");
        QTest::newRow("broken-pay-methods")
            << "broken-pay-methods" << 6 << 5 << QStringLiteral("加载失败: 支付方式的名称不是文本: 42");
        // A refusal by the backend keeps both lists too, but unlike unreadable data it shows no
        // message.
        QTest::newRow("refused") << "refused" << 6 << 5 << QString();
        QTest::newRow("no-pay-methods") << "no-pay-methods" << 6 << 0 << QString();
        QTest::newRow("odd-ids") << "odd-ids" << 2 << 2 << QString();
    }
    void everyCatalogue()
    {
        QFETCH(QString, name);
        QFETCH(int, plans);
        QFETCH(int, methods);
        QFETCH(QString, barText);
        PlansController page;
        page.setRoot(m_root.get());
        // Loaded once from the standard catalogue before the switch; without it the rows that
        // expect 6 and 5 after a failure would have nothing to keep.
        QCoro::waitFor(page.load());
        QCOMPARE(send("POST", catalogue(name)), 200);
        QCoro::waitFor(page.load());
        QCOMPARE(page.plans()->count(), plans);
        QCOMPARE(page.payMethods().size(), methods);
        // A hidden bar counts as empty text, so one column covers both "no message" and the exact
        // message.
        QCOMPARE(bar()->isShown() ? bar()->text() : QString(), barText);
        if (name == u"odd-ids") {
            page.buy();
            // Ids are kept as text when the list is read, so "vip-week" loads and can be chosen.
            // It fails only when the order needs an integer.
            QCoro::waitFor(page.pay());
            QCOMPARE(bar()->text(), QStringLiteral("异常: 套餐编号不是整数: vip-week"));
        }
        if (name == u"no-pay-methods") {
            page.buy();
            // With no payment method to offer, buy() must not open an empty chooser.
            QVERIFY(!page.chooser()->isOpened());
        }
    }

    // Because unknown names are refused, a mistyped name in everyCatalogue_data fails at its
    // status check instead of silently testing the standard lists.
    void anUnknownCatalogueIsRefused() { QCOMPARE(send("POST", catalogue(QStringLiteral("nothing"))), 404); }
};

QTEST_GUILESS_MAIN(TestPlanDevBackend)
#include "tst_plandevbackend.moc"
