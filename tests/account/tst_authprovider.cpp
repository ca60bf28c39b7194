// AuthProvider's login state: the saved-state load, logout and the forced logout that an invalid-login
// reply from a real local backend triggers.

#include "account/authprovider.h"
#include "apirig.h"
#include "core/clock.h"
#include "logcapture.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Drives AuthProvider through loading, both kinds of logout and a subscription move, comparing its
// getters, its signals, the client's token and the stores behind it. A test first fills the
// preferences and secrets, then calls start(), which builds the provider and waits for its load,
// so whatever should be restored has to be saved before that call. The logout tests share two key
// checks; the subscription key, where the two logouts differ, is checked in the tests themselves.
const QString kToken = QStringLiteral("tok-SECRET-9911");
const QString kPassword = QStringLiteral("pw-SECRET-77");
const QString kSubUrl = QStringLiteral("https://sub.example/s/abcdef");

// Everything a provider needs, on a scripted backend and fresh stores; the provider starts on request.
struct Rig : test::ApiRig
{
    // Null until start(). As a member of the derived struct it is destroyed before the ApiRig
    // base, and so before the stores and the client it was built with.
    std::unique_ptr<AuthProvider> auth;

    AuthProvider &start()
    {
        auth = std::make_unique<AuthProvider>(prefs, protectedStore, client);
        // Runs the event loop until the load is done; otherwise a test could read the getters
        // before the saved values have arrived.
        QCoro::waitFor(auth->whenLoaded());
        return *auth;
    }

    // A signed-in user as the account operations leave one behind.
    void saveSignedInUser()
    {
        prefs.setBool(QStringLiteral("isAuthenticated"), true);
        prefs.setBool(QStringLiteral("isFirstLaunch"), false);
        // Differs from cached_userEmail below, so the restore test can tell which of the two the
        // provider took.
        prefs.setText(QStringLiteral("userEmail"), QStringLiteral("old@example.com"));
        prefs.setText(QStringLiteral("userPhone"), QStringLiteral("13800000000"));
        prefs.setText(QStringLiteral("userId"), QStringLiteral("1234"));
        prefs.setBool(QStringLiteral("rememberPassword"), true);
        prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("user@example.com"));
        prefs.setText(QStringLiteral("subUrl"), kSubUrl);
        // The suffix keeps this apart from subUrl, so restoring the wrong key would fail the
        // subUrl() check.
        prefs.setText(QStringLiteral("newSubUrl"), kSubUrl + QStringLiteral("?retargeted"));
        prefs.setText(QStringLiteral("selectedNodeName"), QStringLiteral("香港 01"));
        prefs.setTextList(QStringLiteral("api_domains_cache"), {backend.baseUrl()});
        prefs.setInt(QStringLiteral("api_domain_index"), 0);
        prefs.setText(QStringLiteral("cached_userId"), QStringLiteral("1234"));
        // 259230 s ahead, which is 3 whole days. The 30 spare seconds keep it at 3 when a little
        // time passes before the provider reads it; exactly three days could already give 2.
        prefs.setText(QStringLiteral("cached_vipExpireTime"),
                      QString::number(Clock::now().toSecsSinceEpoch() + qint64{3} * 86400 + 30));
        prefs.setText(QStringLiteral("cached_vipLevel"), QStringLiteral("1"));
        prefs.setText(QStringLiteral("cached_userIdentity"), QStringLiteral("member"));
        prefs.setText(QStringLiteral("cached_userEmail"), QStringLiteral("user@example.com"));
        secrets->insert(QStringLiteral("accessToken"), kToken);
        secrets->insert(QStringLiteral("refreshToken"), QStringLiteral("refresh-SECRET"));
        secrets->insert(QStringLiteral("savedPassword"), kPassword);
    }

    // The keys both kinds of logout leave alone.
    void checkKeptKeys() const
    {
        // A failing check in a helper returns from the helper alone; the failure is recorded, but
        // the calling test runs on.
        QCOMPARE(prefs.getText(QStringLiteral("savedAccount")),
                 std::optional(QStringLiteral("user@example.com")));
        QCOMPARE(secrets->value(QStringLiteral("savedPassword")), kPassword);
        QCOMPARE(prefs.getBool(QStringLiteral("rememberPassword")), std::optional(true));
        QVERIFY(prefs.getText(QStringLiteral("selectedNodeName")).has_value());
        QVERIFY(prefs.getTextList(QStringLiteral("api_domains_cache")).has_value());
        QVERIFY(prefs.getInt(QStringLiteral("api_domain_index")).has_value());
        QCOMPARE(prefs.getText(QStringLiteral("userId")), std::optional(QStringLiteral("1234")));
    }

    // The keys both kinds of logout remove.
    void checkRemovedKeys() const
    {
        // isAuthenticated was saved as a bool and the others as text, so each key is read both
        // ways. subUrl is left out because logout removes it while a forced logout keeps it.
        for (const char *key :
             {"isAuthenticated", "userEmail", "userPhone", "newSubUrl", "cached_userId",
              "cached_vipExpireTime", "cached_vipLevel", "cached_userIdentity", "cached_userEmail"})
            QVERIFY2(!prefs.getText(QLatin1String(key)).has_value() && !prefs.getBool(QLatin1String(key)),
                     key);
        QVERIFY(!secrets->contains(QStringLiteral("accessToken")));
        QVERIFY(!secrets->contains(QStringLiteral("refreshToken")));
    }
};

} // namespace

class TestAuthProvider : public QObject
{
    Q_OBJECT

private slots:
    void freshMachineHasTheInitialValues()
    {
        Rig rig;
        test::LogCapture log;
        AuthProvider &auth = rig.start();
        QVERIFY(auth.isFirstLaunch());
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!auth.rememberPassword());
        QVERIFY(auth.savedAccount().isEmpty());
        QVERIFY(auth.savedPassword().isEmpty());
        // No saved expiry means unknown time, which is not expired; an unreadable expiry, tested
        // further down, gives zero and is.
        QVERIFY(!auth.remainingMinutes().has_value());
        QVERIFY(!auth.isExpired());
        QVERIFY(!rig.client.accessToken().has_value());
        // Compares the whole log, so an extra line or a changed order fails too. The capture has
        // to exist before start(), since the load writes these lines.
        QCOMPARE(log.lines(),
                 (QStringList{QStringLiteral("=== AuthProvider _loadAuthState ==="),
                              QStringLiteral("isFirstLaunch: true"), QStringLiteral("isAuthenticated: false"),
                              QStringLiteral("rememberPassword: false"), QStringLiteral("savedAccount: "),
                              QStringLiteral("savedPassword: (empty)")}));
    }

    void savedLoginIsRestoredWithItsCachedMembership()
    {
        Rig rig;
        rig.saveSignedInUser();
        test::LogCapture log;
        AuthProvider &auth = rig.start();
        QVERIFY(auth.isAuthenticated());
        QVERIFY(!auth.isFirstLaunch());
        QCOMPARE(auth.userEmail(), std::optional(QStringLiteral("user@example.com"))); // the cached one wins
        QCOMPARE(auth.userIdentity(), std::optional(QStringLiteral("member")));
        QCOMPARE(auth.subUrl(), std::optional(kSubUrl));
        QCOMPARE(auth.remainingDays(), std::optional<qint64>(3));
        QCOMPARE(auth.savedPassword(), kPassword);
        QCOMPARE(rig.client.accessToken(), std::optional(kToken));
        QVERIFY(log.contains(QStringLiteral("=== 从缓存加载用户信息 ===")));
        QVERIFY(log.contains(QStringLiteral("cached remainingDays: 3")));
        // The mask shows that a password was loaded without showing it; the searches below cover
        // the token and the subscription address as well.
        QVERIFY(log.contains(QStringLiteral("savedPassword: ***")));
        QVERIFY(!log.anyLineContains(kPassword));
        QVERIFY(!log.anyLineContains(kToken));
        QVERIFY(!log.anyLineContains(kSubUrl));
    }

    void tokenReachesTheClientEvenWhenNotAuthenticated()
    {
        Rig rig;
        // isAuthenticated is left unsaved, so the token has to reach the client without a login
        // being restored.
        rig.secrets->insert(QStringLiteral("accessToken"), kToken);
        rig.start();
        QCOMPARE(rig.client.accessToken(), std::optional(kToken));
    }

    void unparsableCachedExpiryGivesZero()
    {
        Rig rig;
        rig.saveSignedInUser();
        // Overwrites the valid time, so it has to come after saveSignedInUser() and before
        // start(). The provider turns the unreadable text into 0, and zero counts as expired.
        rig.prefs.setText(QStringLiteral("cached_vipExpireTime"), QStringLiteral("soon"));
        AuthProvider &auth = rig.start();
        QCOMPARE(auth.remainingDays(), std::optional<qint64>(0));
        QCOMPARE(auth.remainingMinutes(), std::optional<qint64>(0));
        QVERIFY(auth.isExpired());
    }

    void logoutRemovesTheLoginAndTheSubscription()
    {
        Rig rig;
        rig.saveSignedInUser();
        AuthProvider &auth = rig.start();
        QSignalSpy signedOut(&auth, &AuthProvider::signedOut);
        QSignalSpy subscription(&auth, &AuthProvider::subscriptionChanged);
        // The keys are gone by the time the tunnel hears of it.
        bool keysGoneWhenSignedOut = false;
        // Sender and context are the same object, so the connection is direct: the lambda runs
        // inside the emit and sees the store at that moment, not after logout() has finished.
        QObject::connect(&auth, &AuthProvider::signedOut, &auth, [&] {
            keysGoneWhenSignedOut = !rig.prefs.getText(QStringLiteral("subUrl")).has_value();
        });
        QSignalSpy changed(&auth, &AuthProvider::changed);
        QCoro::waitFor(auth.logout());

        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!auth.subUrl().has_value());
        QVERIFY(!auth.userEmail().has_value());
        QCOMPARE(auth.savedPassword(), kPassword); // remembered credentials stay
        QVERIFY(!rig.client.accessToken().has_value());
        QCOMPARE(signedOut.size(), 1);
        QVERIFY(keysGoneWhenSignedOut);
        QCOMPARE(subscription.size(), 1);
        // The signal carries an empty optional, so a listener can tell that no subscription is
        // left from an empty address.
        QCOMPARE(subscription.first().first().value<std::optional<QString>>(), std::nullopt);
        QCOMPARE(changed.size(), 1);
        rig.checkRemovedKeys();
        rig.checkKeptKeys();
        QVERIFY(!rig.prefs.getText(QStringLiteral("subUrl")).has_value());
    }

    // A manual switch of the API domain moves the subscription address onto it: saved as both keys, and
    // handed to the tunnel; neither address appears in the log.
    void aDomainSwitchMovesTheSubscription()
    {
        Rig rig;
        rig.saveSignedInUser();
        rig.prefs.remove(QStringLiteral("newSubUrl"));
        AuthProvider &auth = rig.start();
        QSignalSpy subscription(&auth, &AuthProvider::subscriptionMoved);
        test::LogCapture log;

        // The new domain supplies scheme, host and port, while the path /s/abcdef is kept. As both
        // addresses share that path, one log search at the end covers them.
        auth.retargetSubscription(QStringLiteral("http://two.example:8443"));
        const QString moved = QStringLiteral("http://two.example:8443/s/abcdef");
        QCOMPARE(auth.storedSubscription(), std::optional(moved));
        QCOMPARE(rig.prefs.getText(QStringLiteral("subUrl")), std::optional(moved));
        QCOMPARE(rig.prefs.getText(QStringLiteral("newSubUrl")), std::optional(moved));
        QCOMPARE(subscription.size(), 1);
        QCOMPARE(subscription.first().first().toString(), moved);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("源切换后更新 subUrl")});

        // Already there: nothing changes, nothing is said.
        auth.retargetSubscription(QStringLiteral("http://two.example:8443"));
        QCOMPARE(subscription.size(), 1);
        // A domain that is no URL: logged without either address, the subscription stays.
        auth.retargetSubscription(QStringLiteral("::not a url::"));
        QCOMPARE(auth.storedSubscription(), std::optional(moved));
        QVERIFY(log.contains(
            QStringLiteral("源切换同步 subUrl 失败: the current API domain is not a valid URL")));
        QVERIFY(!log.anyLineContains(QStringLiteral("abcdef")));
    }

    void invalidLoginForcesLogout_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An invalid login arrives either as a code inside a successful HTTP reply or as the HTTP
        // status itself; both must end in the same forced logout.
        QTest::newRow("code 401 in a 2xx envelope")
            << 200 << QByteArray(R"({"code":401,"msg":"登录已失效"})");
        QTest::newRow("HTTP 401") << 401 << QByteArray(R"({"msg":"unauthorized"})");
    }

    void invalidLoginForcesLogout()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Rig rig;
        rig.saveSignedInUser();
        AuthProvider &auth = rig.start();
        // Starts as false, so a missing signal fails the check too. The order is the reverse of
        // logout(), where the stored keys are already gone when signedOut is sent.
        bool authenticatedWhenHookRan = false;
        QObject::connect(&auth, &AuthProvider::signedOut, &auth,
                         [&] { authenticatedWhenHookRan = auth.isAuthenticated(); });
        rig.reply(QStringLiteral("/getUserInfo"), test::ScriptedReply::raw(status, body, "application/json"));

        test::LogCapture log;
        QSignalSpy changed(&auth, &AuthProvider::changed);
        // QCoro::waitFor never returns from a task that raises, so the error is caught inside a task.
        auto request = [](ApiClient &client) -> QCoro::Task<bool> {
            try {
                co_await client.post<QJsonValue>(QStringLiteral("/getUserInfo"));
            } catch (const UnauthorizedException &) {
                co_return true;
            }
            co_return false;
        };
        QVERIFY(QCoro::waitFor(request(rig.client)));
        QVERIFY(authenticatedWhenHookRan); // the hook runs before anything is cleared
        QVERIFY(!auth.isAuthenticated());
        QCOMPARE(auth.subUrl(), std::optional(kSubUrl));
        QVERIFY(!rig.client.accessToken().has_value());
        QCOMPARE(changed.size(), 1);
        // Both rows expect this reason although their msg texts differ, so the log does not repeat
        // the server's words. Later lines are left open.
        QCOMPARE(log.lines().mid(0, 2), (QStringList{QStringLiteral("=== 心跳失败，强制退出登录 ==="),
                                                     QStringLiteral("原因: 登录状态已过期")}));
        // The stored secrets may go after the request has ended, so this polls while running the
        // event loop. It has to precede checkRemovedKeys(), which looks just once.
        QTRY_VERIFY(!rig.secrets->contains(QStringLiteral("refreshToken")));
        rig.checkRemovedKeys();
        rig.checkKeptKeys();
        QCOMPARE(rig.prefs.getText(QStringLiteral("subUrl")), std::optional(kSubUrl)); // kept, unlike logout
    }
};

// Creates a QCoreApplication, whose event loop waitFor() and QTRY_VERIFY depend on. The moc
// include is needed because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestAuthProvider)
#include "tst_authprovider.moc"
