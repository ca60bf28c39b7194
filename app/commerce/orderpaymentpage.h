#pragma once
// Opening an order's payment page in the user's browser, never inside the client. The address comes
// from the backend, so only web pages (http and https) are opened; any other scheme counts as an
// address that cannot be opened.

#include <QString>
#include <stdexcept>

namespace velmora {

class UrlLauncher;

// Raised when the payment address does not parse; what() says so and quotes it.
class PaymentAddressError : public std::runtime_error
{
public:
    explicit PaymentAddressError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

namespace OrderPaymentPage {

// Parses `payInfo` (PaymentAddressError when it does not parse) and hands a web address to the
// browser. True when it was opened; false for another scheme or when the system refused it.
bool open(UrlLauncher &launcher, const QString &payInfo);

} // namespace OrderPaymentPage

} // namespace velmora
