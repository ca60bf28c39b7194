/*
 * Runs the password-reset form: it holds the typed texts, sends the code request and the reset,
 * and reports the outcome in the message bar. The setters share one changed() signal and emit it
 * only on a real change. Both coroutines take a stillShown() guard before they wait and test it
 * first on resuming, so a reply that arrives after the screen has gone touches no member.
 */
#include "screens/account/resetpasswordcontroller.h"

#include "account/authprovider.h"
#include "api/attempt.h"
#include "core/navigator.h"
#include "root/approot.h"
#include "screens/account/accountvalidators.h"

namespace velmora {

ResetPasswordController::ResetPasswordController(QObject *parent)
    : CodeFormController(parent)
{}

void ResetPasswordController::setText(QString &field, const QString &text)
{
    // Returning on equal text stops a two-way binding from echoing the same value back. An error
    // text stays as it is until the next validate().
    if (field == text)
        return;
    field = text;
    emit changed();
}

void ResetPasswordController::setPasswordHidden(bool hidden)
{
    if (m_passwordHidden == hidden)
        return;
    m_passwordHidden = hidden;
    emit changed();
}

void ResetPasswordController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
}

bool ResetPasswordController::validate()
{
    // All three checks run before the result is combined, so every faulty field shows its message
    // at once, and one signal covers them all.
    m_emailError = AccountValidators::resetEmailError(m_email);
    m_codeError = AccountValidators::codeError(m_code);
    m_newPasswordError = AccountValidators::newPasswordError(m_newPassword);
    emit changed();
    return m_emailError.isEmpty() && m_codeError.isEmpty() && m_newPasswordError.isEmpty();
}

QCoro::Task<> ResetPasswordController::runSendCode()
{
    if (!isSendEnabled())
        co_return;
    const QString email = m_email.trimmed();
    if (email.isEmpty()) {
        showBar(QStringLiteral("请输入邮箱"), MessageBar::Tone::Warning);
        co_return;
    }

    const Shown self = stillShown();
    setSendingCode(true);
    auto request = attempt(auth()->sendEmailCode(email, QStringLiteral("reset")));
    const Attempt<ApiResponse<QJsonObject>> sent = co_await std::move(request);
    if (!self)
        co_return;
    if (const std::optional<Failure> failure = failureOf(sent)) {
        showFailure(UserOperation::SendResetCode, *failure);
    } else {
        m_countdown.startChain();
        showBar(QStringLiteral("验证码已发送，请查收"), MessageBar::Tone::Success);
    }
    // Last, and only while the screen is shown.
    setSendingCode(false);
}

QCoro::Task<> ResetPasswordController::runSubmit()
{
    // While busy, the short circuit also skips validate(), so a second tap leaves the error texts
    // alone.
    if (m_busy || !validate())
        co_return;

    const Shown self = stillShown();
    setBusy(true);
    // E-mail and code are trimmed but the password goes as typed: " ab " is sent with both spaces.
    auto reset = attempt(auth()->resetPassword(m_email.trimmed(), m_code.trimmed(), m_newPassword));
    const Attempt<ApiResponse<QJsonObject>> result = co_await std::move(reset);
    if (!self)
        co_return;
    // Cleared before the outcome is examined, so a failed reset leaves the form ready for another
    // try.
    setBusy(false);
    if (const std::optional<Failure> failure = failureOf(result)) {
        showFailure(UserOperation::ResetPassword, *failure);
        co_return;
    }
    // The bar stays up over the sign-in screen this returns to.
    showBar(QStringLiteral("密码重置成功"), MessageBar::Tone::Success);
    navigator()->pop();
}

} // namespace velmora
