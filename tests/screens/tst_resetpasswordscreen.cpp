// The password-reset page drawn by the real shell offscreen: its texts and fields, the messages under
// the fields, the send button's spinner and faces, and the return to the sign-in page with the green
// bar still up. Pictures of each state go to VELMORA_SCREENSHOT_DIR when it is set.
#include "core/navigator.h"
#include "core/preferences.h"
#include "registrationrig.h"
#include "screens/account/resetpasswordcontroller.h"
#include "screenshell.h"

#include <QPointer>
#include <QtTest>

using namespace velmora;

// One long test walks a single page through its life: empty form, field errors, sending, counting
// down, a refused short password and a successful reset. The steps build on each other, since the
// address and code typed earlier are what the last submit sends. Clicks and typing go through the
// shell's drawn items, the rig supplies the backend's replies, and a hand-driven ticker replaces
// the page's seconds. Changes that arrive through the event loop are polled for, not compared at
// once.
class TestResetPasswordScreen : public QObject
{
    Q_OBJECT

private slots:
    void resetsAndReturnsToSignIn()
    {
        test::RegistrationRig rig(
            [](Preferences &preferences) { preferences.setBool(QStringLiteral("isFirstLaunch"), false); });
        // The shell works on the rig's root, so it is declared after the rig and is destroyed
        // before it.
        test::ScreenShell shell(*rig.root);
        QVERIFY(shell.start());
        rig.root->navigator()->push(Navigator::Screen::ResetPasswordScreen);
        QVERIFY(shell.settle());
        auto *controller = shell.page()->findChild<ResetPasswordController *>();
        QVERIFY(controller);
        // The ticker goes in before the first code is sent, so the countdown runs on it from 60.
        // The controller takes ownership, and the QPointer only watches.
        auto ticker = std::make_unique<test::ManualSeconds>();
        QPointer<test::ManualSeconds> seconds = ticker.get();
        controller->setSecondTicker(std::move(ticker));

        // missing() gives back the texts it could not find, so an empty list means that all of
        // them are on the page.
        QCOMPARE(shell.missing({"忘记密码", "邮箱", "验证码", "获取验证码", "新密码", "重置密码"}),
                 QStringList());
        // Checking for QQuickTextInput makes sure each name belongs to the editable element
        // itself, which the typing below needs, and not to a frame around it.
        for (const char *name : {"emailField", "codeField", "newPasswordField"})
            QVERIFY2(shell.item(QLatin1String(name)) &&
                         shell.item(QLatin1String(name))->inherits("QQuickTextInput"),
                     name);
        QVERIFY(shell.item(QStringLiteral("sendCodeButton")));
        shell.picture(QStringLiteral("reset-empty"));

        shell.click(shell.text(QStringLiteral("重置密码")));
        QTRY_COMPARE(shell.missing({"请输入邮箱", "请输入验证码", "请输入新密码"}), QStringList());
        shell.picture(QStringLiteral("reset-errors"));

        // A reply after 1.5 seconds leaves time to find the spinner and take its picture before
        // the face changes to 60s.
        rig.replyAfter(QStringLiteral("/emailCode"), test::envelope(200), std::chrono::milliseconds(1500));
        shell.type(shell.item(QStringLiteral("emailField")), QStringLiteral("member@example.com"));
        shell.click(shell.item(QStringLiteral("sendCodeButton")));
        QTRY_VERIFY(shell.item(QStringLiteral("sendCodeButtonSpinner")));
        shell.picture(QStringLiteral("reset-sending"));
        QTRY_VERIFY(shell.text(QStringLiteral("60s")));
        QCOMPARE(shell.barText(), QStringLiteral("验证码已发送，请查收"));
        // Two seconds passed by hand: 60 becomes 58.
        seconds->pass(2);
        QTRY_VERIFY(shell.text(QStringLiteral("58s")));
        shell.type(shell.item(QStringLiteral("codeField")), QStringLiteral("909090"));
        // Five characters, one too few. The form can be submitted while the countdown runs, and it
        // shows its error without disturbing it.
        shell.type(shell.item(QStringLiteral("newPasswordField")), QStringLiteral("12345"));
        shell.click(shell.text(QStringLiteral("重置密码")));
        QTRY_VERIFY(shell.text(QStringLiteral("密码至少6位")));
        shell.picture(QStringLiteral("reset-counting"));

        // No message is passed to this envelope, yet the bar is expected to read 密码重置成功 below, so
        // the page must not depend on the backend for that text.
        rig.reply(QStringLiteral("/resetPwd"), test::envelope(200));
        shell.type(shell.item(QStringLiteral("newPasswordField")), QStringLiteral("123456"));
        shell.click(shell.text(QStringLiteral("重置密码")));
        QTRY_COMPARE(rig.root->navigator()->current(), Navigator::Screen::LoginScreen);
        // The page on show is read only after the shell has settled, because the navigator's
        // current screen can change before the new page is drawn.
        QVERIFY(shell.settle());
        QCOMPARE(shell.page()->property("screenName").toString(), QStringLiteral("LoginScreen"));
        QCOMPARE(shell.barText(), QStringLiteral("密码重置成功"));
        // Polled because the old page may be destroyed a little after the navigation. The ticker
        // belongs to its controller, so a cleared handle shows that both are gone.
        QTRY_VERIFY(!seconds); // the page and its chain are gone
        shell.picture(QStringLiteral("reset-done"));
    }
};

QTEST_MAIN(TestResetPasswordScreen)
#include "tst_resetpasswordscreen.moc"
