// The registration screen's logic on a real root against a scripted backend: the code request with its
// countdown faces, the form checks, the agreements, the registration's landing and its failures.
#include "account/authprovider.h"
#include "api/passworddigest.h"
#include "core/navigator.h"
#include "registrationrig.h"
#include "screens/account/registercontroller.h"

#include <QPointer>
#include <QtTest>

using namespace velmora;
using Tone = MessageBar::Tone;

namespace {

// Has no surrounding blanks; tests that need them add them around it, so this stays the expected
// trimmed form.
const QString kEmail = QStringLiteral("new.user@example.com");

// The data part of the sign-in reply. Registration is followed by a sign-in, and that is where the
// tokens come from.
QJsonObject loginData()
{
    return {{QStringLiteral("access_token"), QStringLiteral("tok-1")},
            {QStringLiteral("refresh_token"), QStringLiteral("ref-1")},
            {QStringLiteral("userId"), QStringLiteral("7001")}};
}

} // namespace

// QObject has to be the first base for moc. The fixture supplies setUp(), tearDown() and the
// m_rig, m_controller and m_seconds used throughout, for the controller named as its parameter.
class TestRegisterController : public QObject, test::CodeFormFixture<RegisterController>
{
    Q_OBJECT

    void fill(const QString &email, const QString &code, const QString &password, const QString &confirmation)
    {
        m_controller->setEmail(email);
        m_controller->setCode(code);
        m_controller->setPassword(password);
        m_controller->setConfirmation(confirmation);
    }
    // Takes the two ticks separately, so that a row can leave out just one of them.
    void agree(bool terms, bool privacy)
    {
        m_controller->setAgreedToTerms(terms);
        m_controller->setAgreedToPrivacy(privacy);
    }

private slots:
    // Runs before each test function and each data row. The exact request counts and the "no
    // request" checks below rely on starting afresh.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void sendingNeedsAWellFormedAddress_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("bar");
        QTest::newRow("empty") << QString() << QStringLiteral("请先输入邮箱");
        // Blanks alone get the same message as an empty field, not the one for a malformed
        // address: the address is trimmed before it is tested for being empty.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("请先输入邮箱");
        QTest::newRow("no dot after the at sign")
            << QStringLiteral("a@example") << QStringLiteral("请输入正确的邮箱地址");
        QTest::newRow("blank inside")
            << QStringLiteral("a b@example.com") << QStringLiteral("请输入正确的邮箱地址");
    }
    void sendingNeedsAWellFormedAddress()
    {
        QFETCH(QString, email);
        QFETCH(QString, bar);
        m_controller->setEmail(email);
        // waitFor() runs the event loop until the coroutine has ended, so the results can be
        // compared directly. Tests that look at the state in between call sendCode() instead.
        QCoro::waitFor(m_controller->runSendCode());
        QCOMPARE(m_rig->bar()->text(), bar);
        QCOMPARE(m_rig->bar()->tone(), Tone::Warning);
        QCOMPARE(m_rig->bar()->durationMs(), 4000);
        QVERIFY(m_rig->requestsTo(QStringLiteral("/emailCode")).isEmpty());
        // A rejected address must not start the countdown, so the user can correct it and send at
        // once.
        QVERIFY(m_controller->isSendEnabled());
    }

    void aSentCodeCountsDownSixtySeconds()
    {
        // The delay keeps the request running long enough for the sending state and the second
        // call to be observed.
        m_rig->replyAfter(QStringLiteral("/emailCode"), test::envelope(200, QStringLiteral("验证码已发送")),
                          std::chrono::milliseconds(300));
        // Sending trims the address, as the body below shows. The form check on submitting does
        // not, and refuses the same kind of input.
        m_controller->setEmail(QStringLiteral("  ") + kEmail + QStringLiteral(" "));
        QCOMPARE(m_controller->sendFace(), QStringLiteral("发送验证码"));
        m_controller->sendCode();
        QVERIFY(m_controller->isSendingCode());
        QVERIFY(!m_controller->isSendEnabled());
        m_controller->sendCode(); // while the request runs: nothing
        QTRY_VERIFY(!m_controller->isSendingCode());

        const QJsonObject body = m_rig->lastBody(QStringLiteral("/emailCode"));
        QCOMPARE(body.value(QStringLiteral("email")).toString(), kEmail);
        QCOMPARE(body.value(QStringLiteral("type")).toString(), QStringLiteral("register"));
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("验证码已发送"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Success);
        QCOMPARE(m_controller->sendFace(), QStringLiteral("60s"));
        QVERIFY(m_controller->isCountdownTimerActive());

        // The refusal is in the method itself, not just in a disabled button. The count of 1 below
        // covers this call and the one made during the request.
        QCoro::waitFor(m_controller->runSendCode()); // while counting: nothing
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/emailCode")).size(), 1);

        // Time is moved by hand, with no real waiting: 60 - 1 gives 59, another 58 gives 1, and
        // the last second brings the original face back.
        m_seconds->pass();
        QCOMPARE(m_controller->sendFace(), QStringLiteral("59s"));
        m_seconds->pass(58);
        QCOMPARE(m_controller->sendFace(), QStringLiteral("1s"));
        // The edge case: at "1s" the button is still locked, and it is released only when the
        // count reaches 0.
        QVERIFY(!m_controller->isSendEnabled());
        m_seconds->pass();
        QCOMPARE(m_controller->sendFace(), QStringLiteral("发送验证码"));
        QVERIFY(m_controller->isSendEnabled());
        QVERIFY(!m_controller->isCountdownTimerActive()); // the timer cancelled itself
    }

    void aRefusedSendLeavesTheButtonReady()
    {
        // The refusal travels as the envelope's code. Its message is shown behind the prefix
        // "发送失败: ", and the countdown starts only after a success.
        m_rig->reply(QStringLiteral("/emailCode"), test::envelope(409, QStringLiteral("该邮箱已被注册")));
        m_controller->setEmail(kEmail);
        QCoro::waitFor(m_controller->runSendCode());
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("发送失败: 该邮箱已被注册"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Danger);
        QCOMPARE(m_controller->sendFace(), QStringLiteral("发送验证码"));
        QVERIFY(m_controller->isSendEnabled());
        QVERIFY(!m_controller->isCountdownTimerActive());
    }

    void aScreenClosedDuringTheRequestIsLeftAlone()
    {
        m_rig->replyAfter(QStringLiteral("/emailCode"), test::envelope(200), std::chrono::milliseconds(200));
        m_controller->setEmail(kEmail);
        // Started without being awaited, so the request is still open when the controller is
        // destroyed on the next line.
        m_controller->sendCode();
        m_controller.reset();
        // The request must have reached the backend first; otherwise the wait below would prove
        // nothing about a late reply.
        QTRY_COMPARE(m_rig->requestsTo(QStringLiteral("/emailCode")).size(), 1);
        QTest::qWait(400); // the reply has arrived and been dropped
        // A reply handled after the screen had closed would show itself here as a message on the
        // bar.
        QVERIFY(!m_rig->bar()->isShown());
        QVERIFY(!m_seconds); // the countdown went with the screen
    }

    void theFormShowsEachFieldsMessage_data()
    {
        // Both lists use the same order of fields. An empty string among the errors means that the
        // field has no message.
        QTest::addColumn<QStringList>("inputs"); // e-mail, code, password, confirmation
        QTest::addColumn<QStringList>("errors");
        // All four messages appear together: the check does not stop at the first bad field.
        QTest::newRow("all empty") << QStringList{"", "", "", ""}
                                   << QStringList{"请输入邮箱", "请输入验证码", "请输入密码", "请确认密码"};
        // Five characters are one too few. The confirmation matches, so only the length is
        // reported.
        QTest::newRow("malformed address, short password")
            << QStringList{"user@host", "123456", "12345", "12345"}
            << QStringList{"请输入正确的邮箱地址", "", "密码至少6位", ""};
        // Six characters are the shortest password accepted, so the differing last letter is the
        // only complaint.
        QTest::newRow("six characters, different confirmation")
            << QStringList{kEmail, "123456", "abcdef", "abcdeg"}
            << QStringList{"", "", "", "两次密码输入不一致"};
        // The form tests the address as typed, blanks included. The code "1" passes because the
        // form asks only that something is entered.
        QTest::newRow("address with surrounding blanks") << QStringList{" " + kEmail, "1", "abcdef", "abcdef"}
                                                         << QStringList{"请输入正确的邮箱地址", "", "", ""};
    }
    void theFormShowsEachFieldsMessage()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, errors);
        fill(inputs[0], inputs[1], inputs[2], inputs[3]);
        // Both agreements are ticked, so only the field checks can be what stops the submission.
        agree(true, true);
        QCoro::waitFor(m_controller->runSubmit());
        QCOMPARE((QStringList{m_controller->emailError(), m_controller->codeError(),
                              m_controller->passwordError(), m_controller->confirmationError()}),
                 errors);
        // Field errors are shown at the fields alone; the bar is kept for the checks that come
        // after the form.
        QVERIFY(!m_rig->bar()->isShown());
        QVERIFY(m_rig->backend.requests().isEmpty());
    }

    void checksAfterTheFormStopBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("terms");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<Tone>("tone");
        // Three blanks are not empty, so the form lets them through. The later check finds nothing
        // left after trimming and reports it on the bar.
        QTest::newRow("code of blanks")
            << QStringLiteral("   ") << true << true << QStringLiteral("请输入验证码") << Tone::Warning;
        // This row and the next leave out one tick each: both are required, and the message is the
        // same for either.
        QTest::newRow("terms unticked") << QStringLiteral("123456") << false << true
                                        << QStringLiteral("请先阅读并同意服务条款和隐私政策") << Tone::Danger;
        QTest::newRow("privacy unticked")
            << QStringLiteral("123456") << true << false << QStringLiteral("请先阅读并同意服务条款和隐私政策")
            << Tone::Danger;
    }
    void checksAfterTheFormStopBeforeAnyRequest()
    {
        QFETCH(QString, code);
        QFETCH(bool, terms);
        QFETCH(bool, privacy);
        QFETCH(QString, bar);
        QFETCH(Tone, tone);
        fill(kEmail, code, QStringLiteral("secret1"), QStringLiteral("secret1"));
        agree(terms, privacy);
        QCoro::waitFor(m_controller->runSubmit());
        QCOMPARE(m_rig->bar()->text(), bar);
        QCOMPARE(m_rig->bar()->tone(), tone);
        QVERIFY(m_rig->backend.requests().isEmpty());
        // A submission stopped early must not leave the screen busy, or the user could not try
        // again.
        QVERIFY(!m_controller->isBusy());
    }

    void registeringLandsOnTheHomeScreenAlone()
    {
        // The two pages are pushed so that there is something to clear: at the end the stack must
        // hold the home screen alone, with no way back to the form.
        m_rig->root->navigator()->push(Navigator::Screen::LoginScreen);
        m_rig->root->navigator()->push(Navigator::Screen::RegisterScreen);
        m_rig->reply(QStringLiteral("/vRegister"), test::envelope(200, QStringLiteral("注册成功")));
        // A success takes two requests, /vRegister and then /login; without this second reply
        // there would be no tokens to be signed in with.
        m_rig->reply(QStringLiteral("/login"), test::envelope(200, {}, loginData()));
        // Blanks at the ends and in the middle must all survive into the digest, while the blanks
        // around the code are trimmed.
        const QString password = QStringLiteral(" pass word ");
        fill(kEmail, QStringLiteral(" 482913 "), password, password);
        agree(true, true);

        // submit() returns while the requests run, which lets the busy state be seen before it
        // ends.
        m_controller->submit();
        QVERIFY(m_controller->isBusy());
        QTRY_VERIFY(!m_controller->isBusy());
        const QJsonObject body = m_rig->lastBody(QStringLiteral("/vRegister"));
        QCOMPARE(body.value(QStringLiteral("userName")).toString(), kEmail);
        QCOMPARE(body.value(QStringLiteral("code")).toString(), QStringLiteral("482913"));
        QCOMPARE(body.value(QStringLiteral("password")).toString(), passwordDigest(password)); // as typed
        QCOMPARE(m_rig->root->navigator()->stack(), QList{Navigator::Screen::HomeScreen});
        QVERIFY(m_rig->root->authProvider()->isAuthenticated());
        // The server's "注册成功" is not shown; arriving on the home screen is the confirmation.
        QVERIFY(!m_rig->bar()->isShown());
    }

    void aRefusedRegistrationKeepsTheInputs()
    {
        m_rig->reply(QStringLiteral("/vRegister"), test::envelope(460, QStringLiteral("验证码错误或已过期")));
        fill(kEmail, QStringLiteral("000000"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        agree(true, true);
        QCoro::waitFor(m_controller->runSubmit());
        QCOMPARE(m_rig->bar()->text(), QStringLiteral("注册失败: 验证码错误或已过期"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Danger);
        QVERIFY(!m_controller->isBusy());
        // The code stays in its field after the refusal, so the user can correct it instead of
        // starting over.
        QCOMPARE(m_controller->code(), QStringLiteral("000000"));
        // Nothing was pushed in this test, so still being on the startup screen means that the
        // refusal caused no navigation.
        QCOMPARE(m_rig->root->navigator()->current(), Navigator::Screen::StartupScreen);
        QVERIFY(!m_rig->root->authProvider()->isAuthenticated());
    }

    void theAgreementTextsOpenTheSupportSitesPages()
    {
        // Records the navigator's requests, so the operation, the target screen and the arguments
        // can be checked without loading a web page.
        QSignalSpy requests(m_rig->root->navigator(), &Navigator::requested);
        m_controller->openTerms();
        m_controller->openPrivacy();
        QCOMPARE(requests.size(), 2);
        const QString site = QStringLiteral("https://support.example/site/");
        const QList<QPair<QString, QString>> expected{
            {site + QStringLiteral("terms.html"), QStringLiteral("服务条款")},
            {site + QStringLiteral("privacy-policy.html"), QStringLiteral("隐私协议")}};
        // The expected entries stand in the order of the two calls above, terms first.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(requests[i][0].value<Navigator::Operation>(), Navigator::Operation::Push);
            QCOMPARE(requests[i][1].value<Navigator::Screen>(), Navigator::Screen::WebPageScreen);
            const QVariantMap arguments = requests[i][2].toMap();
            QCOMPARE(arguments.value(QStringLiteral("address")).toString(), expected[i].first);
            QCOMPARE(arguments.value(QStringLiteral("title")).toString(), expected[i].second);
            // Compared as a QVariant because a missing argument would be an invalid one and differ
            // from false; toBool() would give false for both.
            QCOMPARE(arguments.value(QStringLiteral("localAsset")), QVariant(false));
        }
    }
};

QTEST_MAIN(TestRegisterController)
#include "tst_registercontroller.moc"
