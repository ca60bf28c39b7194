#include "screens/account/resetpasswordcontroller.h"

#include "account/authprovider.h"
#include "core/navigator.h"
#include "root/approot.h"
#include "screens/account/accountvalidators.h"

#include <QPointer>
#include <exception>

namespace velmora {

ResetPasswordController::ResetPasswordController(QObject *parent)
    : CodeFormController(parent)
{}

void ResetPasswordController::setText(QString &field, const QString &text)
{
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
    try {
        auto request = auth()->sendEmailCode(email, QStringLiteral("reset"));
        const ApiResponse<QJsonObject> result = co_await std::move(request);
        if (self && result.success) {
            m_countdown.startChain();
            showBar(QStringLiteral("验证码已发送，请查收"), MessageBar::Tone::Success);
        } else if (self) {
            showBar(result.message, MessageBar::Tone::Danger);
        }
    } catch (const std::exception &) {
        if (self)
            showBar(QStringLiteral("发送验证码失败"), MessageBar::Tone::Danger);
    }
    // Last, and only while the screen is shown.
    if (self)
        setSendingCode(false);
}

QCoro::Task<> ResetPasswordController::runSubmit()
{
    if (m_busy || !validate())
        co_return;

    const Shown self = stillShown();
    setBusy(true);
    ApiResponse<QJsonObject> result;
    try {
        auto reset = auth()->resetPassword(m_email.trimmed(), m_code.trimmed(), m_newPassword);
        result = co_await std::move(reset);
    } catch (const std::exception &error) {
        result = ApiResponse<QJsonObject>::failure(QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    setBusy(false);
    if (result.success) {
        // The bar stays up over the sign-in screen this returns to.
        showBar(QStringLiteral("密码重置成功"), MessageBar::Tone::Success);
        navigator()->pop();
    } else {
        showBar(result.message, MessageBar::Tone::Danger);
    }
}

} // namespace velmora
