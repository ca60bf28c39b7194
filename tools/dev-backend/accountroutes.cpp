/*
 * Answers the account requests of the development backend over HTTP. Each handler reads its fields
 * through a RequestBody or finds the signed-in account first, turns bad input away with an
 * envelope failure, and only then touches the AccountStore held by the shared BackendContext.
 * Guest and e-mail registration also need a valid signature, while binding, deletion, user
 * information and heartbeat need a signed-in account. E-mail codes tie requests together: one
 * issued for a purpose and address is later used up by registration, reset or binding. The
 * handlers change accounts through pointers into the store, so their assignments take effect at
 * once.
 */
#include "accountroutes.h"

#include "backendcontext.h"
#include "console.h"
#include "envelope.h"
#include "requestbody.h"
#include "signingtext.h"

#include <QJsonObject>
#include <QRegularExpression>

using Method = QHttpServerRequest::Method;

namespace {

// Clients send a digest in the password field, never checked against a plain password here. Only
// lowercase hex passes, because login compares digests as exact text.
bool isPasswordDigest(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

bool isEmailAddress(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return address.match(text).hasMatch();
}

QHttpServerResponse badPasswordFormat()
{
    return envelope::failure(envelope::BadRequest, QStringLiteral("密码格式错误"));
}

// Checks the "sign" member against the signing text of the other members, `unsignedKeys` left out.
bool signatureValid(const BackendContext &context, const RequestBody &body, const QStringList &unsignedKeys)
{
    // The signature cannot cover itself, so "sign" is always left out, together with whatever the
    // caller names.
    const auto text = signingText(body.object(), unsignedKeys + QStringList{QStringLiteral("sign")});
    // Without a signing text the check fails before the verifier is asked.
    return text && context.verifier().verify(*text, body.object().value(QStringLiteral("sign")).toString());
}

QHttpServerResponse badSignature()
{
    return envelope::failure(envelope::Forbidden, QStringLiteral("签名校验失败"));
}

// Puts the user ID in as a number; login replaces it with text afterwards.
QJsonObject tokenData(const AccountStore::Tokens &tokens, const Account &account)
{
    return {{QStringLiteral("access_token"), tokens.accessToken},
            {QStringLiteral("refresh_token"), tokens.refreshToken},
            {QStringLiteral("userId"), account.userId}};
}

QHttpServerResponse tempAccount(BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString deviceId = body.text(QStringLiteral("deviceId"));
    // The results of these reads are dropped on purpose: the calls make the body check the fields,
    // and the single ok() test below reports a problem with any of them.
    body.text(QStringLiteral("deviceType"));
    body.text(QStringLiteral("channelCode"));
    body.text(QStringLiteral("version"));
    body.digits(QStringLiteral("timestamp"));
    body.text(QStringLiteral("sign"));
    for (const char *optional : {"oaid", "idfa", "deviceModel", "userAgent"})
        body.optionalText(QString::fromLatin1(optional));
    if (!body.ok())
        return body.failure();
    // No extra unsigned keys here, so optional members such as "oaid" are passed on to the signing
    // text too.
    if (!signatureValid(context, body, {}))
        return badSignature();

    const QString password = context.profile().defaultPassword;
    // A device that asks again gets its existing guest account with fresh tokens, not a second
    // account. The default password returned below still fits such an account: reset finds
    // accounts by e-mail address and binding sets one, and findGuestByDevice skips accounts that
    // have an address.
    Account *account = context.accounts().findGuestByDevice(deviceId);
    if (!account)
        account = &context.accounts().createGuest(deviceId, sha256Hex(password.toUtf8()));
    QJsonObject data = tokenData(context.accounts().issueTokens(*account), *account);
    data.insert(QStringLiteral("userName"), account->userName);
    data.insert(QStringLiteral("password"), password);
    return envelope::success(data, QStringLiteral("注册成功"));
}

QHttpServerResponse login(BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString userName = body.text(QStringLiteral("userName")).trimmed();
    const QString digest = body.text(QStringLiteral("password"));
    body.text(QStringLiteral("deviceType"));
    body.optionalText(QStringLiteral("deviceModel"));
    body.optionalText(QStringLiteral("userAgent"));
    if (!body.ok())
        return body.failure();
    if (!isPasswordDigest(digest))
        return badPasswordFormat();

    // An unknown name and a wrong digest share one reply.
    Account *account = context.accounts().findByLogin(userName);
    if (!account || account->passwordDigest != digest)
        return envelope::failure(envelope::Forbidden, QStringLiteral("账号或密码错误"));
    // The login reply carries the user ID as text (the guest registration reply as a number): the
    // client reads only texts from it.
    QJsonObject data = tokenData(context.accounts().issueTokens(*account), *account);
    // Overwrites the number from tokenData, so 800001 goes out as "800001".
    data.insert(QStringLiteral("userId"), QString::number(account->userId));
    return envelope::success(data, QStringLiteral("登录成功"));
}

QHttpServerResponse emailCode(BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString purpose = body.text(QStringLiteral("type"));
    const QString email = body.text(QStringLiteral("email")).trimmed();
    if (!body.ok())
        return body.failure();
    // These purposes must match the ones given to consumeCode in the handlers below, since a code
    // is stored under its purpose: a "reset" code cannot register an account.
    if (purpose != u"register" && purpose != u"reset" && purpose != u"bind")
        return envelope::failure(envelope::BadRequest, QStringLiteral("验证码类型错误"));
    if (!isEmailAddress(email))
        return envelope::failure(envelope::BadRequest, QStringLiteral("邮箱格式错误"));

    // Reset needs an address that already has an account; register and bind need one that has
    // none. Checking now means no code is issued for a request that could not succeed.
    const bool taken = context.accounts().findByEmail(email) != nullptr;
    if (purpose == u"reset" && !taken)
        return envelope::failure(envelope::NotFound, QStringLiteral("该邮箱未注册"));
    if (purpose != u"reset" && taken)
        return envelope::failure(envelope::Conflict, QStringLiteral("该邮箱已被注册"));

    // The code is issued inside this call and written to the console, which is where a developer
    // reads it; no mail is sent.
    console::line(
        QStringLiteral("EMAIL CODE %1 %2").arg(email, context.accounts().issueCode(purpose, email)));
    return envelope::success(QJsonObject{}, QStringLiteral("验证码已发送"));
}

QHttpServerResponse registerAccount(BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString email = body.text(QStringLiteral("userName")).trimmed();
    const QString digest = body.text(QStringLiteral("password"));
    const QString code = body.text(QStringLiteral("code")).trimmed();
    body.digits(QStringLiteral("timestamp"));
    for (const char *required : {"deviceType", "deviceId", "channelCode", "version", "sign"})
        body.text(QString::fromLatin1(required));
    for (const char *optional : {"deviceModel", "userAgent", "oaid", "idfa"})
        body.optionalText(QString::fromLatin1(optional));
    if (!body.ok())
        return body.failure();
    // The verification code is not part of the signed text for this request, so it has to be named
    // here; otherwise the text built here would differ from the one the client signed.
    if (!signatureValid(context, body, {QStringLiteral("code")}))
        return badSignature();
    if (!isEmailAddress(email))
        return envelope::failure(envelope::BadRequest, QStringLiteral("邮箱格式错误"));
    if (!isPasswordDigest(digest))
        return badPasswordFormat();
    if (context.accounts().findByEmail(email))
        return envelope::failure(envelope::Conflict, QStringLiteral("该邮箱已被注册"));
    // Consuming comes after all the other checks because it uses the code up: a request refused
    // for a bad digest or a taken address leaves the code usable for another try.
    if (!context.accounts().consumeCode(QStringLiteral("register"), email, code))
        return envelope::failure(envelope::InvalidCode, QStringLiteral("验证码错误或已过期"));

    const Account &account = context.accounts().createMember(email, digest);
    return envelope::success(QJsonObject{{QStringLiteral("userId"), account.userId}},
                             QStringLiteral("注册成功"));
}

// Finds the account by e-mail address only, so a guest without one gets the "not registered"
// answer. As in registration, the code is consumed last, after the digest format and the account
// have been checked.
QHttpServerResponse resetPassword(BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString email = body.text(QStringLiteral("userName")).trimmed();
    const QString digest = body.text(QStringLiteral("password"));
    const QString code = body.text(QStringLiteral("code")).trimmed();
    if (!body.ok())
        return body.failure();
    if (!isPasswordDigest(digest))
        return badPasswordFormat();
    Account *account = context.accounts().findByEmail(email);
    if (!account)
        return envelope::failure(envelope::NotFound, QStringLiteral("该邮箱未注册"));
    if (!context.accounts().consumeCode(QStringLiteral("reset"), email, code))
        return envelope::failure(envelope::InvalidCode, QStringLiteral("验证码错误或已过期"));
    // Writes straight into the stored account, so the next login already compares against the new
    // digest.
    account->passwordDigest = digest;
    return envelope::success(QJsonObject{}, QStringLiteral("密码重置成功"));
}

// Turns the signed-in guest into a member in place: user ID, expiry, subscription token and access
// tokens stay the same, and only the login details and identity change.
QHttpServerResponse bindAccount(BackendContext &context, const QHttpServerRequest &request)
{
    Account *account = context.signedInAccount(request);
    if (!account)
        return BackendContext::loginRequired(request);
    RequestBody body(request.body());
    const QString email = body.text(QStringLiteral("userName")).trimmed();
    const QString digest = body.text(QStringLiteral("password"));
    const QString code = body.text(QStringLiteral("code")).trimmed();
    if (!body.ok())
        return body.failure();
    if (!isEmailAddress(email))
        return envelope::failure(envelope::BadRequest, QStringLiteral("邮箱格式错误"));
    if (!isPasswordDigest(digest))
        return badPasswordFormat();
    // An account can be bound once; a second attempt is refused before its code is consumed.
    if (!account->email.isEmpty())
        return envelope::failure(envelope::Conflict, QStringLiteral("该账号已绑定邮箱"));
    if (context.accounts().findByEmail(email))
        return envelope::failure(envelope::Conflict, QStringLiteral("该邮箱已被注册"));
    if (!context.accounts().consumeCode(QStringLiteral("bind"), email, code))
        return envelope::failure(envelope::InvalidCode, QStringLiteral("验证码错误或已过期"));

    // Once the address is set, findGuestByDevice no longer matches this account, so a later guest
    // request from the same device creates a new guest. The user name changes from the ID's text
    // to the address, but the ID still works for login.
    account->email = email;
    account->userName = email;
    account->passwordDigest = digest;
    account->identity = QStringLiteral("member");
    return envelope::success(QJsonObject{}, QStringLiteral("绑定成功"));
}

QHttpServerResponse disableAccount(BackendContext &context, const QHttpServerRequest &request)
{
    const Account *account = context.signedInAccount(request);
    if (!account)
        return BackendContext::loginRequired(request);
    // Erases the entry that `account` points to, so the pointer must not be used after this call.
    context.accounts().remove(account->userId);
    return envelope::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("账号已注销"));
}

QHttpServerResponse userInfo(BackendContext &context, const QHttpServerRequest &request)
{
    const Account *account = context.signedInAccount(request);
    if (!account)
        return BackendContext::loginRequired(request);
    const DevProfile &profile = context.profile();
    // A copy, so that setQuery leaves the shared profile unchanged. setQuery replaces any query
    // already in the configured address; user 800001 gets "invite=VM800001".
    QUrl invite = profile.downloadPageUrl;
    invite.setQuery(QStringLiteral("invite=") + account->inviteCode);

    // The user ID is a number here, but the expiry is Unix seconds sent as text.
    QJsonObject data{
        {QStringLiteral("userId"), account->userId},
        {QStringLiteral("expiredAt"), QString::number(account->expiresAt.toSecsSinceEpoch())},
        {QStringLiteral("vip_level"), account->vipLevel},
        {QStringLiteral("subUrl"),
         context.baseUrl(request) + QStringLiteral("/sub/") + account->subscriptionToken},
        {QStringLiteral("userIdentity"), account->identity},
        {QStringLiteral("invite"), invite.toString()},
        {QStringLiteral("wwwUrl"), profile.mainSiteUrl.toString()},
    };
    // Guests have no address, and for them the member is left out instead of being sent empty.
    if (!account->email.isEmpty())
        data.insert(QStringLiteral("email"), account->email);
    return envelope::success(data);
}

QHttpServerResponse heartbeat(BackendContext &context, const QHttpServerRequest &request)
{
    Account *account = context.signedInAccount(request);
    if (!account)
        return BackendContext::loginRequired(request);
    RequestBody body(request.body());
    body.text(QStringLiteral("versionCode"));
    const auto nodeId = body.optionalText(QStringLiteral("nodeId"));
    if (!body.ok())
        return body.failure();
    account->lastHeartbeat = QDateTime::currentDateTimeUtc();
    // A heartbeat without a node ID clears the one remembered from the previous heartbeat.
    account->lastNodeId = nodeId.value_or(QString());
    // Reports the very time just stored, not a second reading of the clock.
    return envelope::success(
        QJsonObject{{QStringLiteral("serverTime"), account->lastHeartbeat.toSecsSinceEpoch()}});
}

} // namespace

void addAccountRoutes(QHttpServer &server, BackendContext &context)
{
    // Adapts a plain handler function to the one-argument callable the routes take. The handler
    // pointer is copied because the parameter is gone once this returns, but the context is held
    // by reference, so it must outlive the routes.
    const auto handle = [&context](
                            QHttpServerResponse (*handler)(BackendContext &, const QHttpServerRequest &)) {
        return [&context, handler](const QHttpServerRequest &request) { return handler(context, request); };
    };
    addApiRoute(server, QStringLiteral("/getTempAccount"), Method::Post, handle(tempAccount));
    addApiRoute(server, QStringLiteral("/login"), Method::Post, handle(login));
    addApiRoute(server, QStringLiteral("/vRegister"), Method::Post, handle(registerAccount));
    addApiRoute(server, QStringLiteral("/emailCode"), Method::Post, handle(emailCode));
    addApiRoute(server, QStringLiteral("/resetPwd"), Method::Post, handle(resetPassword));
    addApiRoute(server, QStringLiteral("/bindAcc"), Method::Post, handle(bindAccount));
    // The only GET route here; its handler reads no body.
    addApiRoute(server, QStringLiteral("/disableAccount"), Method::Get, handle(disableAccount));
    addApiRoute(server, QStringLiteral("/getUserInfo"), Method::Post, handle(userInfo));
    addApiRoute(server, QStringLiteral("/heartbeat"), Method::Post, handle(heartbeat));
}
