/*
 * Maps payment type keys to display text and icons by searching for words inside the key, so the
 * first matching test decides. The two functions order their tests differently: "alipay_unionpay"
 * gets the Alipay label but the union-pay icon.
 */
#include "screens/commerce/paymenttypes.h"

namespace velmora::PaymentTypes {

namespace {

bool mentions(const QString &key, const QString &word)
{
    return key.contains(word, Qt::CaseInsensitive);
}

} // namespace

QString label(const QString &key, HomeForm form)
{
    if (mentions(key, QStringLiteral("wxpay")))
        return QStringLiteral("微信支付");
    if (mentions(key, QStringLiteral("alipay")))
        return QStringLiteral("支付宝");
    // "bank_card" ends here, yet icon() finds no match for it and returns the default picture.
    if (mentions(key, QStringLiteral("unionpay")) || mentions(key, QStringLiteral("bank")))
        return form == HomeForm::Home ? QStringLiteral("银联卡/云闪付") : QStringLiteral("银联");
    return key;
}

QString icon(const QString &key)
{
    if (mentions(key, QStringLiteral("unionpay")) || mentions(key, QStringLiteral("银联")))
        return QStringLiteral("assets/images/unionpay.png");
    if (mentions(key, QStringLiteral("alipay")))
        return QStringLiteral("assets/images/alipay.png");
    if (mentions(key, QStringLiteral("wxpay")))
        return QStringLiteral("assets/images/wechat.png");
    return QStringLiteral("assets/images/default_pay.png");
}

} // namespace velmora::PaymentTypes
