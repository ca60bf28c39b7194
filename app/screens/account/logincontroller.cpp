/*
 * Holds the sign-in form, checks it and carries out the login. rootSet() restores the agreement
 * box and makes the first try at filling in remembered credentials; fillSavedCredentials() then
 * runs on each change of the AuthProvider but does nothing once it has copied them or the person
 * has typed. runSignIn() passes the busy flag, the field checks and the agreement before it waits
 * for the answer, then either shows the failure or leaves for the home screen.
 */
#include "screens/account/logincontroller.h"

#include "account/authprovider.h"
#include "base/log.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "root/approot.h"
#include "screens/account/loginform.h"
#include "screens/account/loginpages.h"
#include "ui/messagebar.h"

#include <QPointer>

namespace velmora {

namespace {
constexpr double kMessageSeconds = 4;
} // namespace

LoginController::LoginController(QObject *parent)
    : ScreenController(parent)
{}

void LoginController::rootSet()
{
    // Set without setAgreedToTerms(), which would write the value just read back to the store.
    if (root()->preferences().value(Pref::agreeToTerms)) {
        m_agreedToTerms = true;
        emit agreedToTermsChanged();
    }
    // Remembered credentials may arrive after the page is first drawn (the saved state is still
    // loading): every notification of the holder tries again until they have been copied once.
    connect(auth(), &AuthProvider::changed, this, &LoginController::fillSavedCredentials);
    // The first try is made at once, as a holder that is already loaded need not signal again.
    fillSavedCredentials();
}

AuthProvider *LoginController::auth() const
{
    return root()->authProvider();
}

QString LoginController::defaultPassword() const
{
    return root() ? root()->settings().defaultPassword : QString();
}

void LoginController::fillSavedCredentials()
{
    // The connection made in rootSet() is not removed, so this guard is what keeps a later
    // notification from overwriting the fields.
    if (m_credentialsFilled || m_edited)
        return;
    const AuthProvider *holder = auth();
    logLine(QStringLiteral("=== LoginScreen _loadSavedCredentials ==="));
    logLine(QStringLiteral("rememberPassword: ") +
            (holder->rememberPassword() ? QStringLiteral("true") : QStringLiteral("false")));
    logLine(QStringLiteral("savedAccount: ") + holder->savedAccount());
    logLine(QStringLiteral("savedPassword: ") +
            (holder->savedPassword().isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("***")));
    if (!holder->rememberPassword() || holder->savedAccount().isEmpty()) {
        logLine(
            QStringLiteral("rememberPassword is false or savedAccount is empty, not loading credentials"));
        // m_credentialsFilled stays false on this path, so the next notification tries again.
        return;
    }
    m_account = holder->savedAccount();
    m_password = holder->savedPassword();
    m_credentialsFilled = true;
    emit accountChanged();
    emit passwordChanged();
    setRememberPassword(true);
    logLine(QStringLiteral("Credentials loaded into text fields"));
}

void LoginController::editAccount(const QString &text)
{
    // Set before the comparison, so an edit that ends in the same text still counts as typing.
    m_edited = true;
    if (text == m_account)
        return;
    m_account = text;
    emit accountChanged();
}

void LoginController::editPassword(const QString &text)
{
    m_edited = true;
    if (text == m_password)
        return;
    m_password = text;
    emit passwordChanged();
}

void LoginController::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    emit passwordHiddenChanged();
}

void LoginController::setRememberPassword(bool remember)
{
    if (remember == m_rememberPassword)
        return;
    m_rememberPassword = remember;
    emit rememberPasswordChanged();
}

void LoginController::setAgreedToTerms(bool agreed)
{
    // Only the signal depends on a change; the preference is written on each call, as long as
    // there is a root.
    if (agreed != m_agreedToTerms) {
        m_agreedToTerms = agreed;
        emit agreedToTermsChanged();
    }
    // The store writes before it returns; nothing here waits on the outcome.
    if (root())
        root()->preferences().set(Pref::agreeToTerms, agreed);
}

void LoginController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

bool LoginController::validate()
{
    // Both checks run before the result is formed, so an empty form shows both messages at once
    // and a passing field loses its old one.
    m_accountError = LoginForm::accountError(m_account);
    m_passwordError = LoginForm::passwordError(m_password);
    emit errorsChanged();
    return m_accountError.isEmpty() && m_passwordError.isEmpty();
}

QCoro::Task<> LoginController::runSignIn()
{
    // The busy test comes first, so a second tap during a request neither sends again nor touches
    // the error texts.
    if (m_busy || !root() || !validate())
        co_return;
    if (!m_agreedToTerms) {
        bar()->show(QStringLiteral("请先阅读并同意服务条款和隐私政策"), MessageBar::Tone::Danger,
                    kMessageSeconds);
        co_return;
    }

    const Shown self = stillShown();
    AppRoot *root = this->root();
    setBusy(true);
    // The account loses its outer blanks, but the password goes out exactly as typed, the same
    // text whose length was checked.
    auto login = auth()->login(m_account.trimmed(), m_password, m_rememberPassword);
    const ApiResponse<QJsonObject> result = co_await std::move(login);
    if (!self)
        co_return; // the page went away: the result is dropped
    // Cleared before the outcome is handled, so the form can be submitted again after a refusal.
    setBusy(false);

    if (!result.success) {
        root->messageBar()->showFailure(UserOperation::Login, Failure::refused(result.message),
                                        MessageBar::Tone::Danger, kMessageSeconds);
        co_return;
    }
    // The sign-in page leaves the history. When a page was opened over it meanwhile, the whole history
    // goes, so that going back never returns to it.
    Navigator *navigator = root->navigator();
    if (navigator->current() == Navigator::Screen::LoginScreen)
        navigator->replace(Navigator::Screen::AccelerateHomeScreen);
    else
        navigator->resetTo(Navigator::Screen::AccelerateHomeScreen);
}

void LoginController::openTerms()
{
    navigator()->push(Navigator::Screen::WebPageScreen, LoginPages::terms(root()->settings()));
}

void LoginController::openPrivacyPolicy()
{
    navigator()->push(Navigator::Screen::WebPageScreen, LoginPages::privacyPolicy(root()->settings()));
}

void LoginController::openForgotPassword()
{
    navigator()->push(Navigator::Screen::ResetPasswordScreen);
}

void LoginController::openRegistration()
{
    navigator()->push(Navigator::Screen::RegisterScreen);
}

void LoginController::openCustomerService()
{
    navigator()->push(Navigator::Screen::WebPageScreen, LoginPages::customerService(PackageInfo::read()));
}

} // namespace velmora
