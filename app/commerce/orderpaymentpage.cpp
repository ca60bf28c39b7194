#include "commerce/orderpaymentpage.h"

#include "platform/urllauncher.h"

#include <QUrl>

namespace velmora::OrderPaymentPage {

bool open(UrlLauncher &launcher, const QString &payInfo)
{
    // Parsed as a browser would: a raw space, "|" or Chinese text in the path is still the page.
    const QUrl address(payInfo.trimmed(), QUrl::TolerantMode);
    if (!address.isValid() || address.isEmpty())
        throw PaymentAddressError(QStringLiteral("支付地址无法解析: ") + payInfo);
    return launcher.openWebAddress(address);
}

} // namespace velmora::OrderPaymentPage
