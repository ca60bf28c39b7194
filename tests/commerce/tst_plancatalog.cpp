// Loading the plan and payment-method lists against a scripted backend on 127.0.0.1: both requests
// under way together, each list taken only from a successful reply, and a list that breaks the record
// rules failing the load.
#include "apirig.h"
#include "commerce/plancatalog.h"
#include "commerce/plandataerror.h"
#include "logcapture.h"

#include <QJsonDocument>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const QString kGoodsPath = QStringLiteral("/goods/list");
const QString kPayPath = QStringLiteral("/pay/list");

// The status of the reply is 200 whatever the text says, so a refusal scripted this way exists
// only in the code member of the body.
test::ScriptedReply envelope(const QByteArray &json)
{
    return test::ScriptedReply::raw(200, json, "application/json");
}

// A load run to its end: the lists it gave, or the error it raised.
struct Outcome
{
    // Set when the load came to its end, even if both lists in it were left out. When it is empty,
    // error holds the text of what was raised.
    std::optional<PlanCatalogLoad> load;
    QString error;
};

// The catalog is taken by value, so the temporary the tests pass in lives in the coroutine's frame
// until the load is over. The client it was made from is not kept alive by this and must outlast
// the task.
QCoro::Task<Outcome> capture(PlanCatalog catalog)
{
    Outcome outcome;
    try {
        auto loading = catalog.load();
        // Only a broken record is caught here. A refused request is not expected to raise out of
        // load() but to show as a missing list.
        outcome.load = co_await std::move(loading);
    } catch (const PlanDataError &error) {
        outcome.error = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

} // namespace

Q_DECLARE_METATYPE(velmora::test::ScriptedReply)

class TestPlanCatalog : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ApiRig> m_rig;

private slots:
    // A new rig for each test and row keeps the request counts below from including earlier loads.
    void init() { m_rig = std::make_unique<test::ApiRig>(); }
    void cleanup() { m_rig.reset(); }

    void bothListsConvertedWithTheirRequests()
    {
        // The first amount is text and the second a number, and both are accepted; the first has
        // to come out as the integer 2000.
        m_rig->reply(kGoodsPath, envelope(R"({"code":200,"data":[
            {"id":1,"goodTitle":"月卡","amount":"2000"},{"id":2,"amount":990,"type":"subscribe"}]})"));
        m_rig->reply(kPayPath, envelope(R"({"code":200,"data":[{"id":3,"payTitle":"云闪付",
            "payType":"unionpay,,bank"}]})"));
        const Outcome outcome = QCoro::waitFor(capture(PlanCatalog(m_rig->client)));
        // Guards the dereferences that follow and shows the raised text if the load failed.
        QVERIFY2(outcome.load, qPrintable(outcome.error));
        QCOMPARE(outcome.load->plans->size(), 2);
        QCOMPARE(outcome.load->plans->at(0).amount, 2000);
        QCOMPARE(outcome.load->plans->at(1).type, QStringLiteral("subscribe"));
        QCOMPARE(outcome.load->payMethods->size(), 1);
        // The method's id was the number 3 in the reply and is text in the record.
        QCOMPARE(outcome.load->payMethods->at(0).id, QStringLiteral("3"));

        const QList<test::RecordedRequest> goods = m_rig->requestsTo(kGoodsPath);
        QCOMPARE(goods.size(), 1);
        QCOMPARE(goods[0].method, QStringLiteral("POST"));
        // The whole body is compared, so the plan request carries the platform and nothing else;
        // the request for the methods has no body at all.
        QCOMPARE(QJsonDocument::fromJson(goods[0].body).object(), (QJsonObject{{"platformType", "windows"}}));
        const QList<test::RecordedRequest> methods = m_rig->requestsTo(kPayPath);
        QCOMPARE(methods.size(), 1);
        QVERIFY(methods[0].body.isEmpty());
    }

    // The payment methods are asked for while the plan list has not answered yet.
    void bothRequestsAreUnderWayTogether()
    {
        // The delay opens a window of 1.5 seconds in which the payment request has to arrive while
        // the load is still unfinished.
        m_rig->reply(kGoodsPath, envelope(R"({"code":200,"data":[]})").after(1500ms));
        m_rig->reply(kPayPath, envelope(R"({"code":200,"data":[]})"));
        bool finished = false;
        // The closure is a named variable because its captures live in the closure object and not
        // in the coroutine's frame; calling a temporary lambda would leave them dangling after the
        // first suspension.
        auto run = [&]() -> QCoro::Task<> {
            auto loading = capture(PlanCatalog(m_rig->client));
            co_await std::move(loading);
            finished = true;
        };
        // The task starts at once and goes on whenever the event loop runs, which the QTRY macros
        // below do while they poll. Blocking with waitFor here would leave no moment to look at
        // the requests midway.
        auto task = run();
        QTRY_COMPARE(m_rig->requestsTo(kPayPath).size(), 1);
        QVERIFY(!finished);
        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    }

    // A refused or unreachable list is left out (the screen keeps its own); the other still arrives.
    void aFailedRequestLeavesOnlyItsListOut_data()
    {
        QTest::addColumn<test::ScriptedReply>("goodsReply");
        QTest::addColumn<test::ScriptedReply>("payReply");
        QTest::addColumn<bool>("plans");
        QTest::addColumn<bool>("methods");
        QTest::addColumn<QString>("logLine");
        // An empty list from a successful reply is a list that has arrived: it has a value, unlike
        // one that was left out. This lets the rows check presence without needing any records.
        const auto ok = envelope(R"({"code":200,"data":[]})");
        QTest::newRow("plans refused")
            << envelope(R"({"code":500,"msg":"维护中"})") << ok << false << true << QString();
        // A success whose data is an object where an array belongs is treated like a refusal and
        // does not fail the load.
        QTest::newRow("plans data of the wrong shape")
            << envelope(R"({"code":200,"data":{}})") << ok << false << true << QString();
        QTest::newRow("methods not found")
            << ok << test::ScriptedReply::raw(404, "") << true << false << QString();
        // An invalid login raises inside the transport and is logged by the wrapper.
        QTest::newRow("both refused")
            << envelope(R"({"code":403,"msg":"a"})") << envelope(R"({"code":401,"msg":"b"})") << false
            << false << QStringLiteral("Load payment methods error: b");
    }
    void aFailedRequestLeavesOnlyItsListOut()
    {
        QFETCH(test::ScriptedReply, goodsReply);
        QFETCH(test::ScriptedReply, payReply);
        QFETCH(bool, plans);
        QFETCH(bool, methods);
        QFETCH(QString, logLine);
        m_rig->reply(kGoodsPath, goodsReply);
        m_rig->reply(kPayPath, payReply);
        // Has to exist before the load starts, or the line logged during it would be missed.
        test::LogCapture log;
        const Outcome outcome = QCoro::waitFor(capture(PlanCatalog(m_rig->client)));
        QVERIFY2(outcome.load, qPrintable(outcome.error));
        // Asks whether each list is present and not what it holds, since leaving out is what this
        // table is about.
        QCOMPARE(outcome.load->plans.has_value(), plans);
        QCOMPARE(outcome.load->payMethods.has_value(), methods);
        if (!logLine.isEmpty())
            QVERIFY2(log.contains(logLine), qPrintable(log.lines().join(QLatin1Char('\n'))));
    }

    // A record that breaks the rules fails the load, also when the other list was fine.
    void aBrokenListFailsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("goods");
        QTest::addColumn<QByteArray>("methods");
        QTest::addColumn<QString>("error");
        // 19.9 is neither rounded nor cut to 19; the price has to be an integer, and the message
        // quotes the value as sent.
        QTest::newRow("fractional amount") << QByteArray(R"([{"id":1,"amount":19.9}])") << QByteArray("[]")
                                           << QStringLiteral("套餐价格不是整数: 19.9");
        QTest::newRow("payTitle not text")
            << QByteArray(R"([{"id":1,"amount":1}])") << QByteArray(R"([{"id":1,"payTitle":1,"payType":""}])")
            << QStringLiteral("支付方式的名称不是文本: 1");
    }
    void aBrokenListFailsTheLoad()
    {
        QFETCH(QByteArray, goods);
        QFETCH(QByteArray, methods);
        QFETCH(QString, error);
        // The row's array is spliced in as raw JSON text, so it must be valid on its own;
        // otherwise the reply would fail to parse and the record rules would not be reached.
        m_rig->reply(kGoodsPath, envelope(R"({"code":200,"data":)" + goods + "}"));
        m_rig->reply(kPayPath, envelope(R"({"code":200,"data":)" + methods + "}"));
        const Outcome outcome = QCoro::waitFor(capture(PlanCatalog(m_rig->client)));
        // In the second row the plans were fine, and still nothing is handed out: a broken record
        // costs both lists, where a refused request costs just its own.
        QVERIFY(!outcome.load);
        QCOMPARE(outcome.error, error);
    }
};

// The requests and the coroutines run on the event loop of a QCoreApplication.
QTEST_GUILESS_MAIN(TestPlanCatalog)
#include "tst_plancatalog.moc"
