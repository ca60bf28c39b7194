// The plan and payment-method records as read from the backend's arrays: what each member becomes,
// which values fail the whole list, and the payment type keys of a platform.
#include "commerce/paymethod.h"
#include "commerce/plan.h"
#include "commerce/plandataerror.h"

#include <QJsonDocument>
#include <QtTest>

using namespace velmora;

namespace {

// Text that does not parse gives a null document and so an empty array: a mistyped row shows up as
// an empty text, not as an error.
QJsonArray array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// The list's records in one line each, or the error that failed it.
QString plansText(const QByteArray &json)
{
    try {
        // Eight fields per record, the last being `selected` printed as 0 or 1. It is 0 in every
        // expected text, as reading a list selects nothing.
        QStringList lines;
        for (const Plan &plan : plansFromJson(array(json)))
            lines.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                             .arg(plan.id, plan.goodTitle)
                             .arg(plan.amount)
                             .arg(plan.goodInfo, plan.type)
                             .arg(plan.giftHours)
                             .arg(plan.giftHoursType)
                             .arg(plan.selected));
        return lines.join(QLatin1Char('\n'));
    } catch (const PlanDataError &error) {
        // The lines gathered so far are dropped, so an error text also shows that no partial list
        // came out. Other exception types are not caught and fail the test.
        return QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
}

// The counterpart for payment methods, with three fields. The separators stay when a field is
// empty, so an empty payType reads as "pay-1|A|".
QString methodsText(const QByteArray &json)
{
    try {
        QStringList lines;
        for (const PayMethod &method : payMethodsFromJson(array(json)))
            lines.append(method.id + QLatin1Char('|') + method.payTitle + QLatin1Char('|') + method.payType);
        return lines.join(QLatin1Char('\n'));
    } catch (const PlanDataError &error) {
        return QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
}

} // namespace

// There is no shared state: each row reads its own JSON, so rows can be added or moved freely.
class TestPlanRecords : public QObject
{
    Q_OBJECT

private slots:
    void plans_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // appleProductId stands for a member the record does not know; it is ignored and does not
        // fail the list.
        QTest::newRow("every member")
            << QByteArray(R"([{"id":7,"goodTitle":"月卡","amount":2000,"goodInfo":"30天","type":"subscribe",
                              "giftHours":24,"giftHoursType":1,"appleProductId":"x"}])")
            << QStringLiteral("7|月卡|2000|30天|subscribe|24|1|0");
        // Null counts as absent. Every member but the amount has a default: empty texts, type
        // "normal" and a gift of 0.
        QTest::newRow("defaults for absent and null members")
            << QByteArray(R"([{"amount":990},{"id":null,"goodTitle":null,"amount":1,"type":null}])")
            << QStringLiteral("||990||normal|0|0|0\n||1||normal|0|0|0");
        QTest::newRow("amount and gift given as text")
            << QByteArray(R"([{"id":"A1","amount":"5400","giftHours":"72","giftHoursType":"2"}])")
            << QStringLiteral("A1||5400||normal|72|2|0");
        // Whole values pass even when written with a decimal point, and the id becomes "2", not
        // "2.0".
        QTest::newRow("a whole amount written as a decimal number")
            << QByteArray(R"([{"id":2.0,"amount":2000.0}])") << QStringLiteral("2||2000||normal|0|0|0");
        // The gift is lenient where the price is strict: 1.5 hours turns into 0 and the plan
        // stays, while a fractional amount throws.
        QTest::newRow("gift members that are not integers mean no gift")
            << QByteArray(R"([{"id":1,"amount":5,"giftHours":1.5,"giftHoursType":"首充"}])")
            << QStringLiteral("1||5||normal|0|0|0");
        // The first plan is valid and is lost all the same, so a caller gets every plan or none.
        QTest::newRow("a fractional amount fails the whole list")
            << QByteArray(R"([{"id":1,"amount":2000},{"id":2,"amount":19.9}])")
            << QStringLiteral("error: 套餐价格不是整数: 19.9");
        // The message quotes the text as it was sent, so the closing zero of 19.90 stays; the
        // number in the row above prints as 19.9.
        QTest::newRow("a fractional amount in text") << QByteArray(R"([{"id":1,"amount":"19.90"}])")
                                                     << QStringLiteral("error: 套餐价格不是整数: 19.90");
        // The amount is the one member without a default, and an absent one is reported as null.
        QTest::newRow("an absent amount")
            << QByteArray(R"([{"id":1}])") << QStringLiteral("error: 套餐价格不是整数: null");
        QTest::newRow("a title that is not text") << QByteArray(R"([{"id":1,"amount":1,"goodTitle":12}])")
                                                  << QStringLiteral("error: 套餐名称不是文本: 12");
        QTest::newRow("a type that is not text") << QByteArray(R"([{"id":1,"amount":1,"type":true}])")
                                                 << QStringLiteral("error: 套餐类型不是文本: true");
        QTest::newRow("an element that is not an object") << QByteArray(R"([{"id":1,"amount":1},"月卡"])")
                                                          << QStringLiteral("error: 套餐数据不是对象: 月卡");
        // No plans is a valid answer and must stay distinct from an error.
        QTest::newRow("empty list") << QByteArray("[]") << QString();
    }
    void plans()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(plansText(json), expected);
    }

    void payMethods_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number id becomes its text")
            << QByteArray(R"([{"id":3,"payTitle":"云闪付","payType":"unionpay"}])")
            << QStringLiteral("3|云闪付|unionpay");
        // An empty payType is accepted, since only its kind is checked here; such a method simply
        // has no type keys, as the last row of typeKeys shows.
        QTest::newRow("text id kept")
            << QByteArray(R"([{"id":"pay-1","payTitle":"A","payType":""}])") << QStringLiteral("pay-1|A|");
        QTest::newRow("payTitle that is not text fails the list")
            << QByteArray(R"([{"id":1,"payTitle":"A","payType":"x"},{"id":2,"payTitle":5,"payType":"x"}])")
            << QStringLiteral("error: 支付方式的名称不是文本: 5");
        // An absent name has a message of its own, different from the one for a name of the wrong
        // kind, which quotes the value.
        QTest::newRow("absent payTitle")
            << QByteArray(R"([{"id":1,"payType":"x"}])") << QStringLiteral("error: 支付方式缺少名称");
        // A value that is no plain scalar is quoted as compact JSON, here the array with its
        // brackets and quotes.
        QTest::newRow("payType that is not text")
            << QByteArray(R"([{"id":1,"payTitle":"A","payType":["wxpay"]}])")
            << QStringLiteral("error: 支付方式的支付类型不是文本: [\"wxpay\"]");
        // Null gives the message for a missing member, not the one for a wrong kind.
        QTest::newRow("null payType") << QByteArray(R"([{"id":1,"payTitle":"A","payType":null}])")
                                      << QStringLiteral("error: 支付方式缺少支付类型");
    }
    void payMethods()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(methodsText(json), expected);
    }

    void typeKeys_data()
    {
        QTest::addColumn<QString>("payType");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("one") << QStringLiteral("wxpay") << QStringList{"wxpay"};
        QTest::newRow("empty piece between two keys")
            << QStringLiteral("wxpay,,alipay") << QStringList{"wxpay", "alipay"};
        // Only commas separate. The blanks stay part of the key, so " alipay " is sent on exactly
        // as the backend wrote it.
        QTest::newRow("blanks kept, not trimmed")
            << QStringLiteral("wxpay, alipay ,bank") << QStringList{"wxpay", " alipay ", "bank"};
        // Split at the commas this is a blank, a blank, nothing and a tab. Pieces holding only
        // white space are dropped, although kept keys are not trimmed.
        QTest::newRow("only commas and blanks") << QStringLiteral(" , ,,\t") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void typeKeys()
    {
        QFETCH(QString, payType);
        QFETCH(QStringList, keys);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((PayMethod{QStringLiteral("1"), QStringLiteral("A"), payType}.typeKeys()), keys);
    }
};

// Parsing needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestPlanRecords)
#include "tst_planrecords.moc"
