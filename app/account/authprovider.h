#pragma once
// The one observable holder of the signed-in user: login state, tokens, remembered credentials and the
// membership data as last fetched. QML reads its properties; it emits changed() after every change.

#include "account/membership.h"
#include "api/apiresponse.h"
#include "api/apiservice.h"

#include <QJsonObject>
#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace velmora {

class ApiClient;
class DeviceInformation;
class Preferences;
class ProtectedStore;

// What the account operations need beyond the stores and the transport.
struct AccountSettings
{
    QString signingPrivateKeyPem;                         // signs guest and e-mail registrations
    std::optional<QString> buildNumber;                   // sent as "version"
    std::shared_ptr<DeviceInformation> deviceInformation; // null: the platform's
};

class AuthProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY changed)
    Q_PROPERTY(bool isFirstLaunch READ isFirstLaunch NOTIFY changed)
    Q_PROPERTY(bool rememberPassword READ rememberPassword NOTIFY changed)
    Q_PROPERTY(QString savedAccount READ savedAccount NOTIFY changed)
    Q_PROPERTY(QString savedPassword READ savedPassword NOTIFY changed)
    Q_PROPERTY(QVariant userEmail READ userEmailValue NOTIFY changed)
    Q_PROPERTY(QVariant userId READ userIdValue NOTIFY changed)
    Q_PROPERTY(QVariant vipExpireTime READ vipExpireTimeValue NOTIFY changed)
    Q_PROPERTY(QVariant vipLevel READ vipLevelValue NOTIFY changed)
    Q_PROPERTY(QVariant userIdentity READ userIdentityValue NOTIFY changed)
    Q_PROPERTY(QVariant invite READ inviteValue NOTIFY changed)
    Q_PROPERTY(QVariant wwwUrl READ wwwUrlValue NOTIFY changed)
    Q_PROPERTY(QVariant remainingDays READ remainingDaysValue NOTIFY changed)
    Q_PROPERTY(QVariant remainingMinutes READ remainingMinutesValue NOTIFY changed)
    Q_PROPERTY(bool isExpired READ isExpired NOTIFY changed)
public:
    // Stops the tunnel core during logout; installed by the tunnel once it exists.

    AuthProvider(Preferences &preferences, ProtectedStore &protectedStore, ApiClient &apiClient,
                 AccountSettings accountSettings = {}, QObject *parent = nullptr);
    ~AuthProvider() override;
    static AuthProvider *create(QQmlEngine *qmlEngine, QJSEngine *);

    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isFirstLaunch() const { return m_isFirstLaunch; }
    bool rememberPassword() const { return m_rememberPassword; }
    QString savedAccount() const { return m_savedAccount; }
    QString savedPassword() const { return m_savedPassword; }
    std::optional<QString> userEmail() const { return m_userEmail; }
    std::optional<QString> accessToken() const { return m_accessToken; }
    std::optional<QString> refreshToken() const { return m_refreshToken; }
    std::optional<QString> userId() const { return m_userId; }
    std::optional<QString> vipExpireTime() const { return m_vipExpireTime; }
    std::optional<QString> vipLevel() const { return m_vipLevel; }
    std::optional<QString> subUrl() const { return m_subUrl; }
    // The saved subscription address, which the tunnel fetches: a refresh without one keeps it, only
    // a sign-out removes it.
    std::optional<QString> storedSubscription() const { return m_storedSubscription; }
    std::optional<QString> userIdentity() const { return m_userIdentity; }
    std::optional<QString> invite() const { return m_invite; }
    std::optional<QString> wwwUrl() const { return m_wwwUrl; }
    std::optional<qint64> remainingDays() const { return m_remainingDays; }
    std::optional<qint64> remainingMinutes() const { return m_remainingMinutes; }
    bool isExpired() const { return Membership::isExpired(m_remainingMinutes); }

    // Resumes once the saved login state has been loaded (at once if it already has).
    QCoro::Task<> whenLoaded();
    bool isLoaded() const { return m_loaded; }

    // Signs out: clears the login and removes its keys; `signedOut` tells the tunnel. Never fails.
    QCoro::Task<> logout();
    // Run when the backend declares the login invalid (the subscription address stays).
    void forcedLogout();
    // After a manual switch of the API domain: the subscription address moves onto `domain` (its
    // scheme, host and port), is saved, and replaces the backend's at every later refresh of this
    // login. Nothing happens when it is there already or there is none.
    void retargetSubscription(const QString &domain);

    // Account operations. None raises: failures come back as results with the message to show.
    // Guest registration on a first launch: gathers the device identity, signs and registers.
    QCoro::Task<ApiResponse<QJsonObject>> registerGuest();
    QCoro::Task<ApiResponse<QJsonObject>> autoRegister(DeviceIdentity identity, qint64 timestamp,
                                                       QString sign);
    QCoro::Task<ApiResponse<QJsonObject>> login(QString account, QString password,
                                                bool rememberPassword = false);
    // E-mail registration followed by a login (not remembering); the login's result is returned.
    QCoro::Task<ApiResponse<QJsonObject>> registerAccount(QString account, QString password, QString code);
    QCoro::Task<ApiResponse<QJsonObject>> sendEmailCode(QString email, QString purpose);
    QCoro::Task<ApiResponse<QJsonObject>> resetPassword(QString email, QString code, QString password);
    QCoro::Task<ApiResponse<QJsonObject>> bindAccount(QString code, QString passwordDigest, QString email);
    QCoro::Task<ApiResponse<QJsonValue>> disableAccount();
    // Fetches the user information; true when it was received and applied. Never raises. A failed
    // refresh keeps the last known remaining time: only an answer from the backend can expire it.
    QCoro::Task<bool> getUserInfo();

    // The binding dialog remembers the new credentials it bound.
    QCoro::Task<> rememberCredentials(QString account, QString password);

signals:
    void changed();
    void loaded();
    // The login ended: by `logout`, or by the backend (at the start of the forced logout). Everything
    // that belongs to it, the tunnel above all, goes with it.
    void signedOut();
    // The saved subscription address changed (absent: none): a refresh brought another, or the login
    // ended. The tunnel uses it from its next start on.
    void subscriptionChanged(const std::optional<QString> &url);
    // A domain switch moved the saved subscription address: the tunnel's node list follows at once.
    void subscriptionMoved(const QString &url);
    // A refresh of the user information ended; `answered` when the backend's answer was applied.
    void userInfoRefreshed(bool answered);

private:
    QCoro::Task<> _loadAuthState();
    void clearLoginFields();
    void setStoredSubscription(std::optional<QString> url);
    QCoro::Task<bool> applyUserInfo(ApiResponse<QJsonObject> response);
    void setRemainingToZero();

    static QVariant optionalValue(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
    static QVariant optionalValue(const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); }
    QVariant userEmailValue() const { return optionalValue(m_userEmail); }
    QVariant userIdValue() const { return optionalValue(m_userId); }
    QVariant vipExpireTimeValue() const { return optionalValue(m_vipExpireTime); }
    QVariant vipLevelValue() const { return optionalValue(m_vipLevel); }
    QVariant userIdentityValue() const { return optionalValue(m_userIdentity); }
    QVariant inviteValue() const { return optionalValue(m_invite); }
    QVariant wwwUrlValue() const { return optionalValue(m_wwwUrl); }
    QVariant remainingDaysValue() const { return optionalValue(m_remainingDays); }
    QVariant remainingMinutesValue() const { return optionalValue(m_remainingMinutes); }

    Preferences &m_preferences;
    ProtectedStore &m_protectedStore;
    ApiClient &m_apiClient;
    AccountSettings m_accountSettings;
    ApiService m_apiService;

    bool m_isAuthenticated = false;
    std::optional<QString> m_userEmail;
    QString m_savedAccount;
    QString m_savedPassword; // clear text in memory only
    bool m_rememberPassword = false;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    bool m_isFirstLaunch = true;
    std::optional<QString> m_userId;
    std::optional<QString> m_vipExpireTime;
    std::optional<QString> m_vipLevel;
    std::optional<QString> m_subUrl;
    std::optional<QString> m_storedSubscription;
    std::optional<qint64> m_remainingDays;
    std::optional<qint64> m_remainingMinutes;
    std::optional<QString> m_userIdentity;
    std::optional<QString> m_invite;
    std::optional<QString> m_wwwUrl;

    bool m_loaded = false;
};

} // namespace velmora
