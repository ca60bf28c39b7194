#pragma once
// The sign-in screen's logic: the form state, the two field checks on submit, the remembered
// credentials copied into the fields once, the agreement box kept in the preferences, the sign-in
// request with its busy flag and message bars, and where each link leads. The page draws the
// properties and forwards edits and taps.

#include "screens/screencontroller.h"
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class AppRoot;
class AuthProvider;

class LoginController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString account READ account NOTIFY accountChanged)
    Q_PROPERTY(QString password READ password NOTIFY passwordChanged)
    Q_PROPERTY(QString accountError READ accountError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool passwordHidden READ isPasswordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(
        bool rememberPassword READ rememberPassword WRITE setRememberPassword NOTIFY rememberPasswordChanged)
    Q_PROPERTY(bool agreedToTerms READ agreedToTerms WRITE setAgreedToTerms NOTIFY agreedToTermsChanged)
    Q_PROPERTY(QString defaultPassword READ defaultPassword CONSTANT)
public:
    explicit LoginController(QObject *parent = nullptr);

    QString account() const { return m_account; }
    QString password() const { return m_password; }
    QString accountError() const { return m_accountError; }
    QString passwordError() const { return m_passwordError; }
    bool isBusy() const { return m_busy; }
    bool isPasswordHidden() const { return m_passwordHidden; }
    bool rememberPassword() const { return m_rememberPassword; }
    bool agreedToTerms() const { return m_agreedToTerms; }
    bool credentialsFilled() const { return m_credentialsFilled; }
    QString defaultPassword() const;

    // A person's edits of the two fields. After the first one the remembered credentials are no longer
    // copied in, so typing is never replaced.
    Q_INVOKABLE void editAccount(const QString &text);
    Q_INVOKABLE void editPassword(const QString &text);
    Q_INVOKABLE void togglePasswordHidden();
    void setRememberPassword(bool remember);
    // Also stored as "agreeToTerms" at once.
    void setAgreedToTerms(bool agreed);

    // The sign-in button.
    Q_INVOKABLE void signIn() { runSignIn(); }
    QCoro::Task<> runSignIn();

    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void openForgotPassword();
    Q_INVOKABLE void openRegistration();
    Q_INVOKABLE void openCustomerService();

signals:
    void accountChanged();
    void passwordChanged();
    void errorsChanged();
    void busyChanged();
    void passwordHiddenChanged();
    void rememberPasswordChanged();
    void agreedToTermsChanged();

private:
    // With the root: reads the agreement box's last state and tries the remembered credentials once.
    void rootSet() override;
    void fillSavedCredentials();
    bool validate();
    void setBusy(bool busy);
    AuthProvider *auth() const;

    QString m_account;
    QString m_password; // never trimmed
    QString m_accountError;
    QString m_passwordError;
    bool m_busy = false;
    bool m_passwordHidden = true;
    bool m_rememberPassword = true;
    bool m_credentialsFilled = false;
    bool m_edited = false;
    bool m_agreedToTerms = false;
};

} // namespace velmora
