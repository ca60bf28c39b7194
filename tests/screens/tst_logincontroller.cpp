// The sign-in screen's logic on a real root: the login request against a backend on 127.0.0.1, the
// preferences file, the protected-store double, the navigator and the message bar as the shell sees them.
#include "account/authprovider.h"
#include "api/passworddigest.h"
#include "core/preferences.h"
#include "fixeddeviceinformation.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "root/approot.h"
#include "screens/account/logincontroller.h"
#include "testbackend.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;
using Screen = Navigator::Screen;

namespace {

// Besides being the stored password, this is the text rememberedCredentialsFillTheFields searches
// for in the log, so it must be distinctive enough not to turn up in a log line by chance.
const QString kSavedPassword = QStringLiteral("pw-SECRET-7788");

// The result code sits in the JSON body, and the msg text comes back in the bar after the prefix
// "登录失败，". Changing it here means changing the bar assertion in fieldChecksGateTheRequest too.
QJsonObject refusal()
{
    return {{QStringLiteral("code"), 403}, {QStringLiteral("msg"), QStringLiteral("账号或密码错误")}};
}

QJsonObject accepted()
{
    return {{QStringLiteral("code"), 200},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("access_token"), QStringLiteral("tok-1")},
                                                 {QStringLiteral("refresh_token"), QStringLiteral("ref-1")},
                                                 {QStringLiteral("userId"), QStringLiteral("10086")}}}};
}

// A keyring that answers only after a while: the saved login state arrives after the page is drawn.
class SlowProtectedStore final : public ProtectedStore
{
public:
    // The map passed in is what the keyring already holds. The tests using this class fill only
    // savedPassword, because the remember flag and the account come from the preferences file.
    explicit SlowProtectedStore(QHash<QString, QString> values)
        : m_values(std::move(values))
    {}
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // This pause lets openScreen() finish while the saved password is still on its way. The
        // map is looked up only after it, so a write made meanwhile would be seen.
        co_await QCoro::sleepFor(300ms);
        // A missing key gives nullopt, which stays distinct from a key stored with an empty text.
        co_return m_values.contains(key) ? std::optional(m_values.value(key)) : std::nullopt;
    }
    // Only read() is slow. Writing and removing never suspend, so the map has changed by the time
    // the caller gets the task back.
    QCoro::Task<bool> write(QString key, QString value) override
    {
        m_values.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        m_values.remove(key);
        co_return true;
    }

private:
    QHash<QString, QString> m_values;
};

} // namespace

// Each test gets a fresh backend from init(), then builds its root with makeRoot() and its page
// with openScreen() or readyScreen(), in that order. Anything the root should find at start, such
// as preferences or keyring contents, has to be prepared before makeRoot().
class TestLoginController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_root so that, even without cleanup(), the root is destroyed first and the
    // backend outlives it.
    std::unique_ptr<test::TestBackend> m_backend;
    // Null until a test calls makeRoot(); the accessors below dereference it unchecked, so none of
    // them may be used earlier.
    std::unique_ptr<AppRoot> m_root;

    // One path serves the root, rememberInPreferences() and the tests that read the file back, so
    // they all work on the same stored state.
    QString preferencesPath() const { return m_dir.filePath(QStringLiteral("preferences.json")); }
    AuthProvider &auth() { return *m_root->authProvider(); }
    MessageBar &bar() { return *m_root->messageBar(); }
    Navigator &navigator() { return *m_root->navigator(); }

    // A root on the backend, the sign-in page being the only page. `store` null: an in-memory keyring.
    void makeRoot(std::unique_ptr<ProtectedStore> store = {})
    {
        AppRootConfig config;
        config.settings = test::offlineSettings();
        // The backend's address is taken here, so init() must already have created the backend.
        config.settings.apiDefaultDomain = m_backend->baseUrl();
        config.settings.supportSiteUrl = QStringLiteral("https://support.example/");
        config.settings.privacyPolicySiteUrl = QStringLiteral("https://legal.example/privacy/");
        config.preferencesPath = preferencesPath();
        // The store is moved on and the test keeps no handle to it, so saved secrets must be
        // written into it before makeRoot() is called.
        config.protectedStore = store ? std::move(store) : std::make_unique<test::MemoryProtectedStore>();
        config.deviceInformation = std::make_shared<test::FixedDeviceInformation>();
        m_root = std::make_unique<AppRoot>(std::move(config));
        // This happens before a test attaches its navigator spy, so the reset is not among the
        // requests the tests count.
        m_root->navigator()->resetTo(Screen::LoginScreen);
    }
    // Call it before makeRoot(). The local Preferences object is gone when the method returns, so
    // the root opens the file after this writer has finished with it.
    void rememberInPreferences(bool remember, const QString &account)
    {
        Preferences prefs(preferencesPath());
        prefs.setBool(QStringLiteral("rememberPassword"), remember);
        prefs.setText(QStringLiteral("savedAccount"), account);
    }
    // The caller owns the page, while the root is handed over as a plain pointer. Test-local pages
    // are destroyed when the test function returns, before cleanup() drops the root.
    std::unique_ptr<LoginController> openScreen()
    {
        auto controller = std::make_unique<LoginController>();
        // Loading the remembered credentials starts here: with the holder already loaded, the
        // fields are filled when this call returns.
        controller->setRoot(m_root.get());
        return controller;
    }
    // A page with valid fields and the agreement ticked.
    std::unique_ptr<LoginController> readyScreen(const QString &account = QStringLiteral("user@example.com"))
    {
        auto controller = openScreen();
        controller->editAccount(account);
        // Six characters are the shortest password that passes the field check, so a stricter
        // minimum would stop every test built on this page.
        controller->editPassword(QStringLiteral("123456"));
        controller->setAgreedToTerms(true);
        return controller;
    }
    // Filtering by path keeps other requests to the same backend out of the counts. It returns a
    // copy, so call it again to see requests that arrived later.
    QList<test::RecordedRequest> loginRequests() const
    {
        QList<test::RecordedRequest> found;
        for (const test::RecordedRequest &request : m_backend->requests())
            if (request.path == QLatin1String("/server/app/login"))
                found.append(request);
        return found;
    }
    // A later call for the same path takes over from the refusal set in init(). The delay holds
    // the answer back, which gives a test time to act while the request is running.
    void serveLogin(const QJsonObject &envelope, std::chrono::milliseconds delay = 0ms)
    {
        m_backend->setReply(QStringLiteral("/server/app/login"),
                            test::ScriptedReply::json(envelope).after(delay));
    }

private slots:
    void init()
    {
        // The directory lives as long as the test object, so without this removal a saved
        // agreement or account would leak into the next test.
        QFile::remove(preferencesPath());
        m_backend = std::make_unique<test::TestBackend>();
        // Refusal is the default: a test that wants a successful login has to ask for it with
        // serveLogin(accepted()).
        serveLogin(refusal());
    }

    void cleanup()
    {
        // The root goes first because it was built on the backend's address and may still be using
        // it.
        m_root.reset();
        m_backend.reset();
    }

    // Only the field checks decide whether the backend is asked; the account goes out trimmed and the
    // password exactly as typed.
    void fieldChecksGateTheRequest_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("accountError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("sentAccount");
        const QString noAccount = QStringLiteral("请输入邮箱或ID");
        const QString tooShort = QStringLiteral("密码至少6位");
        // Both messages are expected from one press, so a failing account check must not cut the
        // password check short.
        QTest::newRow("both empty") << ""
                                    << "" << noAccount << QStringLiteral("请输入密码") << false << "";
        // Together with the next row this pins the limit: five characters are refused, six are
        // sent.
        QTest::newRow("five characters") << "user@example.com"
                                         << "12345"
                                         << "" << tooShort << false << "";
        QTest::newRow("six characters") << "user@example.com"
                                        << "123456"
                                        << ""
                                        << "" << true << "user@example.com";
        // The account check looks at the untrimmed text. Three blanks are not empty, so they pass,
        // and trimming afterwards leaves "" as the userName sent.
        QTest::newRow("blank account goes out empty") << "   "
                                                      << "123456"
                                                      << ""
                                                      << "" << true << "";
        // The password is seven characters long with its blanks, so it passes; trimmed, it would
        // be "1 2 3", five characters, and be refused.
        QTest::newRow("account trimmed, password as typed") << " \tuser@example.com  "
                                                            << " 1 2 3 "
                                                            << ""
                                                            << "" << true << "user@example.com";
    }

    void fieldChecksGateTheRequest()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, accountError);
        QFETCH(QString, passwordError);
        QFETCH(bool, sent);
        QFETCH(QString, sentAccount);
        makeRoot();
        auto screen = openScreen();
        // Ticked so that only the field checks can hold the request back; otherwise the rows
        // expecting a request would stop at the agreement.
        screen->setAgreedToTerms(true);
        screen->editAccount(account);
        screen->editPassword(password);

        // Waiting on the task runs events until the whole sign-in has finished, so the checks
        // below need no retries.
        QCoro::waitFor(screen->runSignIn());
        QCOMPARE(screen->accountError(), accountError);
        QCOMPARE(screen->passwordError(), passwordError);
        QCOMPARE(loginRequests().size(), sent ? 1 : 0);
        QVERIFY(!screen->isBusy());
        if (!sent) {
            // Field errors belong under the fields only; a press stopped by them must not raise
            // the bar as well.
            QVERIFY(!bar().isShown());
            return;
        }
        const QJsonObject body = QJsonDocument::fromJson(loginRequests().first().body).object();
        QCOMPARE(body.value(QLatin1String("userName")).toString(), sentAccount);
        // The expected value comes from the same passwordDigest() function, so this proves which
        // text is digested, blanks included, and not the digest algorithm itself.
        QCOMPARE(body.value(QLatin1String("password")).toString(), passwordDigest(password));
        // The refusal reaches the user; the fields keep their text.
        QCOMPARE(bar().text(), QStringLiteral("登录失败，账号或密码错误"));
        QCOMPARE(bar().tone(), MessageBar::Tone::Danger);
        QCOMPARE(screen->account(), account);
        QCOMPARE(navigator().current(), Screen::LoginScreen);
    }

    // Errors stay under the fields until the next press, which checks afresh.
    void messagesChangeOnlyWhenPressed()
    {
        makeRoot();
        auto screen = openScreen();
        // The agreement is not ticked in this test, yet the field messages appear, so the field
        // checks must not depend on it.
        QCoro::waitFor(screen->runSignIn());
        QCOMPARE(screen->passwordError(), QStringLiteral("请输入密码"));
        screen->editPassword(QStringLiteral("12345"));
        // Five characters are now in the field, but the message still describes the empty field of
        // the last press.
        QCOMPARE(screen->passwordError(), QStringLiteral("请输入密码"));
        QCoro::waitFor(screen->runSignIn());
        QCOMPARE(screen->passwordError(), QStringLiteral("密码至少6位"));
        QCOMPARE(screen->accountError(), QStringLiteral("请输入邮箱或ID"));
    }

    void withoutTheAgreementTheBackendIsNeverAsked()
    {
        makeRoot();
        auto screen = readyScreen();
        // Undoes the tick from readyScreen(), leaving the agreement as the only thing missing.
        screen->setAgreedToTerms(false);
        QCoro::waitFor(screen->runSignIn());
        QCOMPARE(screen->accountError(), QString());
        QCOMPARE(screen->passwordError(), QString());
        QCOMPARE(bar().text(), QStringLiteral("请先阅读并同意服务条款和隐私政策"));
        QCOMPARE(bar().tone(), MessageBar::Tone::Danger);
        QCOMPARE(bar().durationMs(), 4000);
        QVERIFY(!screen->isBusy());
        QVERIFY(loginRequests().isEmpty());
    }

    // Busy while the request runs (a second press sends nothing), then home replaces the sign-in page;
    // the remember box decides what the account holder keeps.
    void successReplacesTheScreenWithHome_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembering") << true;
        QTest::newRow("not remembering") << false;
    }

    void successReplacesTheScreenWithHome()
    {
        QFETCH(bool, remember);
        makeRoot();
        serveLogin(accepted(), 300ms);
        // The blanks are deliberate: savedAccount() is expected to be "10086" below, so the
        // trimmed account is what gets remembered.
        auto screen = readyScreen(QStringLiteral(" 10086 "));
        QVERIFY(screen->rememberPassword()); // ticked at first
        screen->setRememberPassword(remember);
        QSignalSpy busy(screen.get(), &LoginController::busyChanged);
        QSignalSpy requests(&navigator(), &Navigator::requested);

        // Unlike a wait on runSignIn(), this returns while the request is still running, which is
        // why the busy state can be checked on the next line.
        screen->signIn();
        QVERIFY(screen->isBusy());
        screen->signIn();
        QTRY_VERIFY(!screen->isBusy());
        // One change to busy and one back. A second press that was let through would show up here
        // or in the request count.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(loginRequests().size(), 1);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().at(0).value<Navigator::Operation>(), Navigator::Operation::Replace);
        // Exactly one entry means the sign-in page is no longer underneath, so there is nothing to
        // go back to.
        QCOMPARE(navigator().stack(), QList<Screen>{Screen::AccelerateHomeScreen});
        QVERIFY(!bar().isShown());
        QVERIFY(auth().isAuthenticated());
        QCOMPARE(auth().rememberPassword(), remember);
        // Without the remember box both saved values must be empty, although the login itself
        // succeeded.
        QCOMPARE(auth().savedAccount(), remember ? QStringLiteral("10086") : QString());
        QCOMPARE(auth().savedPassword(), remember ? QStringLiteral("123456") : QString());
    }

    // A page opened over the sign-in page while the request runs goes with it: back never returns there.
    void successOverAnotherPageLeavesOnlyHome()
    {
        makeRoot();
        serveLogin(accepted(), 300ms);
        auto screen = readyScreen();
        screen->signIn();
        // Pushes the terms page while the answer is pending, so the stack is two deep when the
        // login succeeds. Replacing only the top page would leave the sign-in page below home.
        screen->openTerms();
        QTRY_VERIFY(!screen->isBusy());
        QCOMPARE(navigator().stack(), QList<Screen>{Screen::AccelerateHomeScreen});
    }

    void aClosedScreenDropsTheResult()
    {
        makeRoot();
        serveLogin(accepted(), 300ms);
        auto screen = readyScreen();
        QSignalSpy requests(&navigator(), &Navigator::requested);
        screen->signIn();
        // The page may be dropped only once the backend has the request; otherwise the test could
        // pass without a result ever having been on its way.
        QTRY_COMPARE(loginRequests().size(), 1);
        screen.reset();
        // The login itself completes; the page that asked for it is gone, so nothing navigates.
        QTRY_VERIFY(auth().isAuthenticated());
        // Gives anything queued by the finished login a chance to run, so that a late navigation
        // would be caught by the spy.
        QCoreApplication::processEvents();
        QCOMPARE(requests.size(), 0);
        QCOMPARE(navigator().current(), Screen::LoginScreen);
        QVERIFY(!bar().isShown());
    }

    // Filling needs both the flag and a non-empty account. The second and third rows each take
    // away one of the two.
    void rememberedCredentialsFillTheFields_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("filled");
        QTest::newRow("remembered") << true << "10086" << true;
        QTest::newRow("not remembered") << false << "10086" << false;
        QTest::newRow("no account") << true << "" << false;
    }

    void rememberedCredentialsFillTheFields()
    {
        QFETCH(bool, remember);
        QFETCH(QString, account);
        QFETCH(bool, filled);
        rememberInPreferences(remember, account);
        auto store = std::make_unique<test::MemoryProtectedStore>();
        // The password is stored in all three rows, so an unfilled field is down to the flag or
        // the account and not to a missing secret.
        QCoro::waitFor(store->write(QStringLiteral("savedPassword"), kSavedPassword));
        makeRoot(std::move(store));
        // With the holder loaded before the page opens, the fill happens inside openScreen() and
        // can be checked without waiting.
        QCoro::waitFor(auth().whenLoaded());

        // Started after the root has loaded, so the first four captured lines are those written by
        // opening the page.
        test::LogCapture log;
        auto screen = openScreen();
        QCOMPARE(screen->account(), filled ? account : QString());
        QCOMPARE(screen->password(), filled ? kSavedPassword : QString());
        QCOMPARE(screen->credentialsFilled(), filled);
        // The box starts ticked whatever was stored, so the next sign-in remembers unless unticked.
        QVERIFY(screen->rememberPassword());
        QCOMPARE(
            log.lines().mid(0, 4),
            (QStringList{QStringLiteral("=== LoginScreen _loadSavedCredentials ==="),
                         QStringLiteral("rememberPassword: ") + (remember ? "true" : "false"),
                         QStringLiteral("savedAccount: ") + account, QStringLiteral("savedPassword: ***")}));
        QVERIFY(log.contains(filled ? QStringLiteral("Credentials loaded into text fields")
                                    : QStringLiteral("rememberPassword is false or savedAccount is empty, "
                                                     "not loading credentials")));
        // Covers every captured line, including the row where the password really is put into the
        // field: it may appear in the log only as "***".
        QVERIFY(!log.anyLineContains(kSavedPassword));
    }

    // The saved state arrives after the page opened: the fill repeats until it succeeds, once; later
    // notifications and the user's edits are never overwritten.
    void lateCredentialsFillOnceAndEditsStay()
    {
        rememberInPreferences(true, QStringLiteral("10086"));
        // The read takes 300 ms and nothing here waits for it, so the page opens on a holder that
        // is not loaded yet.
        makeRoot(std::make_unique<SlowProtectedStore>(
            QHash<QString, QString>{{QStringLiteral("savedPassword"), kSavedPassword}}));
        test::LogCapture log;
        auto screen = openScreen();
        QVERIFY(!auth().isLoaded());
        QCOMPARE(screen->account(), QString());
        // The first attempt logs "(empty)" because the secret has not arrived; the attempt that
        // succeeds comes later through the holder's notification.
        QVERIFY(log.contains(QStringLiteral("savedPassword: (empty)")));

        QTRY_COMPARE(screen->account(), QStringLiteral("10086"));
        QCOMPARE(screen->password(), kSavedPassword);

        screen->editAccount(QStringLiteral("user@example.com"));
        // Changes the saved credentials behind the open page. Had the fill run again, the fields
        // would now show 20000 and other-pw.
        QCoro::waitFor(auth().rememberCredentials(QStringLiteral("20000"), QStringLiteral("other-pw")));
        QCOMPARE(screen->account(), QStringLiteral("user@example.com"));
        QCOMPARE(screen->password(), kSavedPassword);
        // The capture has been running since before the page opened, so one line means one fill
        // over the page's whole life.
        QCOMPARE(log.lines().count(QStringLiteral("Credentials loaded into text fields")), 1);
    }

    // Typing before the remembered credentials arrive is not replaced by them either.
    void typingBeforeTheFillIsKept()
    {
        rememberInPreferences(true, QStringLiteral("10086"));
        makeRoot(std::make_unique<SlowProtectedStore>(
            QHash<QString, QString>{{QStringLiteral("savedPassword"), kSavedPassword}}));
        auto screen = openScreen();
        // Only the password is typed, yet the account is expected to stay empty as well: an edit
        // in either field calls off the whole fill, so a saved account never ends up beside a
        // typed password.
        screen->editPassword(QStringLiteral("typed-pw"));
        QCoro::waitFor(auth().whenLoaded());
        QCOMPARE(screen->account(), QString());
        QCOMPARE(screen->password(), QStringLiteral("typed-pw"));
    }

    void theAgreementIsKeptAcrossOpenings()
    {
        makeRoot();
        // The page is a temporary destroyed at the end of the statement, so the next opening can
        // learn the choice only from what was stored.
        QVERIFY(!openScreen()->agreedToTerms());

        openScreen()->setAgreedToTerms(true);
        // A separate Preferences object reads the file, so the choice must already be written when
        // setAgreedToTerms() returns.
        QCOMPARE(Preferences(preferencesPath()).getBool(QStringLiteral("agreeToTerms")), std::optional(true));
        auto reopened = openScreen();
        QVERIFY(reopened->agreedToTerms());

        reopened->setAgreedToTerms(false);
        // Unticking stores an explicit false; a removed key would read back as an empty optional
        // and fail here.
        QCOMPARE(Preferences(preferencesPath()).getBool(QStringLiteral("agreeToTerms")),
                 std::optional(false));
        QVERIFY(!openScreen()->agreedToTerms());
    }

    void linksOpenTheirPages_data()
    {
        // Holds the name of the method to call; linksOpenTheirPages() looks it up at run time, so
        // it must match the controller's spelling exactly.
        QTest::addColumn<QByteArray>("tap");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QVariantMap>("arguments");
        const auto remote = [](const QString &address, const QString &title) {
            return QVariantMap{{"address", address}, {"title", title}, {"localAsset", false}};
        };
        QTest::newRow("service terms")
            << QByteArray("openTerms") << Screen::WebPageScreen
            << remote(QStringLiteral("https://support.example/terms.html"), QStringLiteral("服务条款"));
        // The expected address keeps the "privacy/" part of the configured site, so the page name
        // is appended to the whole address and not just to the host.
        QTest::newRow("privacy policy")
            << QByteArray("openPrivacyPolicy") << Screen::WebPageScreen
            << remote(QStringLiteral("https://legal.example/privacy/privacy-policy.html"),
                      QStringLiteral("隐私协议"));
        // Both macros are string literals joined at compile time, so the expected text follows the
        // build's version without an edit here.
        const QString version = QStringLiteral(VELMORA_VERSION " (" VELMORA_BUILD_NUMBER ")");
        // The parameters are a list of name and value pairs and not a map, so their order is part
        // of what is compared.
        QTest::newRow("customer service")
            << QByteArray("openCustomerService") << Screen::WebPageScreen
            << QVariantMap{{"address", "assets/customer_chatwoot.html"},
                           {"title", QStringLiteral("在线客服")},
                           {"localAsset", true},
                           {"parameters", QVariantList{QStringList{"app_version", version},
                                                       QStringList{"platform", "windows"}}}};
        QTest::newRow("forgotten password")
            << QByteArray("openForgotPassword") << Screen::ResetPasswordScreen << QVariantMap();
        QTest::newRow("registration")
            << QByteArray("openRegistration") << Screen::RegisterScreen << QVariantMap();
    }

    void linksOpenTheirPages()
    {
        QFETCH(QByteArray, tap);
        QFETCH(Screen, screen);
        QFETCH(QVariantMap, arguments);
        makeRoot();
        auto login = openScreen();
        QSignalSpy requests(&navigator(), &Navigator::requested);
        // invokeMethod returns false when the name is unknown or cannot be invoked, so a renamed
        // link handler fails here and not at compile time.
        QVERIFY(QMetaObject::invokeMethod(login.get(), tap.constData()));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().at(0).value<Navigator::Operation>(), Navigator::Operation::Push);
        QCOMPARE(requests.first().at(1).value<Screen>(), screen);
        QCOMPARE(requests.first().at(2).toMap(), arguments);
        // The page is pushed on top of the sign-in page, so going back from a link returns to it.
        // The extra parentheses keep the comma from splitting the macro's arguments.
        QCOMPARE(navigator().stack(), (QList<Screen>{Screen::LoginScreen, screen}));
    }
};

QTEST_MAIN(TestLoginController)
#include "tst_logincontroller.moc"
