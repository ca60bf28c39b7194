// The password-reset screen's logic on a real root against a scripted backend: the code request for any
// non-blank address, its countdown as a chain of one-second waits, the trimming of what is sent, and
// the return to the sign-in screen.
#include "api/passworddigest.h"
#include "core/navigator.h"
#include "registrationrig.h"
#include "screens/account/resetpasswordcontroller.h"

#include <QPointer>
#include <QtTest>

using namespace velmora;
using Tone = MessageBar::Tone;

// Each test gets a fresh rig, controller and hand-driven ticker from the fixture, fills the
// controller's fields and then sends the code or submits the form. Tests that need only the
// outcome wait on the run… coroutines; those that look at the state in between call the plain
// slots and poll. Results are read from the message bar, the request bodies the backend recorded
// and the navigator's stack. The countdown moves only when a test passes seconds itself, so the
// expected faces are exact.
class TestResetPasswordController : public QObject, test::CodeFormFixture<ResetPasswordController>
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so no field
    // text, request or countdown leaks from one case into the next.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void aBlankAddressSendsNothing()
    {
        m_controller->setEmail(QStringLiteral("   "));
        QCoro::waitFor(m_controller->runSendCode());
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("请输入邮箱"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Warning);
        // An empty request list shows that the check comes before the network call, not merely
        // that the warning was shown.
        QVERIFY(m_rig->backend.requests().isEmpty());
    }

    void anyTextIsSentAndCountedDownSecondBySecond()
    {
        // The 200 ms delay keeps the request open after sendCode() returns; with an immediate
        // reply the two in-flight checks below could miss that state.
        m_rig->replyAfter(QStringLiteral("/emailCode"), test::envelope(200), std::chrono::milliseconds(200));
        m_controller->setEmail(QStringLiteral(" not-an-address "));
        QCOMPARE(m_controller->sendFace(), QStringLiteral("获取验证码"));
        m_controller->sendCode();
        QVERIFY(m_controller->isSendingCode());
        QVERIFY(!m_controller->isSendEnabled());
        QTRY_VERIFY(!m_controller->isSendingCode());

        const QJsonObject body = m_rig->lastBody(QStringLiteral("/emailCode"));
        // Only the outer blanks are gone. The text has no @ and is still sent, so this screen
        // leaves judging the address to the backend.
        QCOMPARE(body.value(QStringLiteral("email")).toString(), QStringLiteral("not-an-address"));
        QCOMPARE(body.value(QStringLiteral("type")).toString(), QStringLiteral("reset"));
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("验证码已发送，请查收"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Success);
        QCOMPARE(m_controller->sendFace(), QStringLiteral("60s"));
        QVERIFY(!m_controller->isCountdownTimerActive()); // a chain of waits, no timer
        // One wait at a time: the next second is asked for only after the previous one has passed.
        QCOMPARE(m_seconds->waiting(), 1);

        m_seconds->pass();
        QCOMPARE(m_controller->sendFace(), QStringLiteral("59s"));
        // The first pass took 60 to 59; these 59 take it to 0, where the face returns to its
        // opening text instead of showing 0s.
        m_seconds->pass(59);
        QCOMPARE(m_controller->sendFace(), QStringLiteral("获取验证码"));
        QVERIFY(m_controller->isSendEnabled());
        QCOMPARE(m_seconds->waiting(), 0); // the chain ended at 0
    }

    void theChainEndsWithTheScreen()
    {
        // This send is awaited to its end, so the countdown already stands at 60 when the ten
        // seconds pass and leave 50.
        m_rig->reply(QStringLiteral("/emailCode"), test::envelope(200));
        m_controller->setEmail(QStringLiteral("user@example.com"));
        QCoro::waitFor(m_controller->runSendCode());
        m_seconds->pass(10);
        QCOMPARE(m_controller->countdown(), 50);
        QCOMPARE(m_seconds->waiting(), 1);
        m_controller.reset(); // the screen goes; its ticker with it, and the pending wait never resumes
        // The handle clears itself when the ticker is destroyed, which proves that the controller
        // owned it and took it along.
        QVERIFY(!m_seconds);
    }

    void aRefusedSendShowsTheMessageAlone()
    {
        // The refusal is a code inside the reply's envelope. Its message is shown word for word,
        // and no countdown starts, so the user can try again at once.
        m_rig->reply(QStringLiteral("/emailCode"), test::envelope(404, QStringLiteral("该邮箱未注册")));
        m_controller->setEmail(QStringLiteral("nobody@example.com"));
        QCoro::waitFor(m_controller->runSendCode());
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("该邮箱未注册"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Danger);
        QVERIFY(!m_controller->isSendingCode());
        QCOMPARE(m_controller->sendFace(), QStringLiteral("获取验证码"));
    }

    void theFormShowsEachFieldsMessage_data()
    {
        QTest::addColumn<QStringList>("inputs"); // e-mail, code, new password
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("all empty") << QStringList{"", "", ""}
                                   << QStringList{"请输入邮箱", "请输入验证码", "请输入新密码"};
        // The address "a" and the code "1" pass because those fields are only checked for being
        // filled in. The password has five characters, one below the minimum of six.
        QTest::newRow("short password")
            << QStringList{"a", "1", "abcde"} << QStringList{"", "", "密码至少6位"};
    }
    void theFormShowsEachFieldsMessage()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, errors);
        m_controller->setEmail(inputs[0]);
        m_controller->setCode(inputs[1]);
        m_controller->setNewPassword(inputs[2]);
        // All three fields are checked in one run, so the first row expects three messages
        // together and not just the first one found.
        QCoro::waitFor(m_controller->runSubmit());
        QCOMPARE((QStringList{m_controller->emailError(), m_controller->codeError(),
                              m_controller->newPasswordError()}),
                 errors);
        // One bad field is enough to hold the request back, as the short password row shows.
        QVERIFY(m_rig->backend.requests().isEmpty());
    }

    void aResetSendsTrimmedAddressAndCodeAndReturnsToSignIn()
    {
        Navigator *navigator = m_rig->root->navigator();
        // The sign-in page is put under the reset page, as a user would arrive, so the stack check
        // at the end can tell going back one page from resetting the whole history.
        navigator->push(Navigator::Screen::LoginScreen);
        navigator->push(Navigator::Screen::ResetPasswordScreen);
        m_rig->reply(QStringLiteral("/resetPwd"), test::envelope(200, QStringLiteral("密码重置成功")));
        // The blanks around and inside the password are deliberate: the digest is expected over
        // the text exactly as typed, while the address and the code are trimmed. Trimming here
        // would change the digest and with it the password being set.
        const QString password = QStringLiteral("  new pw  ");
        m_controller->setEmail(QStringLiteral(" user@example.com\t"));
        m_controller->setCode(QStringLiteral(" 123456 "));
        m_controller->setNewPassword(password);
        m_controller->submit();
        // submit() returns while the request is still open, so the busy state can be seen before
        // the event loop delivers the reply.
        QVERIFY(m_controller->isBusy());
        QTRY_VERIFY(!m_controller->isBusy());

        const QJsonObject body = m_rig->lastBody(QStringLiteral("/resetPwd"));
        QCOMPARE(body.value(QStringLiteral("userName")).toString(), QStringLiteral("user@example.com"));
        QCOMPARE(body.value(QStringLiteral("code")).toString(), QStringLiteral("123456"));
        QCOMPARE(body.value(QStringLiteral("password")).toString(), passwordDigest(password));
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("密码重置成功"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Success);
        // StartupScreen is the root's first entry. Only the reset page has been removed.
        QCOMPARE(navigator->stack(),
                 (QList{Navigator::Screen::StartupScreen, Navigator::Screen::LoginScreen}));
    }

    void aRefusedResetStays()
    {
        Navigator *navigator = m_rig->root->navigator();
        navigator->push(Navigator::Screen::ResetPasswordScreen);
        // A refused code keeps the page and the typed password, so the user can correct the code
        // alone.
        m_rig->reply(QStringLiteral("/resetPwd"), test::envelope(460, QStringLiteral("验证码错误或已过期")));
        m_controller->setEmail(QStringLiteral("user@example.com"));
        m_controller->setCode(QStringLiteral("000000"));
        m_controller->setNewPassword(QStringLiteral("abcdef"));
        QCoro::waitFor(m_controller->runSubmit());
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("验证码错误或已过期"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Danger);
        QCOMPARE(navigator->current(), Navigator::Screen::ResetPasswordScreen);
        QCOMPARE(m_controller->newPassword(), QStringLiteral("abcdef"));
    }
};

// The class with Q_OBJECT lives in this .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestResetPasswordController)
#include "tst_resetpasswordcontroller.moc"
