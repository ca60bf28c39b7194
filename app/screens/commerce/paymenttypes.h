#pragma once
// How a payment type key is shown in the payment choosers: its label (the two plan screens word the
// union-pay label differently) and, on the plan recharge screen, its icon. The label and the icon test
// the key in different orders, and "bank" picks a label but not an icon.

#include "screens/main/homeform.h"

#include <QString>

namespace velmora::PaymentTypes {

// Case-insensitive, in this order: "wxpay" → "微信支付", "alipay" → "支付宝", "unionpay" or "bank" →
// "银联卡/云闪付" (the home form's recharge screen) or "银联" (the plans screen); otherwise the key itself.
QString label(const QString &key, HomeForm form);

// The icon's asset path, case-insensitive, in this order: "unionpay" or "银联" → unionpay, "alipay" →
// alipay, "wxpay" → wechat; otherwise the default picture.
QString icon(const QString &key);

} // namespace velmora::PaymentTypes
