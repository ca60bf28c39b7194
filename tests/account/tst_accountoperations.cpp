// AuthProvider's account operations and user-information refresh against a real local backend:
// what is sent, what is kept in memory and in which store, and what is never logged.

#include "account/authprovider.h"
#include "api/apiclient.h"
#include "api/apidomainpool.h"
#include "api/passworddigest.h"
#include "core/clock.h"
#include "core/deploymentsettings.h"
#include "core/preferences.h"
#include "fixeddeviceinformation.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "testbackend.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

const QString kToken = QStringLiteral("tok-SECRET-5150");
const QString kPassword = QStringLiteral("pw-SECRET-42");
const QString kSubUrl = QStringLiteral("https://sub.example/s/SUBSECRET");

QJsonObject envelope(int code, const QJsonValue &data = QJsonValue::Undefined, const QString &msg = {})
{
    QJsonObject object{{QStringLiteral("code"), code}};
    if (!msg.isEmpty())
        object.insert(QStringLiteral("msg"), msg);
    if (!data.isUndefined())
        object.insert(QStringLiteral("data"), data);
    return object;
}

struct Rig
{
    QTemporaryDir dir;
    test::TestBackend backend;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<test::MemoryProtectedStore::Contents> secrets =
        std::make_shared<test::MemoryProtectedStore::Contents>();
    test::MemoryProtectedStore protectedStore{secrets};
    ApiDomainPool pool{prefs, backend.baseUrl()};
    ApiClient client{pool};
    std::unique_ptr<AuthProvider> auth;

    explicit Rig(std::shared_ptr<DeviceInformation> device = std::make_shared<test::FixedDeviceInformation>())
    {
        AccountSettings settings{DeploymentSettings::builtIn().signingPrivateKeyPem, QStringLiteral("110"),
                                 std::move(device)};
        auth = std::make_unique<AuthProvider>(prefs, protectedStore, client, std::move(settings));
        QCoro::waitFor(auth->whenLoaded());
    }

    void reply(const QString &path, const QJsonObject &body)
    {
        backend.setReply(QStringLiteral("/server/app") + path, test::ScriptedReply::json(body));
    }
    QJsonObject lastBody() const { return QJsonDocument::fromJson(backend.requests().last().body).object(); }
    QJsonObject loginData() const
    {
        return {{QStringLiteral("access_token"), kToken},
                {QStringLiteral("refresh_token"), QStringLiteral("refresh-SECRET")},
                {QStringLiteral("userId"), QStringLiteral("1234")}};
    }
};

} // namespace

class TestAccountOperations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::setSource({}); }

    void guestRegistrationRemembersTheGeneratedAccount()
    {
        Rig rig;
        rig.reply(
            QStringLiteral("/getTempAccount"),
            envelope(200, QJsonObject{{QStringLiteral("userId"), 5001},
                                      {QStringLiteral("userName"), QStringLiteral("guest5001")},
                                      {QStringLiteral("password"), kPassword},
                                      {QStringLiteral("access_token"), kToken},
                                      {QStringLiteral("refresh_token"), QStringLiteral("refresh-SECRET")}}));
        test::LogCapture log;
        const auto result = QCoro::waitFor(rig.auth->registerGuest());
        QVERIFY(result.success);
        AuthProvider &auth = *rig.auth;
        QVERIFY(auth.isAuthenticated());
        QVERIFY(!auth.isFirstLaunch());
        QVERIFY(auth.rememberPassword());
        QCOMPARE(auth.savedAccount(), QStringLiteral("5001")); // the user ID, as there is no e-mail
        QCOMPARE(auth.savedPassword(), kPassword);
        QCOMPARE(rig.client.accessToken(), std::optional(kToken));
        QCOMPARE(rig.prefs.getBool(QStringLiteral("isFirstLaunch")), std::optional(false));
        QCOMPARE(rig.prefs.getText(QStringLiteral("savedAccount")), std::optional(QStringLiteral("5001")));
        QCOMPARE(rig.prefs.getText(QStringLiteral("userId")), std::optional(QStringLiteral("5001")));
        QCOMPARE(rig.secrets->value(QStringLiteral("savedPassword")), kPassword);
        QCOMPARE(rig.secrets->value(QStringLiteral("accessToken")), kToken);
        QCOMPARE(rig.lastBody().value(QStringLiteral("version")).toString(), QStringLiteral("110"));
        QCOMPARE(rig.lastBody().value(QStringLiteral("sign")).toString().size(), 172);
        QVERIFY(log.contains(QStringLiteral("=== autoRegister Response ===")));
        QVERIFY(!log.anyLineContains(kPassword));
        QVERIFY(!log.anyLineContains(kToken));
        QVERIFY(!log.anyLineContains(rig.lastBody().value(QStringLiteral("sign")).toString()));
    }

    void refusedGuestRegistrationChangesNothing()
    {
        Rig rig;
        rig.reply(QStringLiteral("/getTempAccount"),
                  envelope(403, QJsonValue::Undefined, QStringLiteral("签名校验失败")));
        const auto result = QCoro::waitFor(rig.auth->registerGuest());
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("签名校验失败"));
        QVERIFY(rig.auth->isFirstLaunch());
        QVERIFY(!rig.prefs.getBool(QStringLiteral("isFirstLaunch")).has_value());
    }

    void loginRemembersThenForgetsCredentials()
    {
        Rig rig;
        rig.reply(QStringLiteral("/login"), envelope(200, rig.loginData()));
        test::LogCapture log;
        QVERIFY(QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), kPassword, true)).success);
        QCOMPARE(rig.auth->userEmail(), std::optional(QStringLiteral("user@example.com")));
        QCOMPARE(rig.auth->savedPassword(), kPassword);
        QCOMPARE(rig.secrets->value(QStringLiteral("savedPassword")), kPassword);
        QCOMPARE(rig.prefs.getBool(QStringLiteral("rememberPassword")), std::optional(true));
        QCOMPARE(rig.lastBody().value(QStringLiteral("password")).toString(), passwordDigest(kPassword));
        QCOMPARE(rig.client.accessToken(), std::optional(kToken));
        QVERIFY(log.contains(QStringLiteral("=== Login - Saving credentials ===")));

        // A numeric user ID keeps the e-mail of the earlier login; remembering off clears both keys.
        QVERIFY(QCoro::waitFor(rig.auth->login(QStringLiteral("1234"), kPassword, false)).success);
        QCOMPARE(rig.auth->userEmail(), std::optional(QStringLiteral("user@example.com")));
        QVERIFY(rig.auth->savedAccount().isEmpty());
        QVERIFY(!rig.prefs.getText(QStringLiteral("savedAccount")).has_value());
        QVERIFY(!rig.secrets->contains(QStringLiteral("savedPassword")));
        QVERIFY(log.contains(QStringLiteral("=== Login - Clearing credentials ===")));
        QVERIFY(!log.anyLineContains(kPassword));
        QVERIFY(!log.anyLineContains(passwordDigest(kPassword)));
        QVERIFY(!log.anyLineContains(kToken));
    }

    void refusedLoginKeepsRememberedCredentials()
    {
        Rig rig;
        rig.reply(QStringLiteral("/login"), envelope(200, rig.loginData()));
        QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), kPassword, true));
        rig.reply(QStringLiteral("/login"),
                  envelope(403, QJsonValue::Undefined, QStringLiteral("账号或密码错误")));
        const auto result =
            QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), QStringLiteral("x"), false));
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("账号或密码错误"));
        QCOMPARE(rig.auth->savedPassword(), kPassword);
        QVERIFY(rig.auth->rememberPassword());
    }

    void loginWithANonTextTokenIsAnUnexpectedError()
    {
        Rig rig;
        QJsonObject data = rig.loginData();
        data.insert(QStringLiteral("userId"), 1234);
        rig.reply(QStringLiteral("/login"), envelope(200, data));
        test::LogCapture log;
        const auto result = QCoro::waitFor(rig.auth->login(QStringLiteral("1234"), kPassword));
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("发生意外错误"));
        QVERIFY(log.anyLineContains(QStringLiteral("Unexpected login error: ")));
        QVERIFY(!rig.prefs.getBool(QStringLiteral("isAuthenticated")).has_value());
    }

    void registrationWithTheFallbackIdentitySendsNothing()
    {
        Rig rig(test::FixedDeviceInformation::unreadable());
        const auto result = QCoro::waitFor(rig.auth->registerAccount(QStringLiteral("new@example.com"),
                                                                     kPassword, QStringLiteral("123456")));
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("注册失败"));
        QVERIFY(rig.backend.requests().isEmpty());
    }

    void registrationLogsInWithoutRemembering()
    {
        Rig rig;
        rig.reply(QStringLiteral("/vRegister"), envelope(200, QJsonObject{}));
        rig.reply(QStringLiteral("/login"),
                  envelope(403, QJsonValue::Undefined, QStringLiteral("账号或密码错误")));
        auto result = QCoro::waitFor(rig.auth->registerAccount(QStringLiteral("new@example.com"), kPassword,
                                                               QStringLiteral("123456")));
        // The account exists, but the automatic login failed: that failure is the result.
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("账号或密码错误"));

        rig.reply(QStringLiteral("/login"), envelope(200, rig.loginData()));
        result = QCoro::waitFor(rig.auth->registerAccount(QStringLiteral("new@example.com"), kPassword,
                                                          QStringLiteral("123456")));
        QVERIFY(result.success);
        QVERIFY(rig.auth->isAuthenticated());
        QVERIFY(!rig.auth->rememberPassword());
        const QList<test::RecordedRequest> requests = rig.backend.requests();
        QCOMPARE(requests.at(requests.size() - 2).path, QStringLiteral("/server/app/vRegister"));
        QCOMPARE(requests.last().path, QStringLiteral("/server/app/login"));
    }

    void userInformationIsAppliedAndCached()
    {
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC); });
        Rig rig;
        rig.prefs.setBool(QStringLiteral("rememberPassword"), true);
        rig.prefs.setText(QStringLiteral("newSubUrl"), QStringLiteral("https://other.example/s/SUBSECRET"));
        rig.prefs.setText(QStringLiteral("cached_userEmail"), QStringLiteral("old@example.com"));
        rig.auth = std::make_unique<AuthProvider>(rig.prefs, rig.protectedStore, rig.client);
        QCoro::waitFor(rig.auth->whenLoaded());

        const QString expiry =
            QString::number(QDateTime(QDate(2026, 12, 16), QTime(12, 1, 30), Qt::UTC).toSecsSinceEpoch());
        rig.reply(QStringLiteral("/getUserInfo"),
                  envelope(200, QJsonObject{{QStringLiteral("userId"), 1234},
                                            {QStringLiteral("expiredAt"), expiry},
                                            {QStringLiteral("vip_level"), QStringLiteral("1")},
                                            {QStringLiteral("subUrl"), kSubUrl},
                                            {QStringLiteral("userIdentity"), QStringLiteral("member")}}));
        test::LogCapture log;
        QVERIFY(QCoro::waitFor(rig.auth->getUserInfo()));
        AuthProvider &auth = *rig.auth;
        QCOMPARE(auth.userId(), std::optional(QStringLiteral("1234")));
        QCOMPARE(auth.remainingDays(), std::optional<qint64>(1));
        QCOMPARE(auth.remainingMinutes(), std::optional<qint64>(1441));
        QVERIFY(!auth.isExpired());
        // The re-targeted URL wins over the backend's for as long as this login lasts.
        QCOMPARE(auth.subUrl(), std::optional(QStringLiteral("https://other.example/s/SUBSECRET")));
        QCOMPARE(rig.prefs.getText(QStringLiteral("subUrl")), auth.subUrl());
        // No e-mail in the reply: the field is cleared, the cached e-mail stays as it was.
        QVERIFY(!auth.userEmail().has_value());
        QCOMPARE(rig.prefs.getText(QStringLiteral("cached_userEmail")),
                 std::optional(QStringLiteral("old@example.com")));
        QCOMPARE(rig.prefs.getText(QStringLiteral("cached_vipExpireTime")), std::optional(expiry));
        QCOMPARE(rig.prefs.getText(QStringLiteral("cached_userIdentity")),
                 std::optional(QStringLiteral("member")));
        QVERIFY(log.contains(QStringLiteral("subUrl: ***")));
        QVERIFY(log.contains(QStringLiteral("=== 用户信息已缓存到本地 ===")));
        QVERIFY(!log.anyLineContains(QStringLiteral("SUBSECRET")));
    }

    void emailReplacesTheRememberedAccountOnlyWhenRemembering_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("savedAccount");
        QTest::newRow("remembering") << true << QStringLiteral("bound@example.com");
        QTest::newRow("not remembering") << false << QStringLiteral("guest5001");
    }

    void emailReplacesTheRememberedAccountOnlyWhenRemembering()
    {
        QFETCH(bool, remember);
        QFETCH(QString, savedAccount);
        Rig rig;
        rig.prefs.setBool(QStringLiteral("rememberPassword"), remember);
        rig.prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("guest5001"));
        rig.auth = std::make_unique<AuthProvider>(rig.prefs, rig.protectedStore, rig.client);
        QCoro::waitFor(rig.auth->whenLoaded());
        rig.reply(QStringLiteral("/getUserInfo"),
                  envelope(200, QJsonObject{{QStringLiteral("email"), QStringLiteral("bound@example.com")}}));
        QVERIFY(QCoro::waitFor(rig.auth->getUserInfo()));
        QCOMPARE(rig.auth->savedAccount(), savedAccount);
        QCOMPARE(rig.prefs.getText(QStringLiteral("savedAccount")), std::optional(savedAccount));
        // Without an expiry the membership counts as expired.
        QCOMPARE(rig.auth->remainingMinutes(), std::optional<qint64>(0));
    }

    void failedRefreshMakesTheMembershipExpired_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::newRow("refused") << QByteArray(R"({"code":500,"msg":"x"})")
                                 << QStringLiteral("getUserInfo失败或data为null");
        QTest::newRow("member of the wrong type")
            << QByteArray(R"({"code":200,"data":{"expiredAt":1797000000}})")
            << QStringLiteral("获取用户信息异常: ");
        QTest::newRow("server error")
            << QByteArray(R"({"msg":"维护中"})") << QStringLiteral("获取用户信息失败: 维护中");
    }

    void failedRefreshMakesTheMembershipExpired()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        Rig rig;
        const int status = body.contains("维护中") ? 503 : 200;
        rig.backend.setReply(QStringLiteral("/server/app/getUserInfo"),
                             test::ScriptedReply::raw(status, body, "application/json"));
        test::LogCapture log;
        QVERIFY(!QCoro::waitFor(rig.auth->getUserInfo()));
        QCOMPARE(rig.auth->remainingMinutes(), std::optional<qint64>(0));
        QVERIFY(rig.auth->isExpired());
        QVERIFY(log.anyLineContains(line));
    }

    void bindingRefreshesTheUserInformation()
    {
        Rig rig;
        rig.reply(QStringLiteral("/bindAcc"), envelope(200, QJsonObject{}));
        rig.reply(QStringLiteral("/getUserInfo"),
                  envelope(200, QJsonObject{{QStringLiteral("email"), QStringLiteral("bound@example.com")},
                                            {QStringLiteral("userIdentity"), QStringLiteral("member")}}));
        QVERIFY(QCoro::waitFor(rig.auth->bindAccount(QStringLiteral("654321"), passwordDigest(kPassword),
                                                     QStringLiteral("bound@example.com")))
                    .success);
        QCOMPARE(rig.auth->userIdentity(), std::optional(QStringLiteral("member")));
        QCOMPARE(rig.backend.requests().last().path, QStringLiteral("/server/app/getUserInfo"));
    }

    void deletingTheAccountSignsOut()
    {
        Rig rig;
        rig.reply(QStringLiteral("/login"), envelope(200, rig.loginData()));
        QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), kPassword));
        rig.reply(QStringLiteral("/disableAccount"), envelope(200));
        QVERIFY(QCoro::waitFor(rig.auth->disableAccount()).success);
        QCOMPARE(rig.backend.requests().last().method, QStringLiteral("GET"));
        QVERIFY(!rig.auth->isAuthenticated());
        QVERIFY(!rig.client.accessToken().has_value());
    }
};

QTEST_GUILESS_MAIN(TestAccountOperations)
#include "tst_accountoperations.moc"
