// The payment chooser: the labels and icons of payment type keys on each page (their test orders
// differ), and the selection rules (first key on opening and on every platform change, a chosen key
// kept while its platform lists it, nothing to confirm without keys).
#include "commerce/paymethod.h"
#include "screens/commerce/paychooser.h"
#include "screens/commerce/paymenttypes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velmora;

namespace {

// Each entry is an id, a title and the comma-separated keys. The second has an empty piece between
// two commas, the third a key with a leading blank that must survive, and the fourth nothing but
// blanks and commas, which leaves it without keys.
QList<PayMethod> methods()
{
    return {
        {QStringLiteral("1"), QStringLiteral("支付宝"), QStringLiteral("alipay,alipay_h5")},
        {QStringLiteral("2"), QStringLiteral("微信支付"), QStringLiteral("wxpay,,wxpay_native")},
        {QStringLiteral("3"), QStringLiteral("开发测试"), QStringLiteral(" alipay,usdt")},
        {QStringLiteral("4"), QStringLiteral("暂停服务"), QStringLiteral(" , ,,")},
    };
}

// The chooser hands its types out as variant maps. A misspelt or missing member reads as an empty
// text here and as false in the flags below, so it shows up as a failed comparison.
QStringList labels(const PayChooser &chooser)
{
    QStringList shown;
    for (const QVariant &item : chooser.types())
        shown.append(item.toMap().value(QStringLiteral("label")).toString());
    return shown;
}

// One mark per key, "x" for the chosen one. Two keys of a platform can carry the same label, so
// the labels alone would not tell which is selected.
QStringList selectedFlags(const PayChooser &chooser)
{
    QStringList flags;
    for (const QVariant &item : chooser.types())
        flags.append(item.toMap().value(QStringLiteral("selected")).toBool() ? QStringLiteral("x")
                                                                             : QStringLiteral("-"));
    return flags;
}

} // namespace

// No state is kept between the tests; each builds its own chooser and fills it from the same
// methods.
class TestPaymentChooser : public QObject
{
    Q_OBJECT

private slots:
    void labelsAndIcons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rechargeLabel");
        QTest::addColumn<QString>("plansLabel");
        QTest::addColumn<QString>("icon");
        // The icon does not depend on the page, so the table has one icon column beside two label
        // columns.
        const QString unionpay = QStringLiteral("assets/images/unionpay.png");
        const QString alipay = QStringLiteral("assets/images/alipay.png");
        const QString wechat = QStringLiteral("assets/images/wechat.png");
        const QString other = QStringLiteral("assets/images/default_pay.png");
        QTest::newRow("wxpay") << "wxpay"
                               << "微信支付"
                               << "微信支付" << wechat;
        QTest::newRow("case-insensitive") << "WxPay_Native"
                                          << "微信支付"
                                          << "微信支付" << wechat;
        QTest::newRow("alipay with a leading blank") << " alipay"
                                                     << "支付宝"
                                                     << "支付宝" << alipay;
        // The one group whose wording differs between the pages; the other labels in this table
        // are the same on both.
        QTest::newRow("unionpay") << "unionpay"
                                  << "银联卡/云闪付"
                                  << "银联" << unionpay;
        QTest::newRow("bank labels but picks no icon") << "bank_card"
                                                       << "银联卡/云闪付"
                                                       << "银联" << other;
        QTest::newRow("银联 picks the icon but no label") << "银联快捷"
                                                          << "银联快捷"
                                                          << "银联快捷" << unionpay;
        // The label tests wxpay before unionpay; the icon tests unionpay first.
        QTest::newRow("wxpay and unionpay") << "wxpay_unionpay"
                                            << "微信支付"
                                            << "微信支付" << unionpay;
        // The reverse order for this pair: the label settles on wxpay, the icon on alipay. Merging
        // the two tests into one lookup would change this row.
        QTest::newRow("alipay and wxpay") << "alipay_wxpay"
                                          << "微信支付"
                                          << "微信支付" << alipay;
        // A key that matches nothing is shown as its own label with the default icon, so a new
        // payment type remains selectable.
        QTest::newRow("unknown key") << "usdt"
                                     << "usdt"
                                     << "usdt" << other;
    }
    void labelsAndIcons()
    {
        QFETCH(QString, key);
        QFETCH(QString, rechargeLabel);
        QFETCH(QString, plansLabel);
        QFETCH(QString, icon);
        // Home gives the recharge wording and Accelerate the plans wording.
        QCOMPARE(PaymentTypes::label(key, HomeForm::Home), rechargeLabel);
        QCOMPARE(PaymentTypes::label(key, HomeForm::Accelerate), plansLabel);
        QCOMPARE(PaymentTypes::icon(key), icon);
    }

    void opensOnTheFirstPlatformWithItsFirstKey()
    {
        PayChooser chooser(HomeForm::Home);
        // Before open() there is no key, so nothing can be confirmed.
        QVERIFY(!chooser.isOpened() && !chooser.canConfirm());
        chooser.open(methods());
        QVERIFY(chooser.isOpened());
        // The platform without usable keys is still listed; it is found to be empty when it is
        // chosen.
        QCOMPARE(chooser.platforms(), (QStringList{"支付宝", "微信支付", "开发测试", "暂停服务"}));
        QCOMPARE(chooser.platformIndex(), 0);
        QCOMPARE(chooser.selectedKey(), std::optional<QString>(QStringLiteral("alipay")));
        // The keys are alipay and alipay_h5, two entries with one label.
        QCOMPARE(labels(chooser), (QStringList{"支付宝", "支付宝"}));
        QCOMPARE(selectedFlags(chooser), (QStringList{"x", "-"}));
        QVERIFY(chooser.canConfirm());
        QCOMPARE(chooser.confirmText(), QStringLiteral("立即支付"));
        // The button text depends on the page alone, so a chooser that was never opened can give
        // it.
        QCOMPARE(PayChooser(HomeForm::Accelerate).confirmText(), QStringLiteral("确认支付"));
    }

    void choosingPlatformsAndTypes()
    {
        PayChooser chooser(HomeForm::Accelerate);
        chooser.open(methods());
        // The argument is an index into the current platform's keys, not a key.
        chooser.chooseType(1);
        QCOMPARE(chooser.selectedKey(), std::optional<QString>(QStringLiteral("alipay_h5")));

        // Two commas in a row: two keys; the new platform's first key is chosen.
        chooser.choosePlatform(1);
        QCOMPARE(labels(chooser), (QStringList{"微信支付", "微信支付"}));
        QCOMPARE(chooser.selectedKey(), std::optional<QString>(QStringLiteral("wxpay")));
        // Choosing the current platform again clears the key: its first key comes back.
        chooser.chooseType(1);
        // The second key was picked just before, so falling back to wxpay can be seen; otherwise
        // the selection would look the same either way.
        chooser.choosePlatform(1);
        QCOMPARE(chooser.selectedKey(), std::optional<QString>(QStringLiteral("wxpay")));

        // A platform without keys: nothing to choose or confirm.
        chooser.choosePlatform(3);
        QVERIFY(chooser.types().isEmpty());
        QVERIFY(!chooser.canConfirm());
        // With an empty list even index 0 is out of range, and the key stays unset.
        chooser.chooseType(0);
        QVERIFY(!chooser.selectedKey());

        // Out-of-range taps change nothing.
        chooser.choosePlatform(2);
        // Platform 2 is the starting point. Neither index 9 nor -1 moves the platform or clears
        // the key, unlike choosing the current platform again.
        chooser.choosePlatform(9);
        chooser.chooseType(-1);
        QCOMPARE(chooser.platformIndex(), 2);
        QCOMPARE(chooser.selectedKey(), std::optional<QString>(QStringLiteral(" alipay")));
        QCOMPARE(labels(chooser), (QStringList{"支付宝", "usdt"}));
    }

    // Reopening starts over: first platform, first key, whatever was chosen before.
    void everyOpeningStartsOver()
    {
        PayChooser chooser(HomeForm::Home);
        chooser.open(methods());
        // Moves away from both defaults, to the third platform and its second key usdt, so that a
        // reset of just one of them would be noticed.
        chooser.choosePlatform(2);
        chooser.chooseType(1);
        chooser.cancel();
        QVERIFY(!chooser.isOpened() && !chooser.canConfirm());
        chooser.open(methods());
        QCOMPARE(chooser.platformIndex(), 0);
        QCOMPARE(chooser.selectedKey(), std::optional<QString>(QStringLiteral("alipay")));
    }

    // The confirm button takes the method and the key exactly as listed, and closes the chooser.
    void takingTheChoice()
    {
        PayChooser chooser(HomeForm::Accelerate);
        QSignalSpy changes(&chooser, &PayChooser::changed);
        // Taking from a chooser that is not open gives nothing.
        QVERIFY(!chooser.take());
        chooser.open(methods());
        chooser.choosePlatform(2);
        const std::optional<PayChooser::Choice> choice = chooser.take();
        QVERIFY(choice);
        QCOMPARE(choice->method.id, QStringLiteral("3"));
        QCOMPARE(choice->key, QStringLiteral(" alipay"));
        QVERIFY(!chooser.isOpened());
        // One change each for opening, choosing the platform and taking the choice makes three;
        // the refused take at the start must not add a fourth.
        QCOMPARE(changes.size(), 3);

        chooser.open(methods());
        chooser.choosePlatform(3);
        // No key means no choice, yet the chooser closes all the same, so a caller cannot read an
        // empty result as still open.
        QVERIFY(!chooser.take());
        QVERIFY(!chooser.isOpened());
    }
};

// The chooser works synchronously and its signals arrive directly, so no application object or
// event loop is needed.
QTEST_APPLESS_MAIN(TestPaymentChooser)
#include "tst_paymentchooser.moc"
