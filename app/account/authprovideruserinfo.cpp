// AuthProvider's user-information refresh: who the user is, the membership expiry and the subscription
// URL, cached for the next start.

#include "account/authprovider.h"
#include "api/apiexception.h"
#include "api/jsonnumbers.h"
#include "base/log.h"
#include "core/preferences.h"

#include <QJsonDocument>
#include <QPointer>
#include <stdexcept>

namespace velmora {

namespace {

QString orNull(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}

// A member that must be a text when present.
std::optional<QString> textMember(const QJsonObject &data, const char *key)
{
    // Missing and null are both absent, while a wrong type throws. The exception leaves
    // applyUserInfo() and is caught in getUserInfo(), which reports the refresh as failed.
    const QJsonValue value = data.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    return value.toString();
}

// The user ID may also come as a whole number.
std::optional<QString> userIdMember(const QJsonObject &data)
{
    // A userId of 12345 is turned into text, while 1.5 throws instead of being dropped, so a
    // malformed ID rejects the whole reply. Anything that is not a number follows the rule for
    // texts.
    const QJsonValue value = data.value(QLatin1String("userId"));
    if (value.isDouble()) {
        if (const std::optional<QString> text = jsonnumbers::wholeNumberText(value))
            return text;
        throw std::runtime_error("\"userId\" is not a whole number");
    }
    return textMember(data, "userId");
}

} // namespace

// Zero is a known value, unlike the unset state clearLoginFields() leaves: QML reads 0 here and an
// empty value there.
void AuthProvider::setRemainingToZero()
{
    m_remainingDays = 0;
    m_remainingMinutes = 0;
}

// Fetches, then lets applyUserInfo() do the checking and storing. While the provider exists,
// userInfoRefreshed() is emitted on success, refusal and exception alike, so a listener waiting
// for the end of a refresh is not left hanging.
QCoro::Task<bool> AuthProvider::getUserInfo()
{
    QPointer<AuthProvider> self(this);
    try {
        ApiResponse<QJsonObject> response = co_await m_apiService.getUserInfo();
        if (!self)
            co_return false;
        // False here means the backend answered without success or without data; that is an
        // ordinary return, not an exception, and changed() has already been emitted for it.
        const bool applied = co_await applyUserInfo(std::move(response));
        if (self)
            emit userInfoRefreshed(applied);
        co_return applied;
    } catch (const ApiException &error) {
        logLine(QStringLiteral("获取用户信息失败: ") + error.message());
    } catch (const std::exception &error) {
        logLine(QStringLiteral("获取用户信息异常: ") + QString::fromUtf8(error.what()));
    }
    // A refresh that failed says nothing about the membership: the last known remaining time (cached
    // or from the last refresh) stays, so a network fault never reads as an expired membership.
    if (self) {
        emit changed();
        emit userInfoRefreshed(false);
    }
    co_return false;
}

QCoro::Task<bool> AuthProvider::applyUserInfo(ApiResponse<QJsonObject> response)
{
    logLine(QStringLiteral("=== getUserInfo Response ==="));
    logLine(QStringLiteral("success: ") +
            (response.success ? QStringLiteral("true") : QStringLiteral("false")));
    QString dataText = QStringLiteral("null");
    if (response.data) {
        // Masking works on a copy, because the real address in the response is still needed
        // further down.
        QJsonObject masked = *response.data;
        if (masked.contains(QLatin1String("subUrl")))
            masked.insert(QStringLiteral("subUrl"), QStringLiteral("***"));
        dataText = QString::fromUtf8(QJsonDocument(masked).toJson(QJsonDocument::Compact));
    }
    logLine(QStringLiteral("data: ") + dataText);
    if (!response.success || !response.data) {
        logLine(QStringLiteral("getUserInfo失败或data为null"));
        emit changed();
        co_return false;
    }

    // Every member is checked before any field changes, so a bad reply leaves the fields as they were.
    const QJsonObject &data = *response.data;
    // The order matters: these reads may throw, and nothing may be assigned until the last has
    // passed. A new member belongs in this block first and among the assignments second.
    const std::optional<QString> userId = userIdMember(data);
    const std::optional<QString> expiredAt = textMember(data, "expiredAt");
    const std::optional<QString> vipLevel = textMember(data, "vip_level");
    const std::optional<QString> subUrl = textMember(data, "subUrl");
    const std::optional<QString> email = textMember(data, "email");
    const std::optional<QString> identity = textMember(data, "userIdentity");
    const std::optional<QString> invite = textMember(data, "invite");
    const std::optional<QString> wwwUrl = textMember(data, "wwwUrl");
    m_userId = userId;
    m_vipExpireTime = expiredAt;
    m_vipLevel = vipLevel;
    // A reply without an e-mail address clears the field, even if login() had filled it from the
    // account name.
    m_userEmail = email;
    m_userIdentity = identity;
    m_invite = invite;
    m_wwwUrl = wwwUrl;

    // Keeps the remembered name in step with the backend. A guest saved under the ID 42 who later
    // binds an e-mail address is saved under that address from the next refresh on; the saved
    // password is left alone.
    if (m_userEmail && !m_userEmail->isEmpty() && m_rememberPassword) {
        m_savedAccount = *m_userEmail;
        m_preferences.set(Pref::savedAccount, m_savedAccount);
    }
    logLine(QStringLiteral("vipExpireTime: ") + orNull(m_vipExpireTime));
    logLine(QStringLiteral("vipLevel: ") + orNull(m_vipLevel));
    logLine(QStringLiteral("userIdentity: ") + orNull(m_userIdentity));
    logLine(QStringLiteral("subUrl: ") + (subUrl ? QStringLiteral("***") : QStringLiteral("null")));
    logLine(QStringLiteral("userEmail: ") + orNull(m_userEmail));

    std::optional<QString> subscription = subUrl;
    // A reply with no address, or an empty one, skips this block, so the saved address stays in
    // use.
    if (subscription && !subscription->isEmpty()) {
        // A manual source switch re-targets the URL for as long as this login lasts.
        const std::optional<QString> retargeted = m_preferences.get(Pref::retargetedSubscriptionUrl);
        // The address saved by retargetSubscription() replaces the one just received, otherwise
        // each refresh would undo the switch. Both sign-out routes remove that key, which ends the
        // override.
        if (retargeted && !retargeted->isEmpty())
            subscription = retargeted;
        m_preferences.set(Pref::subscriptionUrl, *subscription);
        // Emits subscriptionChanged() only if the address differs from the stored one.
        setStoredSubscription(subscription);
    }
    // Follows the reply even when it is absent, so this field can be empty while
    // m_storedSubscription still holds an address.
    m_subUrl = subscription;

    // Here the backend has answered, so a missing, empty or unreadable expiry means no time left.
    // This differs from a failed refresh, which keeps the last known values.
    if (!m_vipExpireTime || m_vipExpireTime->isEmpty()) {
        logLine(QStringLiteral("vipExpireTime为空，设置remainingDays为0"));
        setRemainingToZero();
    } else if (const auto remaining = Membership::computeRemaining(*m_vipExpireTime, true)) {
        m_remainingDays = remaining->days;
        m_remainingMinutes = remaining->minutes;
    } else {
        logLine(QStringLiteral("解析过期时间失败: ") +
                QStringLiteral("unrecognised expiry \"%1\"").arg(*m_vipExpireTime));
        setRemainingToZero();
    }

    // The pairs hold references to the keys and to the fields assigned above, so the table must
    // stay after those assignments.
    const std::pair<const PreferenceKey<QString> &, const std::optional<QString> &> cache[] = {
        {Pref::cachedUserId, m_userId},
        {Pref::cachedVipExpireTime, m_vipExpireTime},
        {Pref::cachedVipLevel, m_vipLevel},
        {Pref::cachedUserIdentity, m_userIdentity},
        {Pref::cachedUserEmail, m_userEmail}};
    for (const auto &[key, value] : cache) {
        // Only present values are written. An empty text counts as present and replaces the cached
        // one.
        if (value)
            m_preferences.set(key, *value);
    }
    logLine(QStringLiteral("=== 用户信息已缓存到本地 ==="));
    emit changed();
    co_return true;
}

} // namespace velmora
