#pragma once
// The registration screen's logic: its four texts and their checks, the code request with its
// countdown, the two agreement boxes with their pages, and the registration that lands on the home
// screen signed in. The page draws the properties and forwards taps.

#include "screens/account/codeformcontroller.h"

#include <QCoroTask>

namespace velmora {

class RegisterController : public velmora::CodeFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ isPasswordHidden WRITE setPasswordHidden NOTIFY changed)
    Q_PROPERTY(bool confirmationHidden READ isConfirmationHidden WRITE setConfirmationHidden NOTIFY changed)
    Q_PROPERTY(bool agreedToTerms READ agreedToTerms WRITE setAgreedToTerms NOTIFY changed)
    Q_PROPERTY(bool agreedToPrivacy READ agreedToPrivacy WRITE setAgreedToPrivacy NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY changed)
public:
    explicit RegisterController(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &text) { setText(m_email, text); }
    QString code() const { return m_code; }
    void setCode(const QString &text) { setText(m_code, text); }
    QString password() const { return m_password; }
    void setPassword(const QString &text) { setText(m_password, text); }
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &text) { setText(m_confirmation, text); }
    bool isPasswordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool hidden) { setFlag(m_passwordHidden, hidden); }
    bool isConfirmationHidden() const { return m_confirmationHidden; }
    void setConfirmationHidden(bool hidden) { setFlag(m_confirmationHidden, hidden); }
    bool agreedToTerms() const { return m_agreedToTerms; }
    void setAgreedToTerms(bool agreed) { setFlag(m_agreedToTerms, agreed); }
    bool agreedToPrivacy() const { return m_agreedToPrivacy; }
    void setAgreedToPrivacy(bool agreed) { setFlag(m_agreedToPrivacy, agreed); }
    bool isBusy() const { return m_busy; }
    QString emailError() const { return m_emailError; }
    QString codeError() const { return m_codeError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }

    // "发送验证码": checks the trimmed e-mail, asks for a "register" code and starts the countdown.
    Q_INVOKABLE void sendCode() { runSendCode(); }
    QCoro::Task<> runSendCode();
    // "注册": checks the form and the agreements, registers, and lands on the home screen.
    Q_INVOKABLE void submit() { runSubmit(); }
    QCoro::Task<> runSubmit();
    // The system back request and the back arrow: held back while "注册" runs, so the user is never
    // left signed in on the sign-in page by a registration that finishes after the page closed.
    Q_INVOKABLE bool handleBack() const { return m_busy; }
    // The agreement rows' texts: the service terms and the privacy policy over this screen.
    Q_INVOKABLE void openTerms() const;
    Q_INVOKABLE void openPrivacy() const;

protected:
    QString readyFace() const override { return QStringLiteral("发送验证码"); }

private:
    void setText(QString &field, const QString &text);
    void setFlag(bool &field, bool value);
    // Runs the four field checks; true when all pass.
    bool validate();
    void openPage(const QString &page, const QString &title) const;

    QString m_email;
    QString m_code;
    QString m_password;
    QString m_confirmation;
    bool m_passwordHidden = true;
    bool m_confirmationHidden = true;
    bool m_agreedToTerms = false;
    bool m_agreedToPrivacy = false;
    bool m_busy = false;
    QString m_emailError;
    QString m_codeError;
    QString m_passwordError;
    QString m_confirmationError;
};

} // namespace velmora
