// The account-binding dialog's logic on a real root against a scripted backend, in both forms: fresh
// state on every opening, the code request's checks, faces and messages, the binding with the trimmed
// password, the remembered credentials, and the countdown stopping with the dialog.
#include "account/authprovider.h"
#include "api/passworddigest.h"
#include "core/preferences.h"
#include "registrationrig.h"
#include "screens/account/bindaccountcontroller.h"

#include <QPointer>
#include <QtTest>

using namespace velmora;
using Tone = MessageBar::Tone;
using Form = HomeForm;

namespace {

const QString kEmail = QStringLiteral("guest.bound@example.com");

} // namespace

// QObject comes first because moc expects it there. The fixture base supplies the controller, the
// rig with its scripted backend and message bar, and the hand-driven seconds. A test opens the
// dialog with start(), scripts the replies and then acts. It awaits runSendCode() or runConfirm()
// when just the outcome matters, and calls sendCode() or confirm() when the state during the
// request has to be seen.
class TestBindAccountController : public QObject, test::CodeFormFixture<BindAccountController>
{
    Q_OBJECT

    void start(Form form)
    {
        // Setting the form before opening means the dialog already opens as the form under test.
        m_controller->setForm(form);
        m_controller->open();
    }
    // Passes the texts on untrimmed, so that trimming is left to the controller. Call it after
    // start(), because opening empties all three fields.
    void fill(const QString &account, const QString &password, const QString &code)
    {
        m_controller->setAccount(account);
        m_controller->setPassword(password);
        m_controller->setCode(code);
    }
    // Shared rows for the tests that behave alike in both forms: a _data slot calling this runs
    // its test once as the card (Form::Home) and once as the chip (Form::Accelerate). The column
    // name has to match the variable named in QFETCH.
    void forms()
    {
        QTest::addColumn<Form>("form");
        QTest::newRow("card") << Form::Home;
        QTest::newRow("chip") << Form::Accelerate;
    }

private slots:
    // Qt Test calls this before each data row as well as each plain test, so no row inherits a
    // countdown or saved credentials from the one before.
    void init()
    {
        // A guest who chose not to remember the password.
        setUp([](Preferences &preferences) {
            preferences.setBool(QStringLiteral("isAuthenticated"), true);
            preferences.setBool(QStringLiteral("isFirstLaunch"), false);
            // Off on purpose: the binding test expects the new password to be saved all the same,
            // with this flag still false afterwards.
            preferences.setBool(QStringLiteral("rememberPassword"), false);
            // The account that must survive a failed binding and be replaced by a successful one.
            preferences.setText(QStringLiteral("savedAccount"), QStringLiteral("guest-8812"));
        });
    }
    void cleanup() { tearDown(); }

    void theFormsDifferInTheirTexts()
    {
        start(Form::Home);
        QCOMPARE(m_controller->form(), Form::Home);
        QCOMPARE(m_controller->accountLabel(), QStringLiteral("账号（邮箱/手机号）"));
        QCOMPARE(m_controller->sendFace(), QStringLiteral("发送验证码"));
        QCOMPARE(m_controller->confirmText(), QStringLiteral("确认绑定"));
        // The form changes while the dialog is open, and the texts have to follow without
        // reopening it.
        m_controller->setForm(Form::Accelerate);
        QCOMPARE(m_controller->form(), Form::Accelerate);
        QCOMPARE(m_controller->accountLabel(), QStringLiteral("邮箱"));
        QCOMPARE(m_controller->sendFace(), QStringLiteral("发送"));
        QCOMPARE(m_controller->confirmText(), QStringLiteral("确认"));
    }

    void sendingChecksTheAccount_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<Tone>("tone");
        // Two spaces count as empty, so the account is trimmed before it is checked. The card
        // tells an empty account from a malformed one; the chip answers both with one message in
        // the default tone.
        QTest::newRow("card, empty") << Form::Home << QStringLiteral("  ") << QStringLiteral("请先输入账号")
                                     << Tone::Warning;
        // The card's label also names a phone number, yet a code can be requested for an email
        // address only.
        QTest::newRow("card, a phone number") << Form::Home << QStringLiteral("13800138000")
                                              << QStringLiteral("请输入正确的邮箱地址") << Tone::Warning;
        QTest::newRow("chip, empty") << Form::Accelerate << QString() << QStringLiteral("请输入正确邮箱")
                                     << Tone::Default;
        // An @ alone does not make an address: the host part here has no dot and is refused.
        QTest::newRow("chip, malformed") << Form::Accelerate << QStringLiteral("user@host")
                                         << QStringLiteral("请输入正确邮箱") << Tone::Default;
    }
    void sendingChecksTheAccount()
    {
        QFETCH(Form, form);
        QFETCH(QString, account);
        QFETCH(QString, bar);
        QFETCH(Tone, tone);
        start(form);
        m_controller->setAccount(account);
        QCoro::waitFor(m_controller->runSendCode());
        QCOMPARE(m_rig->bar()->text(), bar);
        QCOMPARE(m_rig->bar()->tone(), tone);
        // The account is checked before anything is sent, so a refused one costs no request.
        QVERIFY(m_rig->backend.requests().isEmpty());
    }

    void aSentCodeCountsDown_data() { forms(); }
    void aSentCodeCountsDown()
    {
        QFETCH(Form, form);
        start(form);
        // The reply is held back for 200 ms to leave time for looking at the button while the
        // request is under way.
        m_rig->replyAfter(QStringLiteral("/emailCode"), test::envelope(200), std::chrono::milliseconds(200));
        m_controller->setAccount(QStringLiteral(" ") + kEmail + QStringLiteral(" "));
        // Returns with the request still pending, which the next two checks rely on; waiting for
        // runSendCode() here would skip past that state.
        m_controller->sendCode();
        QVERIFY(!m_controller->isSendEnabled());
        // Only the card form turns its button into a spinner.
        QCOMPARE(m_controller->showsSendSpinner(), form == Form::Home);
        QTRY_VERIFY(!m_controller->isSendingCode());

        const QJsonObject body = m_rig->lastBody(QStringLiteral("/emailCode"));
        // The account was entered with a space on either side, so a match with kEmail shows that
        // the trimmed address is sent.
        QCOMPARE(body.value(QStringLiteral("email")).toString(), kEmail);
        QCOMPARE(body.value(QStringLiteral("type")).toString(), QStringLiteral("bind"));
        QCOMPARE(m_controller->sendFace(), QStringLiteral("60s"));
        if (form == Form::Home) {
            QCOMPARE(m_rig->bar()->text(), QStringLiteral("验证码已发送"));
            QCOMPARE(m_rig->bar()->tone(), Tone::Success);
        } else {
            // The chip reports a sent code through its countdown alone.
            QVERIFY(!m_rig->bar()->isShown());
        }
        // Sixty ticks are delivered by hand, without real waiting: the count goes from 60 to 0,
        // the button gets its first text back and the timer stops by itself.
        m_seconds->pass(60);
        QCOMPARE(m_controller->sendFace(),
                 form == Form::Home ? QStringLiteral("发送验证码") : QStringLiteral("发送"));
        QVERIFY(m_controller->isSendEnabled());
        QVERIFY(!m_controller->isCountdownTimerActive());
    }

    void aRefusedSendIsReportedByTheCardOnly_data() { forms(); }
    void aRefusedSendIsReportedByTheCardOnly()
    {
        QFETCH(Form, form);
        start(form);
        m_rig->reply(QStringLiteral("/emailCode"), test::envelope(409, QStringLiteral("该邮箱已被注册")));
        m_controller->setAccount(kEmail);
        QCoro::waitFor(m_controller->runSendCode());
        // A refused send starts no countdown, so the user can try again at once.
        QVERIFY(m_controller->isSendEnabled());
        if (form == Form::Home) {
            QCOMPARE(m_rig->bar()->text(), QStringLiteral("发送失败: 该邮箱已被注册"));
            QCOMPARE(m_rig->bar()->tone(), Tone::Danger);
        } else {
            QVERIFY(!m_rig->bar()->isShown());
        }
    }

    void aMissingFieldStopsTheBinding_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QStringList>("inputs");
        // The inputs are in the order of fill(): account, password, code. A password of three
        // spaces counts as missing.
        QTest::newRow("card, blank password") << Form::Home << QStringList{kEmail, "   ", "123456"};
        QTest::newRow("card, no code") << Form::Home << QStringList{kEmail, "secret1", ""};
        QTest::newRow("chip, no account") << Form::Accelerate << QStringList{"", "secret1", "123456"};
    }
    void aMissingFieldStopsTheBinding()
    {
        QFETCH(Form, form);
        QFETCH(QStringList, inputs);
        start(form);
        fill(inputs[0], inputs[1], inputs[2]);
        QCoro::waitFor(m_controller->runConfirm());
        // An incomplete form is stopped before the backend is asked, in contrast to a refused
        // binding, which closes the dialog.
        QVERIFY(m_rig->backend.requests().isEmpty());
        QVERIFY(m_controller->isOpened()); // the dialog stays
        if (form == Form::Home) {
            QCOMPARE(m_rig->bar()->text(), QStringLiteral("请填写完整信息"));
            QCOMPARE(m_rig->bar()->tone(), Tone::Warning);
        } else {
            QVERIFY(!m_rig->bar()->isShown());
        }
    }

    void bindingRemembersTheTrimmedCredentials_data() { forms(); }
    void bindingRemembersTheTrimmedCredentials()
    {
        QFETCH(Form, form);
        start(form);
        m_rig->reply(QStringLiteral("/emailCode"), test::envelope(200));
        m_rig->reply(QStringLiteral("/bindAcc"), test::envelope(200, QStringLiteral("绑定成功")));
        // User information is read again after the binding; the identity "member" checked at the
        // end comes from this reply.
        m_rig->reply(
            QStringLiteral("/getUserInfo"),
            test::envelope(200, {},
                           QJsonObject{{"userId", "8812"}, {"email", kEmail}, {"userIdentity", "member"}}));
        // Each input carries its own padding. Only the ends are trimmed: the password loses two
        // leading spaces and the trailing space and tab, but keeps the space inside, giving
        // "s3cret pw".
        fill(QStringLiteral("  ") + kEmail, QStringLiteral("  s3cret pw \t"), QStringLiteral(" 246810 "));
        // Starts a countdown first, so that the check after the binding shows a running one being
        // stopped.
        QCoro::waitFor(m_controller->runSendCode());
        QVERIFY(m_controller->isCountdownTimerActive());

        // Returns while the binding is under way, which is the moment when cancel() has to be
        // refused.
        m_controller->confirm();
        QVERIFY(m_controller->isBinding());
        m_controller->cancel(); // refused while binding
        QVERIFY(m_controller->isOpened());
        QTRY_COMPARE(m_rig->bar()->text(), QStringLiteral("绑定成功"));
        QCOMPARE(m_rig->bar()->tone(), Tone::Success);
        QVERIFY(!m_controller->isOpened());
        QVERIFY(!m_controller->isBinding());
        QVERIFY(!m_controller->isCountdownTimerActive());

        const QJsonObject body = m_rig->lastBody(QStringLiteral("/bindAcc"));
        QCOMPARE(body.value(QStringLiteral("userName")).toString(), kEmail);
        QCOMPARE(body.value(QStringLiteral("code")).toString(), QStringLiteral("246810"));
        // The backend gets a digest of the trimmed password, never the text itself. A digest of
        // the padded input would be a different value and fail here.
        QCOMPARE(body.value(QStringLiteral("password")).toString(),
                 passwordDigest(QStringLiteral("s3cret pw")));
        AuthProvider *auth = m_rig->root->authProvider();
        QCOMPARE(auth->savedAccount(), kEmail);
        QCOMPARE(auth->savedPassword(), QStringLiteral("s3cret pw"));
        // The two credentials are kept apart: the password in the secrets store, the account in
        // the preferences.
        QCOMPARE(m_rig->secrets->value(QStringLiteral("savedPassword")), QStringLiteral("s3cret pw"));
        QCOMPARE(m_rig->root->preferences().getText(QStringLiteral("savedAccount")), std::optional(kEmail));
        QVERIFY(!auth->rememberPassword()); // the flag itself is left as it was
        QCOMPARE(auth->userIdentity(), std::optional(QStringLiteral("member")));
    }

    void aFailedBindingClosesTheDialog_data() { forms(); }
    void aFailedBindingClosesTheDialog()
    {
        QFETCH(Form, form);
        start(form);
        m_rig->reply(QStringLiteral("/bindAcc"), test::envelope(460, QStringLiteral("验证码错误或已过期")));
        fill(kEmail, QStringLiteral("secret1"), QStringLiteral("000000"));
        QCoro::waitFor(m_controller->runConfirm());
        // Once the backend has answered, the dialog closes even on a refusal; in the chip form
        // that happens without any message.
        QVERIFY(!m_controller->isOpened());
        // Still the value from init(): credentials are replaced only after a successful binding.
        QCOMPARE(m_rig->root->authProvider()->savedAccount(), QStringLiteral("guest-8812"));
        if (form == Form::Home) {
            QCOMPARE(m_rig->bar()->text(), QStringLiteral("绑定失败: 验证码错误或已过期"));
            QCOMPARE(m_rig->bar()->tone(), Tone::Danger);
        } else {
            QVERIFY(!m_rig->bar()->isShown());
        }
    }

    void closingStopsTheCountdownAndOpeningStartsAfresh()
    {
        start(Form::Home);
        m_rig->reply(QStringLiteral("/emailCode"), test::envelope(200));
        fill(kEmail, QStringLiteral("secret1"), QStringLiteral("1"));
        QCoro::waitFor(m_controller->runSendCode());
        // Five of the 60 seconds pass, leaving 55.
        m_seconds->pass(5);
        QCOMPARE(m_controller->sendFace(), QStringLiteral("55s"));

        m_controller->dismissed(); // a tap beside the dialog
        QVERIFY(!m_controller->isOpened());
        QVERIFY(!m_controller->isCountdownTimerActive());
        // Seconds passing after the close must not count: a ticker left running would bring 55
        // down to 52.
        m_seconds->pass(3);
        QCOMPARE(m_controller->countdown(), 55);

        // Opening is what resets the state: the count left at 55 gives way to the plain button
        // text, and the three fields are empty again.
        m_controller->open();
        QVERIFY(m_controller->isOpened());
        QCOMPARE(m_controller->sendFace(), QStringLiteral("发送验证码"));
        QCOMPARE((QStringList{m_controller->account(), m_controller->password(), m_controller->code()}),
                 (QStringList{"", "", ""}));

        QCoro::waitFor(m_controller->runSendCode()); // empty account: refused before any request
        // The one request is from before the dialog was closed; the refused attempt added none.
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/emailCode")).size(), 1);
        // A second code is requested so that closing through cancel() is tried after a send too,
        // as dismissed() was above.
        m_controller->setAccount(kEmail);
        QCoro::waitFor(m_controller->runSendCode());
        m_controller->cancel();
        QVERIFY(!m_controller->isOpened());
        QVERIFY(!m_controller->isCountdownTimerActive());
    }

    void aCodeAnswerForAClosedDialogIsDropped()
    {
        start(Form::Home);
        m_rig->replyAfter(QStringLiteral("/emailCode"), test::envelope(200), std::chrono::milliseconds(200));
        m_controller->setAccount(kEmail);
        m_controller->sendCode();
        // Unlike a binding, a pending code request does not hold the dialog open, so its answer
        // can arrive after the dialog has been closed and opened again.
        m_controller->cancel();
        m_controller->open();
        // Waits until the backend has the request, so that the pause below, twice the reply's
        // delay, is measured from a request that was really sent.
        QTRY_COMPARE(m_rig->requestsTo(QStringLiteral("/emailCode")).size(), 1);
        QTest::qWait(400); // the answer has come and gone
        // Had the late answer been taken for the new opening, the button would show "60s" and the
        // bar would report a sent code.
        QCOMPARE(m_controller->sendFace(), QStringLiteral("发送验证码"));
        QVERIFY(m_controller->isSendEnabled());
        QVERIFY(!m_rig->bar()->isShown());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for
// Q_OBJECT to link.
QTEST_MAIN(TestBindAccountController)
#include "tst_bindaccountcontroller.moc"
