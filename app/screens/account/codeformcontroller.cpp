/*
 * Gives the code forms their shared send state and message bars, with one changed() signal
 * covering both the request flag and the countdown.
 */
#include "screens/account/codeformcontroller.h"

#include "root/approot.h"

namespace velmora {

CodeFormController::CodeFormController(QObject *parent)
    : ScreenController(parent)
{
    // sendEnabled and sendFace are computed from the countdown, so without this forwarding the
    // button would keep showing old seconds.
    connect(&m_countdown, &CodeCountdown::changed, this, &CodeFormController::changed);
}

AuthProvider *CodeFormController::auth() const
{
    return root()->authProvider();
}

void CodeFormController::setSendingCode(bool sending)
{
    if (m_sendingCode == sending)
        return;
    m_sendingCode = sending;
    emit changed();
}

void CodeFormController::showBar(const QString &text, MessageBar::Tone tone) const
{
    bar()->show(text, tone, kBarSeconds);
}

void CodeFormController::showFailure(UserOperation operation, const Failure &failure) const
{
    bar()->showFailure(operation, failure, MessageBar::Tone::Danger, kBarSeconds);
}

} // namespace velmora
