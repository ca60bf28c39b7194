/*
 * Runs the dialog that binds an e-mail account, from opening through the code request to
 * confirmation. open() clears the form, runSendCode() checks the account and starts the countdown
 * on success, and runConfirm() sends the three texts, closes the dialog and then remembers the
 * credentials. m_opening ties a code answer to the opening that asked for it, while m_binding
 * blocks open(), cancel() and a second confirmation until the binding answer is in. isCard() picks
 * the wording and which outcomes get a message bar.
 */
#include "screens/account/bindaccountcontroller.h"

#include "account/authprovider.h"
#include "api/attempt.h"
#include "api/passworddigest.h"
#include "root/approot.h"
#include "screens/account/accountvalidators.h"

namespace velmora {

BindAccountController::BindAccountController(QObject *parent)
    : CodeFormController(parent)
{}

void BindAccountController::setForm(HomeForm form)
{
    if (m_form == form)
        return;
    m_form = form;
    emit changed();
}

QString BindAccountController::accountLabel() const
{
    return isCard() ? QStringLiteral("账号（邮箱/手机号）") : QStringLiteral("邮箱");
}

QString BindAccountController::confirmText() const
{
    return isCard() ? QStringLiteral("确认绑定") : QStringLiteral("确认");
}

QString BindAccountController::readyFace() const
{
    return isCard() ? QStringLiteral("发送验证码") : QStringLiteral("发送");
}

void BindAccountController::setText(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit changed();
}

void BindAccountController::open()
{
    if (m_binding)
        return;
    m_countdown.reset();
    m_account.clear();
    m_password.clear();
    m_code.clear();
    // A code answer for an earlier opening returns before clearing this flag, so a request cut off
    // by closing would otherwise leave the send button disabled in the new one.
    m_sendingCode = false;
    m_opened = true;
    ++m_opening;
    emit changed();
}

void BindAccountController::cancel()
{
    if (m_binding)
        return;
    close();
}

void BindAccountController::dismissed()
{
    // close() clears m_opened, so a dismissal reported after cancel() or a finished binding
    // changes nothing.
    if (m_opened)
        close();
}

void BindAccountController::close()
{
    m_countdown.stop();
    m_opened = false;
    ++m_opening;
    emit changed();
}

QCoro::Task<> BindAccountController::runSendCode()
{
    if (!isSendEnabled())
        co_return;
    const QString account = m_account.trimmed();
    if (isCard() && account.isEmpty()) {
        showBar(QStringLiteral("请先输入账号"), MessageBar::Tone::Warning);
        co_return;
    }
    if (!AccountValidators::isEmailAddress(account)) {
        if (isCard())
            showBar(QStringLiteral("请输入正确的邮箱地址"), MessageBar::Tone::Warning);
        else
            showBar(QStringLiteral("请输入正确邮箱"), MessageBar::Tone::Default);
        co_return;
    }

    const Shown self = stillShown();
    // Opened as 1 and closed as 2, the dialog no longer matches an answer that remembered 1, even
    // when reopened as 3.
    const quint64 opening = m_opening;
    setSendingCode(true);
    auto request = attempt(auth()->sendEmailCode(account, QStringLiteral("bind")));
    const Attempt<ApiResponse<QJsonObject>> sent = co_await std::move(request);
    // The answer belongs to this opening of the dialog only; a closed dialog shows nothing.
    if (!self || opening != m_opening)
        co_return;
    const std::optional<Failure> failure = failureOf(sent);
    if (!failure) {
        // Set directly, because setSendingCode(false) would announce an enabled button while the
        // countdown is still 0.
        m_sendingCode = false;
        m_countdown.startTimer();
        emit changed();
        if (isCard())
            showBar(QStringLiteral("验证码已发送"), MessageBar::Tone::Success);
        co_return;
    }
    setSendingCode(false);
    if (isCard())
        showFailure(UserOperation::SendCode, *failure);
}

QCoro::Task<> BindAccountController::runConfirm()
{
    if (m_binding)
        co_return;
    const QString account = m_account.trimmed();
    const QString password = m_password.trimmed();
    const QString code = m_code.trimmed();
    if (account.isEmpty() || password.isEmpty() || code.isEmpty()) {
        if (isCard())
            showBar(QStringLiteral("请填写完整信息"), MessageBar::Tone::Warning);
        co_return;
    }

    const Shown self = stillShown();
    m_binding = true;
    emit changed();
    // The trimmed password: the same one is digested here and remembered below.
    auto binding = attempt(auth()->bindAccount(code, passwordDigest(password), account));
    const Attempt<ApiResponse<QJsonObject>> result = co_await std::move(binding);
    // Gone with the plan screen: nothing is closed, remembered or shown.
    if (!self)
        co_return;
    // No signal is needed here because close() emits one. open() is refused while m_binding is
    // set, so close() cannot hit a later opening.
    m_binding = false;
    close();

    if (const std::optional<Failure> failure = failureOf(result)) {
        if (isCard())
            showFailure(UserOperation::BindAccount, *failure);
        co_return;
    }
    // Taken before the wait: self is not tested again after it, so the bar is reached without
    // touching this controller.
    AppRoot *root = this->root();
    auto remember = root->authProvider()->rememberCredentials(account, password);
    co_await std::move(remember);
    root->messageBar()->show(QStringLiteral("绑定成功"), MessageBar::Tone::Success, kBarSeconds);
}

} // namespace velmora
