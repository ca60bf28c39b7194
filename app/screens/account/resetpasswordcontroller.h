#pragma once
// The password-reset screen's logic: the e-mail, code and new-password texts and their checks, the
// code request with its countdown (a chain of one-second waits), and the reset that returns to the
// sign-in screen. The page draws the properties and forwards taps.

#include "screens/account/codeformcontroller.h"

#include <QCoroTask>

namespace velmora {

class ResetPasswordController : public velmora::CodeFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ isPasswordHidden WRITE setPasswordHidden NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY changed)
public:
    explicit ResetPasswordController(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &text) { setText(m_email, text); }
    QString code() const { return m_code; }
    void setCode(const QString &text) { setText(m_code, text); }
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &text) { setText(m_newPassword, text); }
    bool isPasswordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool hidden);
    bool isBusy() const { return m_busy; }
    QString emailError() const { return m_emailError; }
    QString codeError() const { return m_codeError; }
    QString newPasswordError() const { return m_newPasswordError; }

    // "获取验证码": any non-blank e-mail text gets a "reset" code request; the backend judges it.
    Q_INVOKABLE void sendCode() { runSendCode(); }
    QCoro::Task<> runSendCode();
    // "重置密码": checks the form, resets, and on success goes back to the sign-in screen.
    Q_INVOKABLE void submit() { runSubmit(); }
    QCoro::Task<> runSubmit();

protected:
    QString readyFace() const override { return QStringLiteral("获取验证码"); }

private:
    void setText(QString &field, const QString &text);
    void setBusy(bool busy);
    bool validate();

    QString m_email;
    QString m_code;
    QString m_newPassword;
    bool m_passwordHidden = true;
    bool m_busy = false;
    QString m_emailError;
    QString m_codeError;
    QString m_newPasswordError;
};

} // namespace velmora
