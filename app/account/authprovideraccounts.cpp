// AuthProvider's account operations: guest registration, login, e-mail registration, e-mail codes,
// password reset, binding and deletion. Each runs inside the service wrapper and never raises.

#include "account/authprovider.h"
#include "api/apiclient.h"
#include "api/deviceidentity.h"
#include "api/jsonnumbers.h"
#include "api/passworddigest.h"
#include "api/requestsigner.h"
#include "api/servicewrapper.h"
#include "api/signedrequestfields.h"
#include "base/log.h"
#include "core/clock.h"
#include "core/preferences.h"
#include "platform/deviceinformation.h"
#include "platform/protectedstore.h"

#include <QJsonDocument>
#include <QPointer>
#include <stdexcept>

namespace velmora {

namespace {

// "data" for the log, with the values of secret members replaced by "***".
QString maskedData(QJsonObject data, const QStringList &secretKeys)
{
    // The object is a copy, so masking does not reach the reply the caller goes on reading. The
    // presence test keeps insert() from adding a key: a reply without "password" is logged without
    // one, not with a made-up "***".
    for (const QString &key : secretKeys) {
        if (data.contains(key))
            data.insert(key, QStringLiteral("***"));
    }
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
}

// The text form of a member that may be a text or a number; absent for anything else.
std::optional<QString> textForm(const QJsonObject &data, const QString &key)
{
    // Never throws: null, a missing key, a boolean, an array or an object all give an absent
    // value. Use strictText() where a wrong type must fail the operation instead.
    const QJsonValue value = data.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return jsonnumbers::wholeNumberText(value);
    return std::nullopt;
}

// A member that must be a text when present.
std::optional<QString> strictText(const QJsonObject &data, const QString &key)
{
    // Missing and null both count as absent, but a number or another wrong type throws, which the
    // service wrapper around the caller turns into a failed result.
    const QJsonValue value = data.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw std::runtime_error("\"" + key.toStdString() + "\" is not a text");
    return value.toString();
}

} // namespace

// Identity, build number and time are signed together, and autoRegister() must send exactly the
// same values. That is why the identity and the timestamp are handed over with the signature
// instead of being gathered again there.
QCoro::Task<ApiResponse<QJsonObject>> AuthProvider::registerGuest()
{
    const DeviceIdentity identity = co_await getDeviceInfo(*m_accountSettings.deviceInformation);
    // Whole seconds: the integer division drops the milliseconds, so 1700000000999 becomes
    // 1700000000.
    const qint64 timestamp = Clock::now().toMSecsSinceEpoch() / 1000;
    const SignFields fields = guestRegistrationSignFields(identity, m_accountSettings.buildNumber, timestamp);
    const QString sign = RequestSigner(m_accountSettings.signingPrivateKeyPem).sign(fields);
    QCoro::Task<ApiResponse<QJsonObject>> registration = autoRegister(identity, timestamp, sign);
    co_return co_await std::move(registration);
}

QCoro::Task<ApiResponse<QJsonObject>> AuthProvider::autoRegister(DeviceIdentity identity, qint64 timestamp,
                                                                 QString sign)
{
    // The lambda copies the arguments, so they stay available across its waits, and it holds a
    // QPointer because the provider may be destroyed while the request runs.
    auto wrapped = runWrapped(
        ServiceFailures::kAutoRegister,
        [=, this, self = QPointer<AuthProvider>(this)]() -> QCoro::Task<ApiResponse<QJsonObject>> {
            ApiResponse<QJsonObject> result =
                co_await m_apiService.autoRegister(identity, timestamp, sign, m_accountSettings.buildNumber);
            // With the provider gone, the reply is still returned, but no field, store or signal
            // of this object is touched.
            if (!self)
                co_return result;
            logLine(QStringLiteral("=== autoRegister Response ==="));
            logLine(QStringLiteral("success: ") +
                    (result.success ? QStringLiteral("true") : QStringLiteral("false")));
            logLine(QStringLiteral("data: ") +
                    (result.data ? maskedData(*result.data,
                                              {QStringLiteral("password"), QStringLiteral("access_token"),
                                               QStringLiteral("refresh_token")})
                                 : QStringLiteral("null")));
            // A success without data counts as nothing to apply: the login state stays as it was
            // and the caller gets the reply unchanged.
            if (!result.success || !result.data)
                co_return result;

            const QJsonObject data = *result.data;
            m_isAuthenticated = true;
            m_isFirstLaunch = false;
            // The first member with a usable form becomes the account name. With a null "email"
            // and a "userId" of 42, the first attempt is absent and the text of 42 is taken;
            // "userName" is tried only when both fail.
            std::optional<QString> account = textForm(data, QStringLiteral("email"));
            if (!account)
                account = textForm(data, QStringLiteral("userId"));
            if (!account)
                account = textForm(data, QStringLiteral("userName"));
            if (account) {
                // Account and password are replaced as a pair. A missing password becomes empty
                // instead of leaving the previous account's password beside the new name.
                m_savedAccount = *account;
                m_savedPassword = textForm(data, QStringLiteral("password")).value_or(QString());
            }
            m_accessToken = textForm(data, QStringLiteral("access_token"));
            m_refreshToken = textForm(data, QStringLiteral("refresh_token"));
            m_userId = textForm(data, QStringLiteral("userId"));

            // If the reply named no account, the earlier saved pair is still in the fields and is
            // written back unchanged.
            m_preferences.set(Pref::isAuthenticated, true);
            m_preferences.set(Pref::isFirstLaunch, false);
            m_preferences.set(Pref::savedAccount, m_savedAccount);
            co_await m_protectedStore.write(Pref::savedPassword.text(), m_savedPassword);
            // An absent token is stored as an empty text, which replaces a token left from an
            // earlier login.
            co_await m_protectedStore.write(Pref::accessToken.text(), m_accessToken.value_or(QString()));
            co_await m_protectedStore.write(Pref::refreshToken.text(), m_refreshToken.value_or(QString()));
            if (!self)
                co_return result;
            m_preferences.set(Pref::userId, m_userId.value_or(QString()));
            // Remembering is switched on without asking, because the guest's password comes from
            // the reply and the user has never typed it.
            m_preferences.set(Pref::rememberPassword, true);
            m_rememberPassword = true;
            // The client gets the tokens before changed() is emitted, so a request started by a
            // listener already carries them.
            if (m_accessToken)
                m_apiClient.setTokens(*m_accessToken, m_refreshToken.value_or(QString()));
            emit changed();
            co_return result;
        });
    co_return co_await std::move(wrapped);
}

// Applies a successful reply in a fixed order: members are read, fields are set, stores are
// written, credentials are remembered or dropped, and changed() comes last. A reply that reports
// failure changes none of it, so an earlier login and its saved credentials remain.
QCoro::Task<ApiResponse<QJsonObject>> AuthProvider::login(QString account, QString password,
                                                          bool rememberPassword)
{
    auto wrapped = runWrapped(
        ServiceFailures::kLogin,
        [=, this, self = QPointer<AuthProvider>(this)]() -> QCoro::Task<ApiResponse<QJsonObject>> {
            const DeviceIdentity identity = co_await getDeviceInfo(*m_accountSettings.deviceInformation);
            ApiResponse<QJsonObject> result = co_await m_apiService.login(
                account, password, identity.deviceType, identity.deviceModel, identity.userAgent);
            // Also covers the provider having been destroyed during the request; the reply then
            // goes back without being applied.
            if (!self || !result.success || !result.data)
                co_return result;

            // The reply's members were checked by the request before it stored the token.
            const QJsonObject data = *result.data;
            // The two strict reads can throw, so they stand before the first assignment: a token
            // of the wrong type fails the login with the fields untouched.
            const std::optional<QString> accessToken = strictText(data, QStringLiteral("access_token"));
            const std::optional<QString> userId = textForm(data, QStringLiteral("userId"));
            const std::optional<QString> refreshToken = strictText(data, QStringLiteral("refresh_token"));
            m_isAuthenticated = true;
            // A login of one's own ends the first launch: the next start never registers a guest over it.
            m_isFirstLaunch = false;
            // Only a name with an "@" is taken as the e-mail address. For other names the field
            // keeps its value until getUserInfo() replaces it with the one from the backend.
            if (account.contains(QLatin1Char('@')))
                m_userEmail = account;
            m_accessToken = accessToken;
            m_userId = userId;
            m_refreshToken = refreshToken;

            m_preferences.set(Pref::isAuthenticated, true);
            m_preferences.set(Pref::isFirstLaunch, false);
            // Absent values are stored as empty texts here and below, so nothing from an earlier
            // login remains under these keys.
            m_preferences.set(Pref::userEmail, m_userEmail.value_or(QString()));
            co_await m_protectedStore.write(Pref::accessToken.text(), accessToken.value_or(QString()));
            m_preferences.set(Pref::userId, userId.value_or(QString()));
            co_await m_protectedStore.write(Pref::refreshToken.text(), refreshToken.value_or(QString()));
            if (!self)
                co_return result;
            // Kept as a field too, because applyUserInfo() checks it before it replaces the saved
            // account with the e-mail address.
            m_preferences.set(Pref::rememberPassword, rememberPassword);
            m_rememberPassword = rememberPassword;

            if (rememberPassword) {
                m_savedAccount = account;
                m_savedPassword = password;
                m_preferences.set(Pref::savedAccount, account);
                // The password goes to the protected store, while the account name beside it is an
                // ordinary preference.
                co_await m_protectedStore.write(Pref::savedPassword.text(), password);
                logLine(QStringLiteral("=== Login - Saving credentials ==="));
                logLine(QStringLiteral("rememberPassword: true"));
                logLine(QStringLiteral("savedAccount: ") + account);
                logLine(QStringLiteral("savedPassword: ***"));
            } else {
                // Logging in without remembering also forgets credentials saved earlier, including
                // those of a guest registration, both in memory and in the stores.
                m_savedAccount.clear();
                m_savedPassword.clear();
                m_preferences.remove(Pref::savedAccount);
                co_await m_protectedStore.remove(Pref::savedPassword.text());
                logLine(QStringLiteral("=== Login - Clearing credentials ==="));
            }
            // The store operation above is another wait, so the pointer is tested again before the
            // signal.
            if (self)
                emit changed();
            co_return result;
        });
    co_return co_await std::move(wrapped);
}

// Runs two requests in sequence, registration and then login, and stops at the first that fails.
// The caller sees the registration's result only when that step failed; otherwise it gets the
// login's, so a failure can also mean that the account exists but the login did not succeed.
QCoro::Task<ApiResponse<QJsonObject>> AuthProvider::registerAccount(QString account, QString password,
                                                                    QString code)
{
    auto wrapped = runWrapped(
        ServiceFailures::kRegister,
        [=, this, self = QPointer<AuthProvider>(this)]() -> QCoro::Task<ApiResponse<QJsonObject>> {
            const DeviceIdentity identity = co_await getDeviceInfo(*m_accountSettings.deviceInformation);
            const qint64 timestamp = Clock::now().toMSecsSinceEpoch() / 1000;
            // The digest is both signed and sent; the clear password is kept only for the login
            // that follows.
            const QString digest = passwordDigest(password);
            // The fallback identity has no device model: registering it would bind the account to nothing.
            if (!identity.deviceModel)
                throw std::runtime_error("device identity unavailable");
            // The signature covers account, digest, identity, build number and timestamp. The
            // request below must send these same values, so change both calls together. The e-mail
            // code is sent but not signed.
            const SignFields fields =
                registrationSignFields(account, digest, identity, m_accountSettings.buildNumber, timestamp);
            const QString sign = RequestSigner(m_accountSettings.signingPrivateKeyPem).sign(fields);
            ApiResponse<QJsonObject> result = co_await m_apiService.registerAccount(
                account, code, identity, digest, sign, timestamp, m_accountSettings.buildNumber);
            if (!result.success)
                co_return result;
            // The remember flag is left at its default of false, so this login also clears
            // credentials saved before.
            co_return co_await login(account, password);
        });
    co_return co_await std::move(wrapped);
}

QCoro::Task<ApiResponse<QJsonObject>> AuthProvider::sendEmailCode(QString email, QString purpose)
{
    // The lambda returns the service's task directly instead of being a coroutine, since nothing
    // remains to be done here once the reply has arrived.
    auto wrapped = runWrapped(ServiceFailures::kSendEmailCode,
                              [=, this]() { return m_apiService.sendEmailCode(email, purpose); });
    co_return co_await std::move(wrapped);
}

QCoro::Task<ApiResponse<QJsonObject>> AuthProvider::resetPassword(QString email, QString code,
                                                                  QString password)
{
    // Takes the clear password and digests it inside the wrapper, so an exception from the digest
    // also ends as a failed result. Neither the login state nor the remembered password is
    // updated.
    auto wrapped = runWrapped(ServiceFailures::kResetPassword, [=, this]() {
        return m_apiService.resetPassword(email, passwordDigest(password), code);
    });
    co_return co_await std::move(wrapped);
}

// Expects a password that is already digested, unlike resetPassword(); passing clear text would
// send it as it is.
QCoro::Task<ApiResponse<QJsonObject>> AuthProvider::bindAccount(QString code, QString passwordDigestText,
                                                                QString email)
{
    auto wrapped =
        runWrapped(ServiceFailures::kBindAccount,
                   [=, this, self = QPointer<AuthProvider>(this)]() -> QCoro::Task<ApiResponse<QJsonObject>> {
                       ApiResponse<QJsonObject> result =
                           co_await m_apiService.bindAccount(code, passwordDigestText, email);
                       // The refresh brings in the newly bound e-mail address. Its outcome is
                       // ignored: getUserInfo() returns false instead of throwing, so a failed
                       // refresh does not turn a successful binding into a failure.
                       if (self && result.success)
                           co_await getUserInfo();
                       co_return result;
                   });
    co_return co_await std::move(wrapped);
}

QCoro::Task<ApiResponse<QJsonValue>> AuthProvider::disableAccount()
{
    auto wrapped =
        runWrapped(ServiceFailures::kDisableAccount,
                   [=, this, self = QPointer<AuthProvider>(this)]() -> QCoro::Task<ApiResponse<QJsonValue>> {
                       ApiResponse<QJsonValue> result = co_await m_apiService.disableAccount();
                       // A deleted account is signed out in full, subscription address included,
                       // before the result is returned. After a refused deletion the login stays
                       // as it was.
                       if (self && result.success)
                           co_await logout();
                       co_return result;
                   });
    co_return co_await std::move(wrapped);
}

// Sets the pair in memory first and emits changed() only once the password has been written. The
// remember flag is not changed here.
QCoro::Task<> AuthProvider::rememberCredentials(QString account, QString password)
{
    m_savedAccount = account;
    m_savedPassword = password;
    m_preferences.set(Pref::savedAccount, account);
    co_await m_protectedStore.write(Pref::savedPassword.text(), password);
    emit changed();
}

} // namespace velmora
