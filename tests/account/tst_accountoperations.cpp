// AuthProvider's account operations and user-information refresh against a real local backend:
// what is sent, what is kept in memory and in which store, and what is never logged.

#include "account/authprovider.h"
#include "api/passworddigest.h"
#include "apirig.h"
#include "backendjson.h"
#include "core/clock.h"
#include "core/deploymentsettings.h"
#include "core/preferences.h"
#include "fixeddeviceinformation.h"
#include "logcapture.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace velmora;
using test::envelope;

// QTest::addColumn accepts only types known to the meta-type system, and the macro has to stand
// outside any namespace. The columns of aSavedLoginIsNeverAFirstLaunch_data need it.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// The tests search captured log lines for these values, so they must stay distinctive: a text that
// also turns up in ordinary output would fail the searches without any leak.
const QString kToken = QStringLiteral("tok-SECRET-5150");
const QString kPassword = QStringLiteral("pw-SECRET-42");
// The last part of the path is the same as in the re-targeted URL of
// userInformationIsAppliedAndCached, so one log search there catches either URL.
const QString kSubUrl = QStringLiteral("https://sub.example/s/SUBSECRET");

// A provider on the API rig, with the development signing key and build number "110".
struct Rig : test::ApiRig
{
    std::unique_ptr<AuthProvider> auth;

    // Only registrationWithTheFallbackIdentitySendsNothing passes a device of its own; the other
    // tests run with this default.
    explicit Rig(std::shared_ptr<DeviceInformation> device = std::make_shared<test::FixedDeviceInformation>())
    {
        // Providers that a test builds itself, to act out a restart, go without these settings.
        // They only load and refresh; the registrations all run on the provider made here.
        AccountSettings settings{DeploymentSettings::builtIn().signingPrivateKeyPem, QStringLiteral("110"),
                                 std::move(device)};
        auth = std::make_unique<AuthProvider>(prefs, protectedStore, client, std::move(settings));
        // Loading is asynchronous. waitFor runs an event loop until it has finished, so a test
        // starts from the loaded state and its first operation cannot overlap with the load.
        QCoro::waitFor(auth->whenLoaded());
    }

    // Returns a new object on each call, so loginReplyMembers can overwrite one member without
    // touching the replies of other tests.
    QJsonObject loginData() const
    {
        return {{QStringLiteral("access_token"), kToken},
                {QStringLiteral("refresh_token"), QStringLiteral("refresh-SECRET")},
                {QStringLiteral("userId"), QStringLiteral("1234")}};
    }
};

} // namespace

// Each test builds its own Rig, scripts the backend's reply by path, runs an operation to its end
// with QCoro::waitFor and then compares the places the result may reach: the provider's fields,
// the preferences, the protected store and the client's token. A reply has to be scripted before
// the call that fetches it, and a LogCapture has to exist before the call whose output it checks.
class TestAccountOperations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, also when a failed check
    // returned early, so a fixed time set by one test cannot reach the next.
    void cleanup() { Clock::setSource({}); }

    void guestRegistrationRemembersTheGeneratedAccount()
    {
        Rig rig;
        // The user ID is a JSON number here and text in loginData; the provider has to hold it as
        // the text "5001" either way.
        rig.reply(QStringLiteral("/getTempAccount"),
                  envelope(200, {},
                           QJsonObject{{QStringLiteral("userId"), 5001},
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
        // From here on the stores are checked instead of memory: flags, account and user ID belong
        // in the preferences, while the password and the token belong in the protected store.
        QCOMPARE(rig.prefs.getBool(QStringLiteral("isFirstLaunch")), std::optional(false));
        QCOMPARE(rig.prefs.getText(QStringLiteral("savedAccount")), std::optional(QStringLiteral("5001")));
        QCOMPARE(rig.prefs.getText(QStringLiteral("userId")), std::optional(QStringLiteral("5001")));
        QCOMPARE(rig.secrets->value(QStringLiteral("savedPassword")), kPassword);
        QCOMPARE(rig.secrets->value(QStringLiteral("accessToken")), kToken);
        // "110" is the build number that Rig put into the account settings.
        QCOMPARE(rig.lastBody().value(QStringLiteral("version")).toString(), QStringLiteral("110"));
        // Only the length of the signature is compared, not its text; the log check further down
        // takes the text from the recorded request.
        QCOMPARE(rig.lastBody().value(QStringLiteral("sign")).toString().size(), 172);
        QVERIFY(log.contains(QStringLiteral("=== autoRegister Response ===")));
        QVERIFY(!log.anyLineContains(kPassword));
        QVERIFY(!log.anyLineContains(kToken));
        QVERIFY(!log.anyLineContains(rig.lastBody().value(QStringLiteral("sign")).toString()));
    }

    // The refusal comes as a code in the reply, and its message must reach the caller unchanged.
    // The first-launch key must stay absent, not merely true: a key written as false would keep
    // the next start from counting as a first launch.
    void refusedGuestRegistrationChangesNothing()
    {
        Rig rig;
        rig.reply(QStringLiteral("/getTempAccount"), envelope(403, QStringLiteral("签名校验失败")));
        const auto result = QCoro::waitFor(rig.auth->registerGuest());
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("签名校验失败"));
        QVERIFY(rig.auth->isFirstLaunch());
        QVERIFY(!rig.prefs.getBool(QStringLiteral("isFirstLaunch")).has_value());
    }

    // Signs in twice on one provider, first remembering and then not, so the second half shows
    // that values really stored before are removed again.
    void loginRemembersThenForgetsCredentials()
    {
        Rig rig;
        rig.reply(QStringLiteral("/login"), envelope(200, {}, rig.loginData()));
        test::LogCapture log;
        QVERIFY(QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), kPassword, true)).success);
        QCOMPARE(rig.auth->userEmail(), std::optional(QStringLiteral("user@example.com")));
        QCOMPARE(rig.auth->savedPassword(), kPassword);
        QCOMPARE(rig.secrets->value(QStringLiteral("savedPassword")), kPassword);
        QCOMPARE(rig.prefs.getBool(QStringLiteral("rememberPassword")), std::optional(true));
        // The caller passes the plain password, and the request carries its digest. Both forms are
        // therefore searched for in the log at the end.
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

    // The second sign-in differs in two ways, a wrong password and remembering switched off. Had
    // the provider acted on the switch before it knew the reply, the password saved by the first
    // sign-in would be gone.
    void refusedLoginKeepsRememberedCredentials()
    {
        Rig rig;
        rig.reply(QStringLiteral("/login"), envelope(200, {}, rig.loginData()));
        QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), kPassword, true));
        rig.reply(QStringLiteral("/login"), envelope(403, QStringLiteral("账号或密码错误")));
        const auto result =
            QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), QStringLiteral("x"), false));
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("账号或密码错误"));
        QCOMPARE(rig.auth->savedPassword(), kPassword);
        QVERIFY(rig.auth->rememberPassword());
    }

    // The sign-in reply's members: a numeric "userId" is accepted as in the other replies; a member of
    // a wrong type fails the sign-in before anything is stored, the token in the client included.
    void loginReplyMembers_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("numeric userId") << QStringLiteral("userId") << QJsonValue(1234) << true;
        QTest::newRow("text userId") << QStringLiteral("userId") << QJsonValue(QStringLiteral("1234"))
                                     << true;
        // An empty object has no text or number to take as an ID, so it must fail and not turn
        // into an empty user ID.
        QTest::newRow("userId an object") << QStringLiteral("userId") << QJsonValue(QJsonObject{}) << false;
        QTest::newRow("token a number") << QStringLiteral("access_token") << QJsonValue(42) << false;
        QTest::newRow("refresh token a list")
            << QStringLiteral("refresh_token") << QJsonValue(QJsonArray{}) << false;
    }
    void loginReplyMembers()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(bool, accepted);
        Rig rig;
        QJsonObject data = rig.loginData();
        // Inserting under an existing key replaces its value, so each row spoils or varies one
        // member and leaves the other two valid.
        data.insert(member, value);
        rig.reply(QStringLiteral("/login"), envelope(200, {}, data));
        test::LogCapture log;
        const auto result = QCoro::waitFor(rig.auth->login(QStringLiteral("1234"), kPassword));
        QCOMPARE(result.success, accepted);
        QCOMPARE(rig.auth->isAuthenticated(), accepted);
        // The key must be absent after a failure; a stored false would fail this check too, since
        // it has a value.
        QCOMPARE(rig.prefs.getBool(QStringLiteral("isAuthenticated")).has_value(), accepted);
        if (accepted) {
            // Holds for the numeric and the text row alike: 1234 and "1234" both end up as the
            // same text.
            QCOMPARE(rig.auth->userId(), std::optional(QStringLiteral("1234")));
            QCOMPARE(rig.client.accessToken(), std::optional(kToken));
            return;
        }
        QVERIFY2(result.message.startsWith(QStringLiteral("未知错误: ")), qPrintable(result.message));
        // In the rows with a bad "userId" or refresh token the access token itself is valid, so
        // these checks show that it is not handed to the client or the store before the whole
        // reply has been read.
        QVERIFY(!rig.client.accessToken());
        QVERIFY(!rig.secrets->contains(QStringLiteral("accessToken")));
        QVERIFY(!log.anyLineContains(kToken));
    }

    // A first launch whose guest registration failed, then a sign-in with the user's own account: the
    // sign-in ends the first launch, so the next start never registers a guest over it.
    void aSignInEndsTheFirstLaunch()
    {
        Rig rig;
        rig.reply(QStringLiteral("/getTempAccount"), envelope(503, QStringLiteral("x")));
        QVERIFY(!QCoro::waitFor(rig.auth->registerGuest()).success);
        QVERIFY(rig.auth->isFirstLaunch());
        rig.reply(QStringLiteral("/login"), envelope(200, {}, rig.loginData()));
        QVERIFY(QCoro::waitFor(rig.auth->login(QStringLiteral("own@example.com"), kPassword, true)).success);
        QVERIFY(!rig.auth->isFirstLaunch());
        QCOMPARE(rig.prefs.getBool(QStringLiteral("isFirstLaunch")), std::optional(false));

        // A second provider over the same preferences and protected store stands for the next
        // start of the program: what it knows can only come from what the sign-in stored.
        AuthProvider next(rig.prefs, rig.protectedStore, rig.client);
        QCoro::waitFor(next.whenLoaded());
        QVERIFY(!next.isFirstLaunch());
        QVERIFY(next.isAuthenticated());
    }

    // What an earlier version left: a saved login, and "isFirstLaunch" still true (or absent). A start
    // with a saved login is never a first launch.
    void aSavedLoginIsNeverAFirstLaunch_data()
    {
        // An empty optional means that the key is not written at all. The expected result is true
        // only when no login is saved and the key is not false: (absent, absent) and (false, true)
        // give true, while (true, true), (true, absent) and (false, false) give false.
        QTest::addColumn<std::optional<bool>>("authenticated");
        QTest::addColumn<std::optional<bool>>("firstLaunchKey");
        QTest::addColumn<bool>("firstLaunch");
        QTest::newRow("fresh machine") << std::optional<bool>() << std::optional<bool>() << true;
        QTest::newRow("signed out, never registered") << std::optional(false) << std::optional(true) << true;
        QTest::newRow("signed in, key true") << std::optional(true) << std::optional(true) << false;
        QTest::newRow("signed in, key absent") << std::optional(true) << std::optional<bool>() << false;
        QTest::newRow("signed out after a registration")
            << std::optional(false) << std::optional(false) << false;
    }
    void aSavedLoginIsNeverAFirstLaunch()
    {
        QFETCH(std::optional<bool>, authenticated);
        QFETCH(std::optional<bool>, firstLaunchKey);
        QFETCH(bool, firstLaunch);
        // The rig's own provider has loaded from empty preferences by now. The keys are written
        // afterwards, and the provider under test is built last so that it loads them.
        Rig rig;
        if (authenticated)
            rig.prefs.setBool(QStringLiteral("isAuthenticated"), *authenticated);
        if (firstLaunchKey)
            rig.prefs.setBool(QStringLiteral("isFirstLaunch"), *firstLaunchKey);
        AuthProvider auth(rig.prefs, rig.protectedStore, rig.client);
        QCoro::waitFor(auth.whenLoaded());
        QCOMPARE(auth.isFirstLaunch(), firstLaunch);
    }

    // Without a readable device the registration has to stop before the network. No reply is
    // scripted, and the empty request list proves that the failure is local and not an answer from
    // the backend.
    void registrationWithTheFallbackIdentitySendsNothing()
    {
        Rig rig(test::FixedDeviceInformation::unreadable());
        const auto result = QCoro::waitFor(rig.auth->registerAccount(QStringLiteral("new@example.com"),
                                                                     kPassword, QStringLiteral("123456")));
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("注册失败"));
        QVERIFY(rig.backend.requests().isEmpty());
    }

    // Registration is two requests, first the registration and then a sign-in with the same
    // credentials. The first half lets the sign-in fail, the second half lets it succeed.
    void registrationLogsInWithoutRemembering()
    {
        Rig rig;
        rig.reply(QStringLiteral("/vRegister"), envelope(200, {}, QJsonObject{}));
        rig.reply(QStringLiteral("/login"), envelope(403, QStringLiteral("账号或密码错误")));
        auto result = QCoro::waitFor(rig.auth->registerAccount(QStringLiteral("new@example.com"), kPassword,
                                                               QStringLiteral("123456")));
        // The account exists, but the automatic login failed: that failure is the result.
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("账号或密码错误"));

        // Replaces the refusal scripted for the same path; the reply for the registration stays in
        // force for the second call.
        rig.reply(QStringLiteral("/login"), envelope(200, {}, rig.loginData()));
        result = QCoro::waitFor(rig.auth->registerAccount(QStringLiteral("new@example.com"), kPassword,
                                                          QStringLiteral("123456")));
        QVERIFY(result.success);
        QVERIFY(rig.auth->isAuthenticated());
        QVERIFY(!rig.auth->rememberPassword());
        // The backend keeps the requests of both calls, so the order is read from the end of the
        // list, where the second call's pair stands.
        const QList<test::RecordedRequest> requests = rig.backend.requests();
        QCOMPARE(requests.at(requests.size() - 2).path, QStringLiteral("/server/app/vRegister"));
        QCOMPARE(requests.last().path, QStringLiteral("/server/app/login"));
    }

    // Covers one refresh from reply to memory and cache, including the two values that the reply
    // must not overwrite: a re-targeted subscription URL and a cached e-mail.
    void userInformationIsAppliedAndCached()
    {
        // The remaining time is measured against this clock, so it has to be fixed before the
        // refresh for the expected numbers to hold.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC); });
        Rig rig;
        rig.prefs.setBool(QStringLiteral("rememberPassword"), true);
        rig.prefs.setText(QStringLiteral("newSubUrl"), QStringLiteral("https://other.example/s/SUBSECRET"));
        rig.prefs.setText(QStringLiteral("cached_userEmail"), QStringLiteral("old@example.com"));
        // The provider made by Rig loaded before these preferences existed, so a new one takes its
        // place and reads them.
        rig.auth = std::make_unique<AuthProvider>(rig.prefs, rig.protectedStore, rig.client);
        QCoro::waitFor(rig.auth->whenLoaded());

        // One day, one minute and 30 seconds after the fixed time, as text in seconds since the
        // epoch. That is 86490 seconds: 1441 full minutes with the half minute dropped, and one
        // full day.
        const QString expiry =
            QString::number(QDateTime(QDate(2026, 12, 16), QTime(12, 1, 30), Qt::UTC).toSecsSinceEpoch());
        rig.reply(QStringLiteral("/getUserInfo"),
                  envelope(200, {},
                           QJsonObject{{QStringLiteral("userId"), 1234},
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
        // The cache must hold the same URL as the provider; with the backend's URL stored, the
        // next start would lose the re-targeting.
        QCOMPARE(rig.prefs.getText(QStringLiteral("subUrl")), auth.subUrl());
        // No e-mail in the reply: the field is cleared, the cached e-mail stays as it was.
        QVERIFY(!auth.userEmail().has_value());
        QCOMPARE(rig.prefs.getText(QStringLiteral("cached_userEmail")),
                 std::optional(QStringLiteral("old@example.com")));
        QCOMPARE(rig.prefs.getText(QStringLiteral("cached_vipExpireTime")), std::optional(expiry));
        QCOMPARE(rig.prefs.getText(QStringLiteral("cached_userIdentity")),
                 std::optional(QStringLiteral("member")));
        // The log line for the URL is still expected, with its value masked, so leaving the line
        // out would fail as well.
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

    // Starts with a remembered guest account and refreshes with a reply that brings an e-mail.
    // Without remembering, the old account stays in memory and in the preferences; a refresh does
    // not clear it as a sign-in with remembering off does.
    void emailReplacesTheRememberedAccountOnlyWhenRemembering()
    {
        QFETCH(bool, remember);
        QFETCH(QString, savedAccount);
        Rig rig;
        rig.prefs.setBool(QStringLiteral("rememberPassword"), remember);
        rig.prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("guest5001"));
        rig.auth = std::make_unique<AuthProvider>(rig.prefs, rig.protectedStore, rig.client);
        QCoro::waitFor(rig.auth->whenLoaded());
        rig.reply(
            QStringLiteral("/getUserInfo"),
            envelope(200, {}, QJsonObject{{QStringLiteral("email"), QStringLiteral("bound@example.com")}}));
        QVERIFY(QCoro::waitFor(rig.auth->getUserInfo()));
        QCOMPARE(rig.auth->savedAccount(), savedAccount);
        QCOMPARE(rig.prefs.getText(QStringLiteral("savedAccount")), std::optional(savedAccount));
        // Without an expiry the membership counts as expired.
        QCOMPARE(rig.auth->remainingMinutes(), std::optional<qint64>(0));
    }

    // A refresh that fails (refused, a member of the wrong type, a server error, no server at all)
    // says nothing about the membership: the remaining time known before stays, from the cache at
    // start or from the last refresh. Its own failure line stays.
    void failedRefreshKeepsTheLastKnownRemainingTime_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: nothing listens
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fromCache");
        // Three kinds of failure run with both sources of the earlier time and the fourth with the
        // cache only, which makes seven rows. addRow formats like printf, so the source has to be
        // a C string.
        for (const bool fromCache : {true, false}) {
            const char *source = fromCache ? "cached" : "refreshed";
            QTest::addRow("refused, %s", source)
                << QByteArray(R"({"code":500,"msg":"x"})") << QStringLiteral("getUserInfo失败或data为null")
                << fromCache;
            // The expiry is a number here, where the accepted replies carry text. It also lies
            // before the fixed time, so a provider that took it anyway could not still report 1441
            // minutes.
            QTest::addRow("member of the wrong type, %s", source)
                << QByteArray(R"({"code":200,"data":{"expiredAt":1797000000}})")
                << QStringLiteral("获取用户信息异常: ") << fromCache;
            QTest::addRow("server error, %s", source)
                << QByteArray(R"({"msg":"维护中"})") << QStringLiteral("获取用户信息失败: 维护中")
                << fromCache;
            // The branch without a server builds a new provider, which has to load the earlier
            // time from the preferences, so only the cached case fits it.
            if (fromCache)
                QTest::addRow("no server, %s", source)
                    << QByteArray() << QStringLiteral("获取用户信息失败: ") << fromCache;
        }
    }

    // First brings the provider to a known 1441 minutes, from the cache or by a successful
    // refresh, then lets a refresh fail and expects the same numbers and the failure's own log
    // line.
    void failedRefreshKeepsTheLastKnownRemainingTime()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QFETCH(bool, fromCache);
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC); });
        const QString expiry =
            QString::number(QDateTime(QDate(2026, 12, 16), QTime(12, 1, 30), Qt::UTC).toSecsSinceEpoch());
        Rig rig;
        if (fromCache) {
            // Both keys are written before the provider is built, because it reads them while
            // loading.
            rig.prefs.setBool(QStringLiteral("isAuthenticated"), true);
            rig.prefs.setText(QStringLiteral("cached_vipExpireTime"), expiry);
            rig.auth = std::make_unique<AuthProvider>(rig.prefs, rig.protectedStore, rig.client);
            QCoro::waitFor(rig.auth->whenLoaded());
        } else {
            rig.reply(QStringLiteral("/getUserInfo"),
                      envelope(200, {}, QJsonObject{{QStringLiteral("expiredAt"), expiry}}));
            QVERIFY(QCoro::waitFor(rig.auth->getUserInfo()));
        }
        QCOMPARE(rig.auth->remainingMinutes(), std::optional<qint64>(1441));

        if (body.isEmpty()) {
            // The offline provider shares the rig's stores but has its own pool and client, aimed
            // at an address where nothing listens. Declared in this order, the provider is
            // destroyed first, then the client, then the pool.
            ApiDomainPool deadPool(rig.prefs, test::TestBackend::closedBaseUrl());
            ApiClient deadClient(deadPool);
            AuthProvider offline(rig.prefs, rig.protectedStore, deadClient);
            QCoro::waitFor(offline.whenLoaded());
            test::LogCapture log;
            QVERIFY(!QCoro::waitFor(offline.getUserInfo()));
            QCOMPARE(offline.remainingMinutes(), std::optional<qint64>(1441));
            QVERIFY(!offline.isExpired());
            QVERIFY(log.anyLineContains(line));
            return;
        }
        // Only the maintenance row is an HTTP error. The other two arrive with status 200 and fail
        // later, by the code inside the JSON or by the type of a member.
        const int status = body.contains("维护中") ? 503 : 200;
        rig.backend.setReply(QStringLiteral("/server/app/getUserInfo"),
                             test::ScriptedReply::raw(status, body, "application/json"));
        // Capturing starts after the setup, so the expected line can only come from the failing
        // refresh.
        test::LogCapture log;
        QVERIFY(!QCoro::waitFor(rig.auth->getUserInfo()));
        QCOMPARE(rig.auth->remainingMinutes(), std::optional<qint64>(1441));
        QCOMPARE(rig.auth->remainingDays(), std::optional<qint64>(1));
        QVERIFY(!rig.auth->isExpired());
        QVERIFY(log.anyLineContains(line));
    }

    // An answer from the backend without an expiry still expires the membership.
    void anAnswerWithoutExpiryStillExpires()
    {
        Rig rig;
        rig.reply(QStringLiteral("/getUserInfo"),
                  envelope(200, {}, QJsonObject{{QStringLiteral("userId"), 7}}));
        QVERIFY(QCoro::waitFor(rig.auth->getUserInfo()));
        QCOMPARE(rig.auth->remainingMinutes(), std::optional<qint64>(0));
        QVERIFY(rig.auth->isExpired());
    }

    void bindingRefreshesTheUserInformation()
    {
        Rig rig;
        rig.reply(QStringLiteral("/bindAcc"), envelope(200, {}, QJsonObject{}));
        rig.reply(QStringLiteral("/getUserInfo"),
                  envelope(200, {},
                           QJsonObject{{QStringLiteral("email"), QStringLiteral("bound@example.com")},
                                       {QStringLiteral("userIdentity"), QStringLiteral("member")}}));
        // Unlike login, which takes the plain password and makes the digest itself, binding is
        // given the finished digest here.
        QVERIFY(QCoro::waitFor(rig.auth->bindAccount(QStringLiteral("654321"), passwordDigest(kPassword),
                                                     QStringLiteral("bound@example.com")))
                    .success);
        // The reply to the binding is empty, so the identity can only come from the refresh that
        // follows it, which is also the last request recorded.
        QCOMPARE(rig.auth->userIdentity(), std::optional(QStringLiteral("member")));
        QCOMPARE(rig.backend.requests().last().path, QStringLiteral("/server/app/getUserInfo"));
    }

    // Signs in first so that there is a session to end. The reply to the deletion carries neither
    // message nor data, and success alone must clear both the provider's state and the client's
    // token.
    void deletingTheAccountSignsOut()
    {
        Rig rig;
        rig.reply(QStringLiteral("/login"), envelope(200, {}, rig.loginData()));
        QCoro::waitFor(rig.auth->login(QStringLiteral("user@example.com"), kPassword));
        rig.reply(QStringLiteral("/disableAccount"), envelope(200));
        QVERIFY(QCoro::waitFor(rig.auth->disableAccount()).success);
        QCOMPARE(rig.backend.requests().last().method, QStringLiteral("GET"));
        QVERIFY(!rig.auth->isAuthenticated());
        QVERIFY(!rig.client.accessToken().has_value());
    }
};

// Runs the tests under a QCoreApplication, which gives waitFor its event loop without a display.
// The included moc output is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAccountOperations)
#include "tst_accountoperations.moc"
