#include "commerce/orderpaymentpage.h"

#include "platform/urllauncher.h"

#include <QUrl>

namespace velmora::OrderPaymentPage {

bool open(UrlLauncher &launcher, const QString &payInfo)
{
    const QUrl address(payInfo, QUrl::StrictMode);
    if (!address.isValid() || address.isEmpty())
        throw PaymentAddressError(QStringLiteral("支付地址无法解析: ") + payInfo);
    return launcher.openWebAddress(address);
}

} // namespace velmora::OrderPaymentPage
