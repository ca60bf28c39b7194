// Placing an order against a scripted backend on 127.0.0.1: the integers and the key the backend is
// sent, ids that are not integers stopping the order before anything is sent, refusals and transport
// errors; and the payment page, which only web addresses open.
#include "apirig.h"
#include "commerce/orderpaymentpage.h"
#include "commerce/orderplacement.h"
#include "commerce/paymethod.h"
#include "commerce/plan.h"
#include "commerce/plandataerror.h"
#include "platform/urllauncher.h"
#include "recordinglauncher.h"

#include <QJsonDocument>
#include <QtTest>

using namespace velmora;
using test::RecordingLauncher;

namespace {

// Used both to script the reply and to pick the recorded requests, so the two cannot drift apart.
const QString kOrderPath = QStringLiteral("/orders/create");

// The order's result in one line, or the kind and text of what it raised.
QCoro::Task<QString> outcome(ApiClient &client, QString planId, QString methodId, QString key)
{
    // Errors are turned into text inside the coroutine, so a test can compare a result and a
    // failure the same way; the prefix keeps the two kinds of error apart. The strings are taken
    // by value and live in the coroutine's frame, but the client is a reference and has to outlive
    // the task.
    try {
        auto ordering = OrderPlacement::createOrder(client, planId, methodId, key);
        const ApiResponse<QJsonObject> result = co_await std::move(ordering);
        co_return result.toString();
    } catch (const PlanDataError &error) {
        co_return QStringLiteral("PlanDataError: ") + QString::fromUtf8(error.what());
    } catch (const ApiException &error) {
        co_return QStringLiteral("ApiException: ") + error.message();
    }
}

} // namespace

// Lets a scripted reply be a column of a data table; the macro belongs at global scope, hence the
// full name.
Q_DECLARE_METATYPE(velmora::test::ScriptedReply)

class TestOrderPlacement : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ApiRig> m_rig;

    // Blocks until the order has ended, running the event loop meanwhile, so the requests can be
    // inspected as soon as it returns.
    QString order(const QString &planId, const QString &methodId, const QString &key)
    {
        return QCoro::waitFor(outcome(m_rig->client, planId, methodId, key));
    }
    // A body that is not a JSON object still appears, as an empty object, so an empty list here
    // means that no request reached the order path at all.
    QList<QJsonObject> sentOrders() const
    {
        QList<QJsonObject> bodies;
        for (const test::RecordedRequest &request : m_rig->requestsTo(kOrderPath))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }

private slots:
    // Runs before every test function and every data row. A fresh rig means that the recorded
    // requests belong to the current row alone, which the checks on the number of orders depend
    // on.
    void init()
    {
        m_rig = std::make_unique<test::ApiRig>();
        m_rig->client.setAttemptLimit(std::chrono::milliseconds(3000));
    }
    void cleanup() { m_rig.reset(); }

    // Ids as the lists gave them: the plan's "12" and the method's number 3; the key keeps its blank.
    void sendsIntegersAndTheKeyAsListed()
    {
        m_rig->reply(kOrderPath,
                     test::ScriptedReply::json(QJsonObject{
                         {"code", 200}, {"data", QJsonObject{{"payInfo", "https://pay.example/o/1"}}}}));
        // The plan's id comes as text and the method's as a number; both pass through the records
        // as strings and have to leave as integers.
        const Plan plan = Plan::fromJson(QJsonObject{{"id", "12"}, {"amount", 2000}});
        const PayMethod method =
            PayMethod::fromJson(QJsonObject{{"id", 3}, {"payTitle", "开发"}, {"payType", "wxpay, alipay"}});
        // The type text "wxpay, alipay" is split at the comma and nothing is trimmed, so the key
        // at index 1 is " alipay" with its blank.
        const QString result = order(plan.id, method.id, method.typeKeys().at(1));
        QVERIFY2(result.startsWith(QStringLiteral("ApiResponse(success: true")), qPrintable(result));
        // Compares the complete bodies, so a second order or an additional member would fail as
        // well.
        QCOMPARE(sentOrders(), (QList<QJsonObject>{{{"goodsId", 12}, {"payId", 3}, {"payType", " alipay"}}}));
        // The members are JSON integers, not texts.
        const QByteArray raw = m_rig->backend.requests().last().body;
        // Searches the bytes as sent, which works for compact JSON: a blank after the colon would
        // fail the test although the value was right.
        QVERIFY2(raw.contains("\"goodsId\":12") && raw.contains("\"payId\":3"), raw.constData());
    }

    void idsThatAreNotIntegersStopBeforeSending_data()
    {
        QTest::addColumn<QString>("planId");
        QTest::addColumn<QString>("methodId");
        QTest::addColumn<QString>("error");
        // The offending id is quoted at the end of the message exactly as given.
        QTest::newRow("plan id text") << QStringLiteral("vip-week") << QStringLiteral("1")
                                      << QStringLiteral("PlanDataError: 套餐编号不是整数: vip-week");
        QTest::newRow("plan id fractional") << QStringLiteral("1.5") << QStringLiteral("1")
                                            << QStringLiteral("PlanDataError: 套餐编号不是整数: 1.5");
        // An empty id is refused like any other text that is no integer; with nothing to quote,
        // the message ends in the colon and a blank.
        QTest::newRow("method id empty")
            << QStringLiteral("1") << QString() << QStringLiteral("PlanDataError: 支付方式编号不是整数: ");
    }
    void idsThatAreNotIntegersStopBeforeSending()
    {
        QFETCH(QString, planId);
        QFETCH(QString, methodId);
        QFETCH(QString, error);
        // A success is scripted although nothing should be sent, so an order that did get through
        // would give a result instead of the expected error.
        m_rig->reply(kOrderPath, test::ScriptedReply::json(QJsonObject{{"code", 200}}));
        QCOMPARE(order(planId, methodId, QStringLiteral("wxpay")), error);
        // The error alone would not show when the check was made; the empty record shows that it
        // came before sending.
        QVERIFY(sentOrders().isEmpty());
    }

    // A refusal is a result; a transport failure raises.
    void refusalsAndTransportErrors_data()
    {
        QTest::addColumn<test::ScriptedReply>("reply");
        QTest::addColumn<QString>("expected");
        // Here 400 is the code inside the reply's body and comes back as an unsuccessful result.
        // In the next row 500 is the status of the reply itself, which raises with the msg of the
        // body as its text.
        QTest::newRow("refused") << test::ScriptedReply::json(
                                        QJsonObject{{"code", 400}, {"msg", "支付类型不可用"}})
                                 << QStringLiteral(
                                        "ApiResponse(success: false, message: 支付类型不可用, code: "
                                        "400, data: null)");
        QTest::newRow("server error") << test::ScriptedReply::json(QJsonObject{{"msg", "内部错误"}}, 500)
                                      << QStringLiteral("ApiException: 内部错误");
        // A good status does not help when the body cannot be parsed: this raises too, with a
        // fixed text, as there is no msg to take.
        QTest::newRow("not JSON") << test::ScriptedReply::raw(200, "<html>")
                                  << QStringLiteral("ApiException: 响应数据解析失败");
    }
    void refusalsAndTransportErrors()
    {
        QFETCH(test::ScriptedReply, reply);
        QFETCH(QString, expected);
        m_rig->reply(kOrderPath, reply);
        QCOMPARE(order(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("wxpay")), expected);
    }

    // A null and an absent payInfo both give an empty address, so the caller has one case to test
    // for.
    void payAddressOfTheOrder()
    {
        QCOMPARE(OrderPlacement::payAddress({{"payInfo", "https://a/b"}}), QStringLiteral("https://a/b"));
        QCOMPARE(OrderPlacement::payAddress({{"payInfo", QJsonValue::Null}}), QString());
        QCOMPARE(OrderPlacement::payAddress({}), QString());
    }

    // Only http and https go to the browser; other schemes are reported as not openable, and a text
    // that is no address at all raises.
    void thePaymentPageOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("payInfo");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("https") << QStringLiteral("https://pay.example.com/o?id=7&s=a%2Bb")
                               << QStringLiteral("opened");
        QTest::newRow("http with port")
            << QStringLiteral("http://127.0.0.1:18680/pay/VM1") << QStringLiteral("opened");
        QTest::newRow("app scheme") << QStringLiteral("alipays://platformapi/startapp?appId=1")
                                    << QStringLiteral("not opened");
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << QStringLiteral("not opened");
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QStringLiteral("not opened");
        // Without a scheme the text still parses, as a relative address. It is therefore turned
        // down like a foreign scheme and does not raise.
        QTest::newRow("no scheme") << QStringLiteral("pay.example.com/o/1") << QStringLiteral("not opened");
        // What every browser opens opens here too.
        QTest::newRow("raw space in the path")
            << QStringLiteral("https://pay.example.com/o/a b?t=1") << QStringLiteral("opened");
        // Bars and braces are not allowed raw in an address; tolerant parsing accepts and encodes
        // them, where strict parsing would refuse the whole text.
        QTest::newRow("bar and braces")
            << QStringLiteral("https://pay.example.com/o?sign=a|b&d={1}") << QStringLiteral("opened");
        QTest::newRow("Chinese path")
            << QStringLiteral("https://pay.example.com/支付/订单1") << QStringLiteral("opened");
        // The blank and the line break are cut off before parsing, and the expected address
        // further down is trimmed the same way.
        QTest::newRow("surrounding blanks")
            << QStringLiteral(" https://pay.example.com/o/2\n") << QStringLiteral("opened");
        // A blank in the path can be encoded, one in the host cannot, so even tolerant parsing
        // gives no valid address. The message repeats the text as it came.
        QTest::newRow("blank in the host")
            << QStringLiteral("http://pay example.com/o/1")
            << QStringLiteral("error: 支付地址无法解析: http://pay example.com/o/1");
    }
    void thePaymentPageOpensOnlyWebAddresses()
    {
        QFETCH(QString, payInfo);
        QFETCH(QString, outcome);
        RecordingLauncher launcher;
        QString result;
        // Three endings become one string: true, false, or the error with its message.
        try {
            result = OrderPaymentPage::open(launcher, payInfo) ? QStringLiteral("opened")
                                                               : QStringLiteral("not opened");
        } catch (const PaymentAddressError &error) {
            result = QStringLiteral("error: ") + QString::fromUtf8(error.what());
        }
        QCOMPARE(result, outcome);
        // The recorded addresses are checked in every row: exactly one when the page opened, none
        // when it was refused or raised. The comparison is on QUrl, so it covers how the text was
        // parsed as well.
        QCOMPARE(launcher.opened, outcome == u"opened"
                                      ? QList<QUrl>{QUrl(payInfo.trimmed(), QUrl::TolerantMode)}
                                      : QList<QUrl>{});
    }
};

// The scripted backend and the client both need a running event loop, so an application object is
// required.
QTEST_GUILESS_MAIN(TestOrderPlacement)
#include "tst_orderplacement.moc"
