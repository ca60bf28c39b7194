// The endpoint services against a real HTTP server on 127.0.0.1: the exact bytes of every request
// body, methods and paths, the "data" shape each endpoint accepts, the login's token storing, the
// two signed requests checked with the development public key, and the service wrapper.
#include "api/activityservice.h"
#include "api/apiservice.h"
#include "api/orderservice.h"
#include "api/passworddigest.h"
#include "api/requestsigner.h"
#include "api/servicewrapper.h"
#include "api/signedrequestfields.h"
#include "apiclientrig.h"
#include "apirig.h"
#include "buildtree.h"
#include "logcapture.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace velmora;
using namespace velmora::test;

namespace {

// The text mixes Chinese and ASCII characters on purpose: its digest depends on the encoding, so
// hashing anything but the UTF-8 bytes would not give kDigest. It is also one of the secrets
// searched for in the captured logs.
const QString kPassword = QStringLiteral("密码Pa55");
// SHA-256 of the UTF-8 bytes of Password, worked out independently of the code under test.
const QString kDigest = QStringLiteral("d241113b162f90edcf0558c854cfea1e4ad618c689cc1938a6e45de913fb0198");
// Handed to the services as a finished signature. The body rows expect it back unchanged, so they
// show where it is placed, not that it is valid; signedRequestsVerify covers validity with real
// signatures.
const QString kSign = QStringLiteral("U0lHTkFUVVJFLTk5");
// Fixed so that the bodies can be compared byte for byte. It is expected in them as a bare JSON
// number, without quotes.
constexpr qint64 kTimestamp = 1717171717;

// Sets the three facts that vary and leaves deviceType at the struct's default, which the expected
// bodies show as "windows". The login row reads that default too, so a change to it breaks several
// rows.
DeviceIdentity fullIdentity()
{
    DeviceIdentity identity;
    identity.deviceId = QStringLiteral("8A2B0C1D-1111-2222-3333-444455556666");
    identity.deviceModel = QStringLiteral("Windows 11 家庭中文版");
    identity.userAgent = QStringLiteral("Windows 23H2 (Build 22631)");
    return identity;
}

// What the device identity falls back to when the platform cannot be read.
DeviceIdentity fallbackIdentity()
{
    // deviceModel and userAgent stay unset here. The rows using this identity expect both members
    // to be missing from the body, not sent as empty strings.
    DeviceIdentity identity;
    identity.deviceId = QStringLiteral("1700000000123");
    return identity;
}

// Not produced on Windows, but the members' places in the bodies are fixed all the same.
DeviceIdentity identityWithAdvertisingIds()
{
    // Builds on the full identity, so a row with these ids differs from its plain counterpart in
    // the two extra members and their position.
    DeviceIdentity identity = fullIdentity();
    identity.oaid = QStringLiteral("OA-1");
    identity.idfa = QStringLiteral("ID-2");
    return identity;
}

// One backend with a client and the three services on it.
struct Endpoints : test::ApiRig
{
    // The client belongs to the ApiRig base, which is built before these members and destroyed
    // after them, so it exists for as long as the services do.
    ApiService api{client};
    OrderService orders{client};
    ActivityService activities{client};
};

// "ok", "failed: <message>" for a failure result, "raised: <message>" for an ApiException.
template<typename T> QCoro::Task<QString> summary(QCoro::Task<ApiResponse<T>> task)
{
    // Reduces every response type to one QString, which lets calls with different data types share
    // the Send signature and one table. Only ApiException is turned into text; any other exception
    // carries on out of the task, so it cannot pass for an expected outcome.
    try {
        const ApiResponse<T> response = co_await std::move(task);
        co_return response.success ? QStringLiteral("ok") : QStringLiteral("failed: ") + response.message;
    } catch (const ApiException &error) {
        co_return QStringLiteral("raised: ") + error.message();
    }
}

using Send = std::function<QCoro::Task<QString>(Endpoints &)>;

// Stops the whole run through qFatal when the file cannot be opened. Returning empty bytes instead
// would surface later as a puzzling key or signature failure.
QByteArray readSourceFile(const QString &relativePath)
{
    QFile file(test::buildtree::sourceFile(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Reads the private half of the key pair from the development profile; verifiesWithDevelopmentKey
// reads the public half, so the two files must be replaced together. Malformed JSON or a missing
// member gives an empty string here, not an abort.
QString developmentPrivateKeyPem()
{
    const QJsonObject profile = QJsonDocument::fromJson(readSourceFile("deploy/development.json")).object();
    return profile.value(QStringLiteral("signingPrivateKeyPem")).toString();
}

// Whether signature (Base64) is a valid RSASSA-PKCS1-v1_5 SHA-256 signature of text under the
// development public key.
bool verifiesWithDevelopmentKey(const QString &text, const QString &signature)
{
    // BIO_new_mem_buf reads from this buffer without copying it, so pem has to outlive bio.
    // Declaring it first ensures that, as locals are destroyed in reverse order.
    const QByteArray pem = readSourceFile("deploy/development-signing-public.pem");
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    // A PEM that cannot be parsed gives a null key, which the return expression tests before
    // anything uses it.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    const QByteArray raw = QByteArray::fromBase64(signature.toLatin1());
    const QByteArray message = text.toUtf8();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The order matters: the key is checked first, then the context is set up, then the signature
    // is checked. EVP_DigestVerify returns 1 for a match, 0 for a mismatch and possibly a negative
    // value for other errors, so each result is compared with 1; a plain truth test would accept a
    // negative one. No padding is set, which leaves RSA at its PKCS#1 v1.5 default.
    return key &&
           EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA256", nullptr, nullptr, key.get(), nullptr) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(raw.constData()),
                            size_t(raw.size()), reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size())) == 1;
}

// The text the backend checks, rebuilt from a received body: members in ordinal key order, empty
// ones skipped, "k=v" joined by "&", leaving out the given members.
QString backendSigningText(QJsonObject body, const QStringList &unsignedMembers)
{
    // body is a copy, so the caller can build several texts from one received object, as
    // signedRequestsVerify does with and without "code". Removing a member that is not there does
    // nothing.
    for (const QString &member : unsignedMembers)
        body.remove(member);
    QStringList keys = body.keys();
    // QString's operator< compares UTF-16 code units without regard to locale, which is the
    // ordinal order needed: "channelCode", "code", "deviceId", "deviceModel", "deviceType".
    std::sort(keys.begin(), keys.end());
    QStringList pairs;
    for (const QString &key : keys) {
        const QJsonValue value = body.value(key);
        // Numbers go through toInteger, so the timestamp reads 1717171717 and never takes an
        // exponent form. For the fallback identity without a build number the result is
        // "channelCode=1005&deviceId=1700000000123&deviceType=windows&timestamp=1717171717";
        // "version" is in the body but empty, so it is dropped.
        const QString text = value.isDouble() ? QString::number(value.toInteger()) : value.toString();
        if (!text.isEmpty())
            pairs.append(key + QLatin1Char('=') + text);
    }
    return pairs.join(QLatin1Char('&'));
}

} // namespace

// These declarations let the data tables keep the types in QVariant columns. The macro specializes
// a template outside the test's namespaces, so it has to stay at global scope, after the anonymous
// namespace is closed.
Q_DECLARE_METATYPE(Send)
Q_DECLARE_METATYPE(velmora::ServiceFailureTexts)
Q_DECLARE_METATYPE(velmora::DeviceIdentity)
Q_DECLARE_METATYPE(std::optional<QString>)

class EndpointsTest final : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a call with the request it must produce. Values are streamed in the order of
    // the addColumn calls and must match their types; plain string literals are accepted for
    // QString columns, while the body has to be a QByteArray.
    void sendsEndpoint_data()
    {
        QTest::addColumn<Send>("send");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // exact bytes on the wire; empty: no body at all
        QTest::addColumn<QString>("shape");   // the "data" accepted: "object", "array" or "any"
        QTest::addColumn<bool>("wrapped");    // errors come back as failure results, not raised

        // The expected password member in byte form, for splicing into the bodies below.
        const QByteArray digest = kDigest.toLatin1();
        // The expected members are not in alphabetical order, so a body serialized from a
        // QJsonObject, which sorts its keys, would not match. The piece with the user agent uses
        // the delimiter R"j( because the text "(Build 22631)" followed by a quote would end a
        // plain raw string early.
        QTest::newRow("getTempAccount")
            << Send([](Endpoints &e) {
                   return summary(
                       e.api.autoRegister(fullIdentity(), kTimestamp, kSign, QStringLiteral("110")));
               })
            << "POST"
            << "/getTempAccount"
            << QByteArray(
                   R"({"deviceId":"8A2B0C1D-1111-2222-3333-444455556666","deviceType":"windows",)"
                   R"("deviceModel":"Windows 11 家庭中文版","channelCode":"1005",)"
                   R"j("userAgent":"Windows 23H2 (Build 22631)","version":"110","timestamp":1717171717,)j"
                   R"("sign":"U0lHTkFUVVJFLTk5"})")
            << "object" << false;
        // Absent values are treated in two ways: deviceModel and userAgent vanish, whereas
        // "version" and "sign" stay as empty strings. An empty signature does not stop the request
        // from being sent.
        QTest::newRow("getTempAccount: fallback identity, no build number, failed signature")
            << Send([](Endpoints &e) {
                   return summary(
                       e.api.autoRegister(fallbackIdentity(), kTimestamp, QString(), std::nullopt));
               })
            << "POST"
            << "/getTempAccount"
            << QByteArray(R"({"deviceId":"1700000000123","deviceType":"windows","channelCode":"1005",)"
                          R"("version":"","timestamp":1717171717,"sign":""})")
            << "object" << false;
        // Here the two ids come between deviceType and deviceModel; in the "/vRegister" body they
        // follow deviceId instead. The two layouts are separate and cannot be swapped.
        QTest::newRow("getTempAccount: advertising ids in their places")
            << Send([](Endpoints &e) {
                   return summary(e.api.autoRegister(identityWithAdvertisingIds(), kTimestamp, kSign,
                                                     QStringLiteral("110")));
               })
            << "POST"
            << "/getTempAccount"
            << QByteArray(
                   R"({"deviceId":"8A2B0C1D-1111-2222-3333-444455556666","deviceType":"windows",)"
                   R"("oaid":"OA-1","idfa":"ID-2","deviceModel":"Windows 11 家庭中文版","channelCode":"1005",)"
                   R"j("userAgent":"Windows 23H2 (Build 22631)","version":"110","timestamp":1717171717,)j"
                   R"("sign":"U0lHTkFUVVJFLTk5"})")
            << "object" << false;
        // login takes the plain password and hashes it itself: kPassword goes in and its digest is
        // expected on the wire. The registration, reset and binding calls below are given the
        // digest instead.
        QTest::newRow("login") << Send([](Endpoints &e) {
            const DeviceIdentity identity = fullIdentity();
            return summary(e.api.login(QStringLiteral("user@example.com"), kPassword, identity.deviceType,
                                       identity.deviceModel, identity.userAgent));
        }) << "POST"
                               << "/login"
                               << (R"({"userName":"user@example.com","password":")" + digest +
                                   R"(","deviceType":"windows","deviceModel":"Windows 11 家庭中文版",)"
                                   R"j("userAgent":"Windows 23H2 (Build 22631)"})j")
                               << "object" << false;
        // With no device facts, deviceType is still sent as an empty string, while deviceModel and
        // userAgent are left out.
        QTest::newRow("login without device facts")
            << Send([](Endpoints &e) {
                   return summary(e.api.login(QStringLiteral("10086"), kPassword, std::nullopt, std::nullopt,
                                              std::nullopt));
               })
            << "POST"
            << "/login" << (R"({"userName":"10086","password":")" + digest + R"(","deviceType":""})")
            << "object" << false;
        // The digest is passed in ready-made and must arrive unchanged; hashing it again would
        // break both this body and the signature made over it. The parameters follow neither the
        // body's order nor that of autoRegister, which takes the timestamp before the signature.
        QTest::newRow("vRegister")
            << Send([](Endpoints &e) {
                   return summary(e.api.registerAccount(QStringLiteral("user@example.com"),
                                                        QStringLiteral("482913"), fullIdentity(), kDigest,
                                                        kSign, kTimestamp, QStringLiteral("110")));
               })
            << "POST"
            << "/vRegister"
            << (R"({"userName":"user@example.com","password":")" + digest +
                R"(","timestamp":1717171717,"code":"482913","deviceType":"windows",)"
                R"j("deviceModel":"Windows 11 家庭中文版","userAgent":"Windows 23H2 (Build 22631)",)j"
                R"("deviceId":"8A2B0C1D-1111-2222-3333-444455556666","channelCode":"1005","version":"110",)"
                R"("sign":"U0lHTkFUVVJFLTk5"})")
            << "object" << false;
        // Combines the optional ids, placed between deviceId and channelCode, with a missing build
        // number, which again leaves an empty "version" in the body.
        QTest::newRow("vRegister: advertising ids in their places, no build number")
            << Send([](Endpoints &e) {
                   return summary(e.api.registerAccount(
                       QStringLiteral("user@example.com"), QStringLiteral("482913"),
                       identityWithAdvertisingIds(), kDigest, kSign, kTimestamp, std::nullopt));
               })
            << "POST"
            << "/vRegister"
            << (R"({"userName":"user@example.com","password":")" + digest +
                R"(","timestamp":1717171717,"code":"482913","deviceType":"windows",)"
                R"j("deviceModel":"Windows 11 家庭中文版","userAgent":"Windows 23H2 (Build 22631)",)j"
                R"("deviceId":"8A2B0C1D-1111-2222-3333-444455556666","oaid":"OA-1","idfa":"ID-2",)"
                R"("channelCode":"1005","version":"","sign":"U0lHTkFUVVJFLTk5"})")
            << "object" << false;
        // The address is the first argument but the second member of the body. Both are strings,
        // so the compiler would not notice a mix-up; the byte comparison does.
        QTest::newRow("emailCode") << Send([](Endpoints &e) {
            return summary(e.api.sendEmailCode(QStringLiteral("user@example.com"), QStringLiteral("bind")));
        }) << "POST"
                                   << "/emailCode"
                                   << QByteArray(R"({"type":"bind","email":"user@example.com"})") << "object"
                                   << false;
        QTest::newRow("resetPwd") << Send([](Endpoints &e) {
            return summary(
                e.api.resetPassword(QStringLiteral("user@example.com"), kDigest, QStringLiteral("482913")));
        }) << "POST"
                                  << "/resetPwd"
                                  << (R"({"userName":"user@example.com","password":")" + digest +
                                      R"(","code":"482913"})")
                                  << "object" << false;
        // bindAccount takes the code first and the account last, the reverse of resetPassword,
        // although both send the same body layout. All three arguments are strings, so swapped
        // ones would compile and show up only in this comparison.
        QTest::newRow("bindAcc") << Send([](Endpoints &e) {
            return summary(
                e.api.bindAccount(QStringLiteral("482913"), kDigest, QStringLiteral("user@example.com")));
        }) << "POST"
                                 << "/bindAcc"
                                 << (R"({"userName":"user@example.com","password":")" + digest +
                                     R"(","code":"482913"})")
                                 << "object" << false;
        // The one GET in the table, and the one row of shape "any": its caller accepts whatever
        // "data" holds, so the second reply in sendsEndpoint must succeed too.
        QTest::newRow("disableAccount")
            << Send([](Endpoints &e) { return summary(e.api.disableAccount()); }) << "GET"
            << "/disableAccount" << QByteArray() << "any" << false;
        // A POST whose body is truly empty, not "{}"; an added empty object would fail the
        // comparison.
        QTest::newRow("getUserInfo") << Send([](Endpoints &e) { return summary(e.api.getUserInfo()); })
                                     << "POST"
                                     << "/getUserInfo" << QByteArray() << "object" << false;
        QTest::newRow("heartbeat with a node") << Send([](Endpoints &e) {
            return summary(e.api.heartbeat(QStringLiteral("110"), QStringLiteral("🇯🇵 东京 01")));
        }) << "POST"
                                               << "/heartbeat"
                                               << QByteArray(R"({"versionCode":"110","nodeId":"🇯🇵 东京 01"})")
                                               << "object" << false;
        QTest::newRow("heartbeat without a node") << Send([](Endpoints &e) {
            return summary(e.api.heartbeat(QStringLiteral("110"), std::nullopt));
        }) << "POST"
                                                  << "/heartbeat" << QByteArray(R"({"versionCode":"110"})")
                                                  << "object" << false;
        // An empty node name counts as no node: the body equals the one for std::nullopt, with no
        // "nodeId" member.
        QTest::newRow("heartbeat with an empty node name")
            << Send([](Endpoints &e) { return summary(e.api.heartbeat(QStringLiteral("110"), QString())); })
            << "POST"
            << "/heartbeat" << QByteArray(R"({"versionCode":"110"})") << "object" << false;
        // Unlike the node, a missing build number keeps its member: "versionCode" goes out as an
        // empty string.
        QTest::newRow("heartbeat without a build number")
            << Send([](Endpoints &e) { return summary(e.api.heartbeat(std::nullopt, std::nullopt)); })
            << "POST"
            << "/heartbeat" << QByteArray(R"({"versionCode":""})") << "object" << false;
        // getGoods is wrapped inside the service, so the wrong shape comes back as a failure
        // result. The activity list below also expects an array but is not wrapped, so there the
        // same error is raised.
        QTest::newRow("goods/list") << Send([](Endpoints &e) { return summary(e.api.getGoods()); }) << "POST"
                                    << "/goods/list" << QByteArray(R"({"platformType":"windows"})") << "array"
                                    << true;
        QTest::newRow("pay/list") << Send([](Endpoints &e) { return summary(e.api.getPayMethods()); })
                                  << "POST"
                                  << "/pay/list" << QByteArray() << "array" << true;
        // Both ids must be JSON numbers; quoted ones would not match the expected bytes.
        QTest::newRow("orders/create") << Send([](Endpoints &e) {
            return summary(e.orders.createOrder(12, 3, QStringLiteral("alipay")));
        }) << "POST"
                                       << "/orders/create"
                                       << QByteArray(R"({"goodsId":12,"payId":3,"payType":"alipay"})")
                                       << "object" << false;
        // The Announcements enumerator has to reach the wire as activityType 2, so renumbering the
        // enum would change the request.
        QTest::newRow("activity/list") << Send([](Endpoints &e) {
            return summary(e.activities.getActivities(ActivityService::Announcements));
        }) << "POST"
                                       << "/activity/list"
                                       << QByteArray(R"({"platformType":"windows","activityType":2})")
                                       << "array" << false;
        QTest::newRow("version")
            << Send([](Endpoints &e) { return summary(e.api.checkVersion(QStringLiteral("110"))); }) << "POST"
            << "/version"
            << QByteArray(R"({"versionCode":"110","channelCode":"1005","platformType":"windows"})")
            << "object" << true;
    }

    // One request per call with exactly the expected bytes, and the "data" shape checked: the other
    // shape fails as an unexpected error, raised or (for the wrapped calls) as a failure result.
    void sendsEndpoint()
    {
        QFETCH(Send, send);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, shape);
        QFETCH(bool, wrapped);
        // A fresh rig for every row, so the request count below starts from zero. The log capture
        // starts before the first call and stays active through both of them.
        Endpoints e;
        LogCapture log;

        // Rows of shape "object" and "any" both get "{}" first; only array rows start with "[]".
        const QByteArray rightData = shape == QLatin1String("array") ? "[]" : "{}";
        e.reply(path, R"({"code":200,"msg":"ok","data":)" + rightData + '}');
        QCOMPARE(QCoro::waitFor(send(e)), QStringLiteral("ok"));
        // Counted before the second call, which sends a request of its own. A retry or an extra
        // request during the first call would show up here.
        QCOMPARE(e.backend.requests().size(), 1);
        const RecordedRequest request = e.backend.requests().constFirst();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, QStringLiteral("/server/app") + path);
        // Compared as text, so that a mismatch prints readable JSON and not a hex dump.
        QCOMPARE(QString::fromUtf8(request.body), QString::fromUtf8(body));

        const QByteArray wrongData = shape == QLatin1String("array") ? "{}" : "[]";
        // Scripts the opposite shape for the same path and repeats the call. For "goods/list" the
        // data turns from "[]" into "{}", and since that row is wrapped the outcome is "failed: "
        // plus the text saying that "data" is an object, not an array. For "login" it turns into
        // "[]" and the outcome starts with "raised: ".
        e.reply(path, R"({"code":200,"msg":"ok","data":)" + wrongData + '}');
        const QString outcome = QCoro::waitFor(send(e));
        if (shape == QLatin1String("any")) {
            QCOMPARE(outcome, QStringLiteral("ok"));
        } else {
            const QString error = shape == QLatin1String("array")
                                      ? QStringLiteral(R"(未知错误: "data" is an object, not an array)")
                                      : QStringLiteral(R"(未知错误: "data" is an array, not an object)");
            QCOMPARE(outcome, (wrapped ? QStringLiteral("failed: ") : QStringLiteral("raised: ")) + error);
        }

        // Checked after both calls, so neither the successful request nor the error path may write
        // the password, its digest or the signature to the log.
        for (const QString &secret : {kPassword, kDigest, kSign})
            QVERIFY2(!log.anyLineContains(secret), qPrintable(secret));
    }

    // Each row gives a login reply, the access token the client must hold afterwards, and whether
    // the call raises. "tok-OLD" is the value loginStoresTokens sets beforehand.
    void loginStoresTokens_data()
    {
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<QString>("tokenAfter");
        QTest::addColumn<bool>("raises"); // the reply's members are checked before anything is stored

        QTest::newRow("success with a text token")
            << QByteArray(
                   R"({"code":200,"data":{"access_token":"tok-NEW","refresh_token":"ref-NEW","userId":"7"}})")
            << "tok-NEW" << false;
        // The user ID may be a number although a token may not, and the refresh token may be
        // missing without preventing the access token from being stored.
        QTest::newRow("numeric user ID")
            << QByteArray(R"({"code":200,"data":{"access_token":"tok-NEW","userId":7}})") << "tok-NEW"
            << false;
        QTest::newRow("refused, although data holds a token")
            << QByteArray(R"({"code":400,"msg":"密码错误","data":{"access_token":"tok-NEW"}})") << "tok-OLD"
            << false;
        QTest::newRow("numeric token")
            << QByteArray(R"({"code":200,"data":{"access_token":4711}})") << "tok-OLD" << true;
        // The access token is good here and only the refresh token is wrong, yet the old token
        // must survive. Storing the first before checking the second would leave "tok-NEW" behind
        // and fail this row.
        QTest::newRow("text token, refresh token an object")
            << QByteArray(R"({"code":200,"data":{"access_token":"tok-NEW","refresh_token":{}}})") << "tok-OLD"
            << true;
        // A success without "data" is neither an error nor a reason to clear the token: the call
        // returns a response and the old token stays.
        QTest::newRow("success without data")
            << QByteArray(R"({"code":200,"msg":"ok"})") << "tok-OLD" << false;
        QTest::newRow("data without a token")
            << QByteArray(R"({"code":200,"data":{"userId":"7"}})") << "tok-OLD" << false;
    }

    // Only a successful reply with a text token replaces the one the client holds; the next request
    // carries whichever token that leaves.
    void loginStoresTokens()
    {
        QFETCH(QByteArray, envelope);
        QFETCH(QString, tokenAfter);
        QFETCH(bool, raises);
        Endpoints e;
        // Starting with tokens in place tells "left alone" apart from "cleared", which an empty
        // client could not.
        e.client.setTokens(QStringLiteral("tok-OLD"), QStringLiteral("ref-OLD"));
        e.reply(QStringLiteral("/login"), envelope);
        e.reply(QStringLiteral("/getUserInfo"), R"({"code":200,"data":{}})");
        LogCapture log;

        const auto login = run(e.api.login(QStringLiteral("user@example.com"), kPassword,
                                           QStringLiteral("windows"), std::nullopt, std::nullopt));
        // run gives no response when the call raised, so the negation equals the raises column. A
        // refusal such as code 400 still has a response and does not count as raised.
        QCOMPARE(!login.response, raises);
        if (raises)
            QVERIFY2(login.error.contains(QStringLiteral("未知错误: ")), qPrintable(login.error));
        QCOMPARE(e.client.accessToken(), std::optional<QString>(tokenAfter));
        // A second, unrelated request shows that the token is really sent, not just returned by
        // accessToken.
        QVERIFY(run(e.api.getUserInfo()).response);
        QCOMPARE(e.backend.requests().constLast().header("Authorization"), "Bearer " + tokenAfter.toLatin1());

        // The prefixes "tok-" and "ref-" match the old tokens and the new ones alike.
        for (const QString &secret : {kPassword, kDigest, QStringLiteral("tok-"), QStringLiteral("ref-")})
            QVERIFY2(!log.anyLineContains(secret), qPrintable(secret));
    }

    // The envelope's "msg" is not what the user sees when "data" has the wrong shape: the transport
    // fails first, and the login wrapper reports its error text.
    void loginFailureWithArrayDataIsAnUnexpectedError()
    {
        Endpoints e;
        e.reply(QStringLiteral("/login"), R"({"code":400,"msg":"账号或密码错误","data":[]})");
        LogCapture log;

        // login is not wrapped inside the service, so the test wraps it the way a caller would.
        // Without runWrapped the shape error would leave waitFor as an exception.
        const auto result = QCoro::waitFor(runWrapped(ServiceFailures::kLogin, [&e] {
            return e.api.login(QStringLiteral("user@example.com"), kPassword, QStringLiteral("windows"),
                               std::nullopt, std::nullopt);
        }));

        const QString expected = QStringLiteral(R"(未知错误: "data" is an array, not an object)");
        // The result carries code -1 and null data, not the envelope's 400: the failure is built
        // from the exception, and nothing of the envelope gets through.
        QCOMPARE(result.toString(), QStringLiteral("ApiResponse(success: false, message: ") + expected +
                                        QStringLiteral(", code: -1, data: null)"));
        QVERIFY(log.contains(QStringLiteral("Login error: ") + expected));
        QVERIFY(!e.client.accessToken());
    }

    void signedRequestsVerify_data()
    {
        QTest::addColumn<DeviceIdentity>("identity");
        QTest::addColumn<std::optional<QString>>("buildNumber");

        // The optional is spelled out because a column accepts only values of its declared type; a
        // bare QString or std::nullopt would be refused when the row is added.
        QTest::newRow("full identity") << fullIdentity() << std::optional<QString>(QStringLiteral("110"));
        QTest::newRow("fallback identity, no build number") << fallbackIdentity() << std::optional<QString>();
        QTest::newRow("advertising ids")
            << identityWithAdvertisingIds() << std::optional<QString>(QStringLiteral("7"));
    }

    // Signed with the development key over the helpers' field maps, both bodies verify with the public
    // key on what the backend receives; "/vRegister" only when its "code" is left out.
    void signedRequestsVerify()
    {
        QFETCH(DeviceIdentity, identity);
        QFETCH(std::optional<QString>, buildNumber);
        Endpoints e;
        e.reply(QStringLiteral("/getTempAccount"), R"({"code":200,"data":{}})");
        e.reply(QStringLiteral("/vRegister"), R"({"code":200,"data":{}})");
        // One signer makes both signatures. It is given the private key, while the checks below
        // use the public key file and text rebuilt from the received body, so they do not rely on
        // the signer's own output format.
        const RequestSigner signer(developmentPrivateKeyPem());
        LogCapture log;

        const QString guestSign = signer.sign(guestRegistrationSignFields(identity, buildNumber, kTimestamp));
        // autoRegister sends an empty signature like any other, as the table above shows, so
        // emptiness has to be ruled out before the request is made.
        QVERIFY(!guestSign.isEmpty());
        QVERIFY(run(e.api.autoRegister(identity, kTimestamp, guestSign, buildNumber)).response);
        // constLast is the request just completed, and parsing its body means that the check
        // covers what arrived, not what was passed in.
        const QJsonObject guestBody = QJsonDocument::fromJson(e.backend.requests().constLast().body).object();
        QCOMPARE(guestBody.value(QStringLiteral("sign")).toString(), guestSign);
        // "sign" is removed first because a signature cannot cover itself.
        QVERIFY(
            verifiesWithDevelopmentKey(backendSigningText(guestBody, {QStringLiteral("sign")}), guestSign));

        const QString account = QStringLiteral("user@example.com");
        const SignFields fields = registrationSignFields(account, kDigest, identity, buildNumber, kTimestamp);
        // The verification code is sent but not signed. This line pins that on the signing side,
        // and the check of "code" in the received body pins the other half.
        QVERIFY(!fields.contains(QStringLiteral("code")));
        const QString sign = signer.sign(fields);
        QVERIFY(!sign.isEmpty());
        QVERIFY(run(e.api.registerAccount(account, QStringLiteral("482913"), identity, kDigest, sign,
                                          kTimestamp, buildNumber))
                    .response);
        const QJsonObject body = QJsonDocument::fromJson(e.backend.requests().constLast().body).object();
        QCOMPARE(body.value(QStringLiteral("code")).toString(), QStringLiteral("482913"));
        QVERIFY(verifiesWithDevelopmentKey(
            backendSigningText(body, {QStringLiteral("sign"), QStringLiteral("code")}), sign));
        // The counter-check: keeping "code" adds "code=482913" between channelCode and deviceId,
        // and the signature must no longer match. It also shows that the verifying helper is able
        // to say no.
        QVERIFY(!verifiesWithDevelopmentKey(backendSigningText(body, {QStringLiteral("sign")}), sign));

        for (const QString &secret : {kDigest, guestSign, sign})
            QVERIFY2(!log.anyLineContains(secret), qPrintable(secret));
    }

    void passwordDigestIsLowercaseHexOfUtf8()
    {
        // The first value needs UTF-8 to come out right; the second is plain ASCII, where common
        // encodings agree. If only the first fails, the encoding is at fault and not the hash or
        // its hex form.
        QCOMPARE(passwordDigest(kPassword), kDigest);
        QCOMPARE(passwordDigest(QStringLiteral("secret")),
                 QStringLiteral("2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b"));
    }

    // One row per set of failure texts: the log prefix for an ApiException, the log prefix for
    // other errors, and the fixed text shown for the latter. Login, goods and payment methods
    // share the same fixed text, so only the log tells them apart.
    void wrapperConvertsErrors_data()
    {
        QTest::addColumn<ServiceFailureTexts>("texts");
        QTest::addColumn<QString>("apiPrefix");
        QTest::addColumn<QString>("unexpectedPrefix");
        QTest::addColumn<QString>("fixedText");

        QTest::newRow("autoRegister") << ServiceFailures::kAutoRegister << "AutoRegister error: "
                                      << "Unexpected autoRegister error: "
                                      << "自动注册失败";
        QTest::newRow("login") << ServiceFailures::kLogin << "Login error: "
                               << "Unexpected login error: "
                               << "发生意外错误";
        QTest::newRow("register") << ServiceFailures::kRegister << "Register error: "
                                  << "Unexpected register error: "
                                  << "注册失败";
        QTest::newRow("sendEmailCode") << ServiceFailures::kSendEmailCode << "Send email code error: "
                                       << "Unexpected send email code error: "
                                       << "发送验证码失败";
        QTest::newRow("resetPassword") << ServiceFailures::kResetPassword << "Reset password error: "
                                       << "Unexpected reset password error: "
                                       << "重置密码失败";
        QTest::newRow("bindAccount") << ServiceFailures::kBindAccount << "Bind account error: "
                                     << "Unexpected bind account error: "
                                     << "绑定账号失败";
        QTest::newRow("disableAccount") << ServiceFailures::kDisableAccount << "Disable account error: "
                                        << "Unexpected disable account error: "
                                        << "注销账号失败";
        QTest::newRow("checkVersion") << ServiceFailures::kCheckVersion << "Check version error: "
                                      << "Unexpected check version error: "
                                      << "检查更新失败";
        QTest::newRow("getGoods") << ServiceFailures::kGetGoods << "getGoods error: "
                                  << "Unexpected getGoods error: "
                                  << "发生意外错误";
        QTest::newRow("payment methods") << ServiceFailures::kGetPayMethods << "Load payment methods error: "
                                         << "Unexpected load payment methods error: "
                                         << "发生意外错误";
    }

    // An ApiException shows its own message; any other error (here one raised after a good reply, as
    // an account operation reading a member of the wrong type would) shows the fixed text and keeps
    // its own text for the log only.
    void wrapperConvertsErrors()
    {
        QFETCH(ServiceFailureTexts, texts);
        QFETCH(QString, apiPrefix);
        QFETCH(QString, unexpectedPrefix);
        QFETCH(QString, fixedText);
        Endpoints e;
        // Scripted on the backend directly because this case needs an HTTP status of 503 along
        // with its content type.
        e.backend.setReply(kServerPath,
                           ScriptedReply::raw(503, R"({"msg":"服务维护中"})", "application/json"));
        LogCapture log;

        const auto apiFailure = QCoro::waitFor(
            runWrapped(texts, [&e] { return e.client.post<QJsonObject>(kPath, objectPayload); }));
        // The message comes from the error body's "msg", but the code is -1 and not 503: a
        // converted exception does not carry the HTTP status into the result.
        QCOMPARE(apiFailure.toString(),
                 QStringLiteral("ApiResponse(success: false, message: 服务维护中, code: -1, data: null)"));
        // Comparing the whole list also proves that exactly one line was logged.
        QCOMPARE(log.lines(), QStringList{apiPrefix + QStringLiteral("服务维护中")});

        // Without this the line from the first failure would still be in the list compared at the
        // end.
        log.clear();
        e.reply(kPath, R"({"code":200,"data":{"access_token":7}})");
        // This lambda is itself a coroutine. Its captures live in the closure object and not in
        // the coroutine frame, so the callable must stay alive until its task has finished.
        const auto unexpected =
            QCoro::waitFor(runWrapped(texts, [&e]() -> QCoro::Task<ApiResponse<QJsonObject>> {
                const auto response = co_await e.client.post<QJsonObject>(kPath, objectPayload);
                // The reply is a valid success, but its token is the number 7, so the throw comes
                // after the request has resumed. That makes it a std::runtime_error and not an
                // ApiException, which selects the unexpected prefix and the fixed text.
                if (!response.data->value(QLatin1String("access_token")).isString())
                    throw std::runtime_error("\"access_token\" is not a text");
                co_return response;
            }));
        QCOMPARE(unexpected.toString(), QStringLiteral("ApiResponse(success: false, message: ") + fixedText +
                                            QStringLiteral(", code: -1, data: null)"));
        QCOMPARE(log.lines(),
                 QStringList{unexpectedPrefix + QStringLiteral(R"("access_token" is not a text)")});
    }

    // Results pass through untouched, refusals included; a callable that throws before it ever
    // suspends is caught like any other.
    void wrapperPassesResultsAndCatchesEarlyThrows()
    {
        Endpoints e;
        // An envelope with code 429 is a refusal by the server, not an exception, so the wrapper
        // has nothing to convert here.
        e.reply(kPath, R"({"code":429,"msg":"请求过于频繁","data":{"retry":30}})");
        LogCapture log;

        const auto refused = QCoro::waitFor(runWrapped(ServiceFailures::kSendEmailCode, [&e] {
            return e.client.post<QJsonObject>(kPath, objectPayload);
        }));
        // Code 429 and the data object both survive; a converted failure would show code -1 and
        // null data.
        QCOMPARE(refused.toString(),
                 QStringLiteral(
                     R"(ApiResponse(success: false, message: 请求过于频繁, code: 429, data: {"retry":30}))"));

        // With no co_await or co_return in its body this lambda is an ordinary function, so the
        // exception leaves the call itself and no task ever exists. runWrapped must therefore call
        // it inside the guarded part, not just await its result there.
        const auto early = QCoro::waitFor(
            runWrapped(ServiceFailures::kRegister, []() -> QCoro::Task<ApiResponse<QJsonObject>> {
                throw std::logic_error("no device model");
            }));
        QCOMPARE(early.message, QStringLiteral("注册失败"));
        // The log was not cleared after the refusal, so a single line here also shows that the
        // refusal logged nothing.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Unexpected register error: no device model")});
    }

    // Unlike the rows of wrapperConvertsErrors, these go through the real service methods and so
    // check that each one picks its own failure texts.
    void wrappedServiceCallsLogTheirPrefix_data()
    {
        QTest::addColumn<Send>("send");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");

        QTest::newRow("checkVersion")
            << Send([](Endpoints &e) { return summary(e.api.checkVersion(QStringLiteral("110"))); })
            << "/version"
            << "Check version error: 服务维护中";
        QTest::newRow("getGoods") << Send([](Endpoints &e) { return summary(e.api.getGoods()); })
                                  << "/goods/list"
                                  << "getGoods error: 服务维护中";
        QTest::newRow("getPayMethods")
            << Send([](Endpoints &e) { return summary(e.api.getPayMethods()); }) << "/pay/list"
            << "Load payment methods error: 服务维护中";
    }

    // The three service calls that are wrapped themselves return the server's refusal as a result.
    void wrappedServiceCallsLogTheirPrefix()
    {
        QFETCH(Send, send);
        QFETCH(QString, path);
        QFETCH(QString, line);
        Endpoints e;
        e.backend.setReply(QStringLiteral("/server/app") + path,
                           ScriptedReply::raw(503, R"({"msg":"服务维护中"})", "application/json"));
        LogCapture log;

        // "failed: " and not "raised: " shows that the service caught the error itself, as summary
        // adds no wrapping. The single log line below also rules out a second wrapper around the
        // same call.
        QCOMPARE(QCoro::waitFor(send(e)), QStringLiteral("failed: 服务维护中"));
        QCOMPARE(log.lines(), QStringList{line});
    }
};

// Runs on a QCoreApplication, which provides the event loop that the sockets and waitFor need
// without requiring a display. The moc file is included after it because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(EndpointsTest)
#include "tst_endpoints.moc"
