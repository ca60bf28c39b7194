// The registration page drawn by the real shell offscreen: its texts and fields, the messages under the
// fields, the send button's faces, the agreement rows' pages, the countdown ending with the page, and
// the landing on the home screen. Pictures of each state go to VELMORA_SCREENSHOT_DIR when it is set.
#include "account/authprovider.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "faketools.h"
#include "registrationrig.h"
#include "screens/account/registercontroller.h"
#include "screenshell.h"

#include <QPointer>
#include <QtTest>

using namespace velmora;

namespace {

const QString kEmail = QStringLiteral("fresh@example.com");

} // namespace

class TestRegisterScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeTools> m_tools;
    std::unique_ptr<test::RegistrationRig> m_rig;
    std::unique_ptr<test::ScreenShell> m_shell;

    // Opens the registration page over the sign-in page; its countdown's seconds are passed by hand.
    QPointer<test::ManualSeconds> openPage()
    {
        m_rig->root->navigator()->push(Navigator::Screen::RegisterScreen);
        if (!m_shell->settle())
            return nullptr;
        auto *controller = m_shell->page()->findChild<RegisterController *>();
        if (!controller)
            return nullptr;
        auto seconds = std::make_unique<test::ManualSeconds>();
        QPointer<test::ManualSeconds> handle = seconds.get();
        controller->setSecondTicker(std::move(seconds));
        return handle;
    }
    QString faceOfSend() const
    {
        return m_shell->item(QStringLiteral("sendCodeButton"))->property("text").toString();
    }

private slots:
    void init()
    {
        m_tools = std::make_unique<test::FakeTools>();
        m_rig = std::make_unique<test::RegistrationRig>(
            [](Preferences &preferences) { preferences.setBool(QStringLiteral("isFirstLaunch"), false); });
        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root);
        QVERIFY(m_shell->start());
    }
    void cleanup()
    {
        m_shell.reset();
        m_rig.reset();
        m_tools.reset();
    }

    void drawsTheFormAndItsMessages()
    {
        QPointer<test::ManualSeconds> seconds = openPage();
        QVERIFY(seconds);
        QCOMPARE(m_shell->page()->property("screenName").toString(), QStringLiteral("RegisterScreen"));
        QCOMPARE(m_shell->missing({"新用户注册", "邮箱", "验证码", "发送验证码", "密码", "确认密码",
                                   "我已阅读并同意 ", "《服务条款》", "《隐私政策》", "注册"}),
                 QStringList());
        for (const char *name : {"emailField", "codeField", "passwordField", "confirmPasswordField"})
            QVERIFY2(m_shell->item(QLatin1String(name)) &&
                         m_shell->item(QLatin1String(name))->inherits("QQuickTextInput"),
                     name);
        for (const char *name : {"sendCodeButton", "termsBox", "privacyBox", "backButton"})
            QVERIFY2(m_shell->item(QLatin1String(name)), name);
        QCOMPARE(m_shell->item(QStringLiteral("passwordField"))->property("echoMode").toInt(), 2); // Password
        m_shell->picture(QStringLiteral("register-empty"));

        m_shell->click(m_shell->text(QStringLiteral("注册")));
        QTRY_COMPARE(m_shell->missing({"请输入邮箱", "请输入验证码", "请输入密码", "请确认密码"}),
                     QStringList());
        m_shell->picture(QStringLiteral("register-errors"));

        // Six characters and a different confirmation: the message is under the confirmation only.
        m_shell->type(m_shell->item(QStringLiteral("emailField")), QStringLiteral("user@host"));
        m_shell->type(m_shell->item(QStringLiteral("codeField")), QStringLiteral("123456"));
        m_shell->type(m_shell->item(QStringLiteral("passwordField")), QStringLiteral("abcdef"));
        m_shell->type(m_shell->item(QStringLiteral("confirmPasswordField")), QStringLiteral("abcdeg"));
        m_shell->click(m_shell->item(QStringLiteral("confirmPasswordFieldVisibility")));
        QCOMPARE(m_shell->item(QStringLiteral("confirmPasswordField"))->property("echoMode").toInt(), 0);
        m_shell->click(m_shell->text(QStringLiteral("注册")));
        QTRY_VERIFY(m_shell->text(QStringLiteral("两次密码输入不一致")));
        QVERIFY(m_shell->text(QStringLiteral("请输入正确的邮箱地址")));
        QVERIFY(!m_shell->item(QStringLiteral("passwordFieldError")));
        QVERIFY(!m_shell->item(QStringLiteral("codeFieldError")));
        m_shell->picture(QStringLiteral("register-mismatch"));
    }

    void theCountdownEndsWithThePage()
    {
        QPointer<test::ManualSeconds> seconds = openPage();
        QVERIFY(seconds);
        m_rig->replyAfter(QStringLiteral("/emailCode"), test::envelope(200), std::chrono::milliseconds(1500));
        m_shell->type(m_shell->item(QStringLiteral("emailField")), kEmail);
        m_shell->click(m_shell->item(QStringLiteral("sendCodeButton")));
        QTRY_VERIFY(m_shell->item(QStringLiteral("sendCodeButtonSpinner")));
        m_shell->picture(QStringLiteral("register-sending"));
        QTRY_COMPARE(faceOfSend(), QStringLiteral("60s"));
        QVERIFY(!m_shell->item(QStringLiteral("sendCodeButton"))->isEnabled());
        QCOMPARE(m_shell->barText(), QStringLiteral("验证码已发送"));
        seconds->pass(13);
        QTRY_VERIFY(m_shell->text(QStringLiteral("47s")));
        m_shell->picture(QStringLiteral("register-counting"));

        // A tap anywhere on a row's text asks for its page over this one, and the box stays as it was.
        // The browser page itself is left out (Qt WebEngine has its own test): the shell does not hear
        // these requests, the navigator's history shows them.
        Navigator *navigator = m_rig->root->navigator();
        for (const QString &words : {QStringLiteral("我已阅读并同意 "), QStringLiteral("《隐私政策》")}) {
            const QSignalBlocker quiet(navigator);
            m_shell->click(m_shell->text(words));
            QCOMPARE(navigator->current(), Navigator::Screen::WebPageScreen);
            navigator->pop();
            QCOMPARE(navigator->current(), Navigator::Screen::RegisterScreen);
        }
        QVERIFY(!m_shell->item(QStringLiteral("termsBox"))->property("checked").toBool());
        // Another page over it and back: the page and its countdown are as they were.
        navigator->push(Navigator::Screen::PlansScreen);
        QVERIFY(m_shell->settle());
        navigator->pop();
        QVERIFY(m_shell->settle());
        QCOMPARE(faceOfSend(), QStringLiteral("47s"));
        seconds->pass();
        QTRY_COMPARE(faceOfSend(), QStringLiteral("46s"));

        // Leaving the page ends its countdown; the page opened again starts ready.
        m_shell->click(m_shell->item(QStringLiteral("backButton")));
        QTRY_VERIFY(!seconds);
        QPointer<test::ManualSeconds> again = openPage();
        QVERIFY(again);
        QCOMPARE(faceOfSend(), QStringLiteral("发送验证码"));
        QVERIFY(m_shell->item(QStringLiteral("sendCodeButton"))->isEnabled());
    }

    void registeringLandsOnTheHomeScreenAlone()
    {
        QVERIFY(openPage());
        // Slow enough for a picture of the busy button.
        m_rig->replyAfter(QStringLiteral("/vRegister"), test::envelope(200), std::chrono::milliseconds(1500));
        m_rig->reply(
            QStringLiteral("/login"),
            test::envelope(200, {},
                           QJsonObject{{"access_token", "tok"}, {"refresh_token", "ref"}, {"userId", "9"}}));
        m_rig->reply(QStringLiteral("/getUserInfo"),
                     test::envelope(200, {}, QJsonObject{{"userId", "9"}, {"userIdentity", "member"}}));
        m_shell->type(m_shell->item(QStringLiteral("emailField")), kEmail);
        m_shell->type(m_shell->item(QStringLiteral("codeField")), QStringLiteral("551204"));
        m_shell->type(m_shell->item(QStringLiteral("passwordField")), QStringLiteral("secret1"));
        m_shell->type(m_shell->item(QStringLiteral("confirmPasswordField")), QStringLiteral("secret1"));
        m_shell->click(m_shell->item(QStringLiteral("termsBox")));
        m_shell->click(m_shell->text(QStringLiteral("注册")));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("请先阅读并同意服务条款和隐私政策"));
        m_shell->click(m_shell->item(QStringLiteral("privacyBox")));
        QVERIFY(m_shell->item(QStringLiteral("termsBox"))->property("checked").toBool());
        QVERIFY(m_shell->item(QStringLiteral("privacyBox"))->property("checked").toBool());

        m_shell->click(m_shell->text(QStringLiteral("注册")));
        QTRY_VERIFY(m_shell->item(QStringLiteral("registerSpinner")));
        QVERIFY(!m_shell->item(QStringLiteral("registerButton"))->isEnabled());
        m_shell->picture(QStringLiteral("register-busy"));
        // While the registration runs the page holds back: neither its arrow nor Escape leaves it, so
        // the new account never ends up signed in behind the sign-in page.
        m_shell->click(m_shell->item(QStringLiteral("backButton")));
        m_shell->press(Qt::Key_Escape);
        m_rig->root->navigator()->requestBack();
        QTest::qWait(50);
        QCOMPARE(m_rig->root->navigator()->current(), Navigator::Screen::RegisterScreen);
        QTRY_COMPARE(m_rig->root->navigator()->stack(), QList{Navigator::Screen::HomeScreen});
        QVERIFY(m_shell->settle());
        QCOMPARE(m_shell->page()->property("screenName").toString(), QStringLiteral("HomeScreen"));
        QVERIFY(m_rig->root->authProvider()->isAuthenticated());
        QTRY_COMPARE(m_shell->missing({"首页", "套餐", "设置"}), QStringList());
    }
};

QTEST_MAIN(TestRegisterScreen)
#include "tst_registerscreen.moc"
