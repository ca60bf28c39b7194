// The account, user-information, heartbeat, version, plan and payment-method endpoints.
#include "api/apiservice.h"

#include "api/passworddigest.h"
#include "api/servicewrapper.h"
#include "api/signedrequestfields.h"
#include "api/wirevalues.h"

#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

namespace velmora {

namespace {

// Converts to UTF-8. The builders below call this in the backend's member order, so keep that
// order when adding a member.
void put(RequestBody &body, const char *key, const QString &value)
{
    body[key] = value.toStdString();
}

// Only an absent value leaves the key out; a present but empty text is still sent as "".
void putIfPresent(RequestBody &body, const char *key, const std::optional<QString> &value)
{
    if (value)
        put(body, key, *value);
}

// Decides what putSigned() does with a field that has no value: Required writes the empty text,
// Optional skips the key.
enum class Member
{
    Required,
    Optional,
};

// The key serves twice, as the lookup name in the signed fields and as the name written to the
// body. It must match the name the sign-field functions use: a misspelt Required key would go out
// as the empty text without any error.
struct BodyMember
{
    const char *key;
    Member member;
};

// The signed members of each signed body in the backend's order. "/vRegister" puts its unsigned
// "code" between the two halves.
constexpr BodyMember kGuestRegistrationMembers[] = {
    {"deviceId", Member::Required},  {"deviceType", Member::Required},  {"oaid", Member::Optional},
    {"idfa", Member::Optional},      {"deviceModel", Member::Optional}, {"channelCode", Member::Required},
    {"userAgent", Member::Optional}, {"version", Member::Required},     {"timestamp", Member::Required},
};
constexpr BodyMember kRegistrationMembersBeforeCode[] = {
    {"userName", Member::Required},
    {"password", Member::Required},
    {"timestamp", Member::Required},
};
// Holds the guest table's members except "timestamp", which sits in the first half here, and in a
// different order, so the two tables cannot be merged.
constexpr BodyMember kRegistrationMembersAfterCode[] = {
    {"deviceType", Member::Required},  {"deviceModel", Member::Optional}, {"userAgent", Member::Optional},
    {"deviceId", Member::Required},    {"oaid", Member::Optional},        {"idfa", Member::Optional},
    {"channelCode", Member::Required}, {"version", Member::Required},
};

// Copies signed fields into the body in the given order: texts as strings, integers as numbers.
// An absent optional member is left out; an absent required one goes as the empty text, never null.
void putSigned(RequestBody &body, const SignFields &fields, std::span<const BodyMember> members)
{
    // The table drives the loop, not the map, so a signed field missing from the table is never
    // sent. A newly signed field therefore needs an entry here too.
    for (const BodyMember &member : members) {
        const auto found = fields.find(QString::fromLatin1(member.key));
        // Two kinds of absence are treated alike: the key is not in the map, or it is there
        // without a value.
        if (found == fields.end() || !found->second) {
            if (member.member == Member::Required)
                body[member.key] = std::string();
            continue;
        }
        // The value keeps its kind: an integer 5 is written as 5, the text "5" as "5".
        std::visit(
            [&body, key = member.key](const auto &value) {
                // value is a const reference, so its type must be decayed before the comparison;
                // otherwise the QString branch would never be chosen.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                    body[key] = value.toStdString();
                else
                    body[key] = value;
            },
            *found->second);
    }
}

// The sign-in reply's "data": every member it stores checked before anything is stored, so a reply
// the account holder would reject never leaves its token in the client. "access_token" and
// "refresh_token" are texts, "userId" a text or a number (as in the other replies), each may be absent.
QJsonObject loginPayload(const QJsonValue &value)
{
    const QJsonObject data = objectPayload(value);
    // An "access_token" of 5 raises here, while null or a missing member passes; login() then
    // decides whether there is a token to store.
    for (const char *key : {"access_token", "refresh_token"}) {
        const QJsonValue member = data.value(QLatin1String(key));
        if (!member.isUndefined() && !member.isNull() && !member.isString())
            throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    }
    // Both 42 and "42" pass; true, an array or an object raises.
    const QJsonValue userId = data.value(QLatin1String("userId"));
    if (!userId.isUndefined() && !userId.isNull() && !userId.isString() && !userId.isDouble())
        throw std::runtime_error("\"userId\" is neither a text nor a number");
    return data;
}

RequestBody platformBody()
{
    RequestBody body = RequestBody::object();
    put(body, "platformType", wire::kPlatformType);
    return body;
}

} // namespace

// The fields are rebuilt from the arguments, so these must be the very values the caller signed; a
// fresh timestamp, for instance, would no longer match `sign`. The arguments are read into the
// body before the task is returned.
QCoro::Task<ApiResponse<QJsonObject>> ApiService::autoRegister(const DeviceIdentity &identity,
                                                               qint64 timestamp, const QString &sign,
                                                               const std::optional<QString> &buildNumber)
{
    const SignFields fields = guestRegistrationSignFields(identity, buildNumber, timestamp);
    RequestBody body = RequestBody::object();
    putSigned(body, fields, kGuestRegistrationMembers);
    put(body, "sign", sign);
    return m_client.post<QJsonObject>(QStringLiteral("/getTempAccount"), objectPayload, std::move(body));
}

// A coroutine that suspends during the request, hence parameters by value: the copies live in its
// frame and do not depend on the caller's strings.
QCoro::Task<ApiResponse<QJsonObject>> ApiService::login(QString account, QString password,
                                                        std::optional<QString> deviceType,
                                                        std::optional<QString> deviceModel,
                                                        std::optional<QString> userAgent)
{
    // Only the client is used after the request, so this object may go away meanwhile.
    ApiClient &client = m_client;
    RequestBody body = RequestBody::object();
    put(body, "userName", account);
    put(body, "password", passwordDigest(password));
    put(body, "deviceType", deviceType.value_or(QString()));
    putIfPresent(body, "deviceModel", deviceModel);
    putIfPresent(body, "userAgent", userAgent);

    // Passing loginPayload instead of objectPayload puts the type checks inside the request, ahead
    // of setTokens() below.
    auto posting = client.post<QJsonObject>(QStringLiteral("/login"), loginPayload, std::move(body));
    ApiResponse<QJsonObject> response = co_await std::move(posting);
    // A successful reply without data or without a text token stores nothing, yet is still
    // returned as successful.
    if (response.success && response.data) {
        // toString() gives an empty text for a non-text value, so a reply with "access_token" "a"
        // and no "refresh_token" calls setTokens("a", "").
        const QJsonValue accessToken = response.data->value(QLatin1String("access_token"));
        if (accessToken.isString())
            client.setTokens(accessToken.toString(),
                             response.data->value(QLatin1String("refresh_token")).toString());
    }
    co_return response;
}

// The passwordDigest parameter hides the function of that name used in login(): it already is the
// digest and must not be digested again.
QCoro::Task<ApiResponse<QJsonObject>> ApiService::registerAccount(const QString &account, const QString &code,
                                                                  const DeviceIdentity &identity,
                                                                  const QString &passwordDigest,
                                                                  const QString &sign, qint64 timestamp,
                                                                  const std::optional<QString> &buildNumber)
{
    const SignFields fields =
        registrationSignFields(account, passwordDigest, identity, buildNumber, timestamp);
    RequestBody body = RequestBody::object();
    // The order of these calls places "code" between the signed halves and "sign" last; both are
    // added outside the signed fields.
    putSigned(body, fields, kRegistrationMembersBeforeCode);
    put(body, "code", code);
    putSigned(body, fields, kRegistrationMembersAfterCode);
    put(body, "sign", sign);
    return m_client.post<QJsonObject>(QStringLiteral("/vRegister"), objectPayload, std::move(body));
}

QCoro::Task<ApiResponse<QJsonObject>> ApiService::sendEmailCode(const QString &email, const QString &purpose)
{
    RequestBody body = RequestBody::object();
    put(body, "type", purpose);
    put(body, "email", email);
    return m_client.post<QJsonObject>(QStringLiteral("/emailCode"), objectPayload, std::move(body));
}

QCoro::Task<ApiResponse<QJsonObject>>
ApiService::resetPassword(const QString &account, const QString &passwordDigest, const QString &code)
{
    RequestBody body = RequestBody::object();
    put(body, "userName", account);
    put(body, "password", passwordDigest);
    put(body, "code", code);
    return m_client.post<QJsonObject>(QStringLiteral("/resetPwd"), objectPayload, std::move(body));
}

// Takes the code first and the account last, whereas resetPassword() starts with the account. All
// three are QString, so swapped arguments would still compile.
QCoro::Task<ApiResponse<QJsonObject>>
ApiService::bindAccount(const QString &code, const QString &passwordDigest, const QString &account)
{
    RequestBody body = RequestBody::object();
    put(body, "userName", account);
    put(body, "password", passwordDigest);
    put(body, "code", code);
    return m_client.post<QJsonObject>(QStringLiteral("/bindAcc"), objectPayload, std::move(body));
}

QCoro::Task<ApiResponse<QJsonValue>> ApiService::disableAccount()
{
    return m_client.get<QJsonValue>(QStringLiteral("/disableAccount"));
}

QCoro::Task<ApiResponse<QJsonObject>> ApiService::getUserInfo()
{
    return m_client.post<QJsonObject>(QStringLiteral("/getUserInfo"), objectPayload);
}

// An empty node id counts as absent: "" leaves "nodeId" out, "7" sends it. "versionCode" is sent
// in either case.
QCoro::Task<ApiResponse<QJsonObject>> ApiService::heartbeat(const std::optional<QString> &buildNumber,
                                                            const std::optional<QString> &nodeId)
{
    RequestBody body = RequestBody::object();
    put(body, "versionCode", wire::buildNumberText(buildNumber));
    if (nodeId && !nodeId->isEmpty())
        put(body, "nodeId", *nodeId);
    return m_client.post<QJsonObject>(QStringLiteral("/heartbeat"), objectPayload, std::move(body));
}

QCoro::Task<ApiResponse<QJsonObject>> ApiService::checkVersion(std::optional<QString> buildNumber)
{
    RequestBody body = RequestBody::object();
    put(body, "versionCode", wire::buildNumberText(buildNumber));
    put(body, "channelCode", wire::kChannelCode);
    put(body, "platformType", wire::kPlatformType);
    // The request is handed over as a callable rather than a started task. The lambda captures the
    // client, not this, so it does not depend on the service staying alive. It is mutable because
    // it moves its body out, which makes it good for one run only.
    auto wrapped =
        runWrapped(ServiceFailures::kCheckVersion, [&client = m_client, body = std::move(body)]() mutable {
            return client.post<QJsonObject>(QStringLiteral("/version"), objectPayload, std::move(body));
        });
    co_return co_await std::move(wrapped);
}

QCoro::Task<ApiResponse<QJsonArray>> ApiService::getGoods()
{
    // Here the body is built inside the lambda, so nothing but the client reference has to be
    // captured.
    auto wrapped = runWrapped(ServiceFailures::kGetGoods, [&client = m_client] {
        return client.post<QJsonArray>(QStringLiteral("/goods/list"), arrayPayload, platformBody());
    });
    co_return co_await std::move(wrapped);
}

QCoro::Task<ApiResponse<QJsonArray>> ApiService::getPayMethods()
{
    auto wrapped = runWrapped(ServiceFailures::kGetPayMethods, [&client = m_client] {
        return client.post<QJsonArray>(QStringLiteral("/pay/list"), arrayPayload);
    });
    co_return co_await std::move(wrapped);
}

} // namespace velmora
