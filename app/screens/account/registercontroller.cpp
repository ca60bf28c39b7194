/*
 * Takes a new account from the form to a registration request. runSendCode() needs only a valid
 * e-mail and starts the countdown once the code is sent; runSubmit() checks all four fields, then
 * the trimmed code and the two agreements, and only then calls registerAccount(). Each request
 * raises its own flag, m_sendingCode or m_busy, so a second tap cannot repeat it while it runs.
 * The page may be gone after a wait, so self is tested before any member is used.
 */
#include "screens/account/registercontroller.h"

#include "account/authprovider.h"
#include "api/attempt.h"
#include "core/navigator.h"
#include "root/approot.h"
#include "screens/account/accountvalidators.h"

namespace velmora {

RegisterController::RegisterController(QObject *parent)
    : CodeFormController(parent)
{}

void RegisterController::setText(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit changed();
}

void RegisterController::setFlag(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

bool RegisterController::validate()
{
    // All four are evaluated before the result is formed, so one submit marks each failing field
    // and a corrected field loses its old message.
    m_emailError = AccountValidators::registerEmailError(m_email);
    m_codeError = AccountValidators::codeError(m_code);
    m_passwordError = AccountValidators::passwordError(m_password);
    m_confirmationError = AccountValidators::confirmationError(m_confirmation, m_password);
    emit changed();
    return m_emailError.isEmpty() && m_codeError.isEmpty() && m_passwordError.isEmpty() &&
           m_confirmationError.isEmpty();
}

QCoro::Task<> RegisterController::runSendCode()
{
    if (!isSendEnabled())
        co_return;
    const QString email = m_email.trimmed();
    if (email.isEmpty()) {
        showBar(QStringLiteral("请先输入邮箱"), MessageBar::Tone::Warning);
        co_return;
    }
    if (!AccountValidators::isEmailAddress(email)) {
        showBar(QStringLiteral("请输入正确的邮箱地址"), MessageBar::Tone::Warning);
        co_return;
    }

    const Shown self = stillShown();
    setSendingCode(true);
    auto request = attempt(auth()->sendEmailCode(email, QStringLiteral("register")));
    const Attempt<ApiResponse<QJsonObject>> sent = co_await std::move(request);
    if (!self)
        co_return;
    const std::optional<Failure> failure = failureOf(sent);
    if (!failure) {
        // One change: the button goes from the spinner straight to "60s".
        m_sendingCode = false;
        // Sending required a countdown below 1, so it jumps to 60 here and isSendEnabled() stays
        // false until sixty beats have brought it back to 0.
        m_countdown.startTimer();
        emit changed();
        showBar(QStringLiteral("验证码已发送"), MessageBar::Tone::Success);
        co_return;
    }
    // The countdown was not started, so clearing the flag lets the person ask again immediately.
    setSendingCode(false);
    showFailure(UserOperation::SendCode, *failure);
}

QCoro::Task<> RegisterController::runSubmit()
{
    if (m_busy || !validate())
        co_return;
    // validate() saw the code untrimmed: three blanks passed there as non-empty text and become
    // empty here.
    const QString code = m_code.trimmed();
    if (code.isEmpty()) {
        showBar(QStringLiteral("请输入验证码"), MessageBar::Tone::Warning);
        co_return;
    }
    if (!m_agreedToTerms || !m_agreedToPrivacy) {
        showBar(QStringLiteral("请先阅读并同意服务条款和隐私政策"), MessageBar::Tone::Danger);
        co_return;
    }

    const Shown self = stillShown();
    setFlag(m_busy, true);
    // The password goes out untrimmed, just as validate() measured it, unlike in the binding
    // dialog, which trims it.
    auto registration = attempt(auth()->registerAccount(m_email.trimmed(), m_password, code));
    const Attempt<ApiResponse<QJsonObject>> result = co_await std::move(registration);
    if (!self)
        co_return;
    setFlag(m_busy, false);
    // A failure leaves the texts in place for another try, while success resets the history, so
    // going back does not return to this form.
    if (const std::optional<Failure> failure = failureOf(result))
        showFailure(UserOperation::Register, *failure);
    else
        navigator()->resetTo(Navigator::Screen::HomeScreen);
}

void RegisterController::openTerms() const
{
    openPage(QStringLiteral("terms.html"), QStringLiteral("服务条款"));
}

void RegisterController::openPrivacy() const
{
    openPage(QStringLiteral("privacy-policy.html"), QStringLiteral("隐私协议"));
}

void RegisterController::openPage(const QString &page, const QString &title) const
{
    // Both pages come from the support site, the privacy page too (unlike on the sign-in screen).
    navigator()->push(Navigator::Screen::WebPageScreen,
                      QVariantMap{{QStringLiteral("address"), root()->settings().supportSiteUrl + page},
                                  {QStringLiteral("title"), title},
                                  {QStringLiteral("localAsset"), false},
                                  {QStringLiteral("parameters"), QVariantList()}});
}

} // namespace velmora
