/*
 * Keeps the login state between runs: it loads the state from the preferences and the protected
 * store, hands saved tokens to the API client, and tears everything down when the login ends. The
 * constructor starts the load and installs forcedLogout() as the client's unauthorized handler;
 * whenLoaded() lets a caller wait for the load to finish. logout() and forcedLogout() share
 * clearLoginFields() and the cached key list, but differ in signal order and in whether the
 * subscription address survives. That address lives in m_storedSubscription, and the signal
 * emitted tells a replaced address from a moved one.
 */
#include "account/authprovider.h"

#include "api/apiclient.h"
#include "api/apidomainpool.h"
#include "base/log.h"
#include "core/preferences.h"
#include "core/qmlsingletons.h"
#include "platform/deviceinformation.h"
#include "platform/protectedstore.h"

#include <QCoroSignal>

namespace velmora {

namespace {

// Both sign-out routes remove these keys. They are the ones _loadAuthState() reads back for a
// signed-in user, so a new cached field must be added here too, or it would outlive the login.
const QStringList kCachedKeys{Pref::cachedUserId.text(), Pref::cachedVipExpireTime.text(),
                              Pref::cachedVipLevel.text(), Pref::cachedUserIdentity.text(),
                              Pref::cachedUserEmail.text()};

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString orNull(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}

// Removes a key from whichever store holds it.
QCoro::Task<> removeKey(Preferences &preferences, ProtectedStore &protectedStore, QString key)
{
    // Preference keys go at once, protected ones only when the store has finished. The key is
    // taken by value because forcedLogout() does not wait, and its loop variable is gone before a
    // suspended removal resumes.
    if (Preferences::isProtectedKey(key))
        co_await protectedStore.remove(key);
    else
        preferences.remove(key);
}

} // namespace

AuthProvider::AuthProvider(Preferences &preferences, ProtectedStore &protectedStore, ApiClient &apiClient,
                           AccountSettings accountSettings, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_protectedStore(protectedStore)
    , m_apiClient(apiClient)
    , m_accountSettings(std::move(accountSettings))
    , m_apiService(apiClient)
{
    // The account operations dereference this pointer without a test, so a null setting is
    // replaced here, before one of them can run.
    if (!m_accountSettings.deviceInformation)
        m_accountSettings.deviceInformation = DeviceInformation::createForPlatform();
    _loadAuthState(); // started, not awaited: readers see the initial values until it notifies
    m_apiClient.setUnauthorizedHandler([this] { forcedLogout(); });
}

AuthProvider::~AuthProvider() = default;

AuthProvider *AuthProvider::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return QmlSingletons::lookUp<AuthProvider>(qmlEngine);
}

QCoro::Task<> AuthProvider::_loadAuthState()
{
    QPointer<AuthProvider> self(this);
    // These two come straight from the preferences, ahead of the first wait; the tokens follow
    // once the protected store has answered.
    m_isAuthenticated = m_preferences.value(Pref::isAuthenticated);
    m_userEmail = m_preferences.get(Pref::userEmail);
    const std::optional<QString> accessToken = co_await m_protectedStore.read(Pref::accessToken.text());
    const std::optional<QString> refreshToken = co_await m_protectedStore.read(Pref::refreshToken.text());
    // The provider may be destroyed while a read is pending; assigning members after that would
    // write to freed memory.
    if (!self)
        co_return;
    m_accessToken = accessToken;
    m_refreshToken = refreshToken;
    // A saved login is never a first launch, whatever an earlier run left in "isFirstLaunch" (a guest
    // registration that failed before the user signed in with an account of their own).
    m_isFirstLaunch = m_preferences.value(Pref::isFirstLaunch) && !m_isAuthenticated;
    // A missing refresh token is passed as an empty text. Without an access token the client is
    // given nothing at all.
    if (m_accessToken)
        m_apiClient.setTokens(*m_accessToken, m_refreshToken.value_or(QString()));

    m_rememberPassword = m_preferences.value(Pref::rememberPassword);
    m_savedAccount = m_preferences.value(Pref::savedAccount);
    const std::optional<QString> savedPassword = co_await m_protectedStore.read(Pref::savedPassword.text());
    if (!self)
        co_return;
    m_savedPassword = savedPassword.value_or(QString());
    // Loaded whether or not a login is saved, because a forced logout leaves the address behind. A
    // saved address is announced here, before changed() and loaded().
    setStoredSubscription(m_preferences.get(Pref::subscriptionUrl));

    if (m_isAuthenticated) {
        m_userId = m_preferences.get(Pref::cachedUserId);
        m_vipExpireTime = m_preferences.get(Pref::cachedVipExpireTime);
        m_vipLevel = m_preferences.get(Pref::cachedVipLevel);
        m_subUrl = m_storedSubscription;
        m_userIdentity = m_preferences.get(Pref::cachedUserIdentity);
        if (const auto cachedEmail = m_preferences.get(Pref::cachedUserEmail))
            m_userEmail = cachedEmail;
        // An absent or empty expiry leaves the remaining time unset, while one that cannot be
        // parsed counts as 0 days and 0 minutes.
        if (m_vipExpireTime && !m_vipExpireTime->isEmpty()) {
            const auto remaining = Membership::computeRemaining(*m_vipExpireTime);
            m_remainingDays = remaining ? remaining->days : 0;
            m_remainingMinutes = remaining ? remaining->minutes : 0;
        }
        logLine(QStringLiteral("=== 从缓存加载用户信息 ==="));
        logLine(QStringLiteral("cached userId: ") + orNull(m_userId));
        logLine(QStringLiteral("cached vipExpireTime: ") + orNull(m_vipExpireTime));
        logLine(QStringLiteral("cached userIdentity: ") + orNull(m_userIdentity));
        logLine(QStringLiteral("cached remainingDays: ") +
                (m_remainingDays ? QString::number(*m_remainingDays) : QStringLiteral("null")));
    }

    logLine(QStringLiteral("=== AuthProvider _loadAuthState ==="));
    logLine(QStringLiteral("isFirstLaunch: ") + boolText(m_isFirstLaunch));
    logLine(QStringLiteral("isAuthenticated: ") + boolText(m_isAuthenticated));
    logLine(QStringLiteral("rememberPassword: ") + boolText(m_rememberPassword));
    logLine(QStringLiteral("savedAccount: ") + m_savedAccount);
    logLine(QStringLiteral("savedPassword: ") +
            (m_savedPassword.isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("***")));
    // The flag must be set before loaded() is emitted: whenLoaded() tests it first, and a caller
    // arriving after the signal would otherwise wait for one that does not come again.
    m_loaded = true;
    emit changed();
    emit loaded();
}

QCoro::Task<> AuthProvider::whenLoaded()
{
    if (!m_loaded)
        co_await qCoro(this, &AuthProvider::loaded);
}

// Emits nothing and leaves the subscription address and the remembered credentials alone, so the
// caller decides about the address and emits changed() itself.
void AuthProvider::clearLoginFields()
{
    m_isAuthenticated = false;
    m_userEmail.reset();
    m_accessToken.reset();
    m_refreshToken.reset();
    m_userId.reset();
    m_vipExpireTime.reset();
    m_vipLevel.reset();
    m_remainingDays.reset();
    m_remainingMinutes.reset();
    m_userIdentity.reset();
}

QCoro::Task<> AuthProvider::logout()
{
    QPointer<AuthProvider> self(this);
    // Fields and client token are cleared before the first wait, so the old login is no longer
    // visible while its keys are still being removed. signedOut() follows only after the removals.
    clearLoginFields();
    m_subUrl.reset();
    m_apiClient.clearToken();

    // The saved account, saved password and remember flag are not in the list, so they are still
    // there for the next login.
    QStringList keys = kCachedKeys;
    keys << Pref::isAuthenticated.text() << Pref::userEmail.text() << Pref::userPhone.text()
         << Pref::accessToken.text() << Pref::refreshToken.text() << Pref::subscriptionUrl.text()
         << Pref::retargetedSubscriptionUrl.text();
    for (const QString &key : std::as_const(keys))
        co_await removeKey(m_preferences, m_protectedStore, key);

    if (!self)
        co_return;
    setStoredSubscription(std::nullopt);
    emit signedOut();
    emit changed();
}

void AuthProvider::setStoredSubscription(std::optional<QString> url)
{
    // An unchanged address emits nothing, so a refresh that brings the same one does not disturb
    // the listeners.
    if (url == m_storedSubscription)
        return;
    m_storedSubscription = std::move(url);
    emit subscriptionChanged(m_storedSubscription);
}

void AuthProvider::retargetSubscription(const QString &domain)
{
    // Error texts here never quote either address: the subscription address is a secret of the user.
    if (!m_storedSubscription || m_storedSubscription->isEmpty())
        return;
    try {
        const std::optional<QString> retargeted =
            ApiDomainPool::retargetedSubscription(*m_storedSubscription, domain);
        if (!retargeted)
            return;
        logLine(QStringLiteral("源切换后更新 subUrl"));
        // Saved under two keys: the first is what the next start loads, the second is what
        // applyUserInfo() prefers over the address in the backend's reply.
        m_preferences.set(Pref::subscriptionUrl, *retargeted);
        m_preferences.set(Pref::retargetedSubscriptionUrl, *retargeted);
        // Assigned directly rather than through setStoredSubscription(), so listeners get
        // subscriptionMoved() and not subscriptionChanged() as well.
        m_storedSubscription = *retargeted;
        emit subscriptionMoved(*retargeted);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("源切换同步 subUrl 失败: ") + QString::fromUtf8(error.what()));
    }
}

void AuthProvider::forcedLogout()
{
    logLine(QStringLiteral("=== 心跳失败，强制退出登录 ==="));
    logLine(QStringLiteral("原因: 登录状态已过期"));
    // Emitted first, so directly connected listeners still find the login fields filled, unlike in
    // logout().
    emit signedOut();
    clearLoginFields(); // the subscription URL stays
    m_apiClient.clearToken();

    QStringList keys{Pref::isAuthenticated.text(), Pref::userEmail.text(), Pref::userPhone.text(),
                     Pref::accessToken.text(), Pref::refreshToken.text()};
    // The subscription address key is left out on purpose, but the retargeted one goes: after the
    // next login the backend's own address applies again.
    keys << kCachedKeys << Pref::retargetedSubscriptionUrl.text();
    for (const QString &key : std::as_const(keys))
        removeKey(m_preferences, m_protectedStore, key); // started, not awaited
    emit changed();
}

} // namespace velmora
