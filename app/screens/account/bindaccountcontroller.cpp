#include "screens/account/bindaccountcontroller.h"

#include "account/authprovider.h"
#include "api/passworddigest.h"
#include "root/approot.h"
#include "screens/account/accountvalidators.h"

#include <QPointer>
#include <exception>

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
    const quint64 opening = m_opening;
    setSendingCode(true);
    ApiResponse<QJsonObject> result;
    QString thrown;
    try {
        auto request = auth()->sendEmailCode(account, QStringLiteral("bind"));
        result = co_await std::move(request);
    } catch (const std::exception &error) {
        thrown = QString::fromUtf8(error.what());
    }
    // The answer belongs to this opening of the dialog only; a closed dialog shows nothing.
    if (!self || opening != m_opening)
        co_return;
    if (thrown.isNull() && result.success) {
        m_sendingCode = false;
        m_countdown.startTimer();
        emit changed();
        if (isCard())
            showBar(QStringLiteral("验证码已发送"), MessageBar::Tone::Success);
        co_return;
    }
    setSendingCode(false);
    if (!isCard())
        co_return;
    if (!thrown.isNull())
        showBar(QStringLiteral("发送异常: ") + thrown, MessageBar::Tone::Danger);
    else
        showBar(QStringLiteral("发送失败: ") + result.message, MessageBar::Tone::Danger);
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
    ApiResponse<QJsonObject> result;
    QString thrown;
    try {
        // The trimmed password: the same one is digested here and remembered below.
        auto binding = auth()->bindAccount(code, passwordDigest(password), account);
        result = co_await std::move(binding);
    } catch (const std::exception &error) {
        thrown = QString::fromUtf8(error.what());
    }
    // Gone with the plan screen: nothing is closed, remembered or shown.
    if (!self)
        co_return;
    m_binding = false;
    close();

    if (thrown.isNull() && result.success) {
        AppRoot *root = this->root();
        auto remember = root->authProvider()->rememberCredentials(account, password);
        co_await std::move(remember);
        root->messageBar()->show(QStringLiteral("绑定成功"), MessageBar::Tone::Success, kBarSeconds);
        co_return;
    }
    if (!isCard())
        co_return;
    if (!thrown.isNull())
        showBar(QStringLiteral("绑定异常: ") + thrown, MessageBar::Tone::Danger);
    else
        showBar(QStringLiteral("绑定失败: ") + result.message, MessageBar::Tone::Danger);
}

} // namespace velmora
