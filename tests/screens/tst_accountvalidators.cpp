// The field checks of the registration, reset and binding forms, as tables: the e-mail pattern and the
// message each field shows for each kind of input.
#include "screens/account/accountvalidators.h"
#include "screens/account/codecountdown.h"

#include <QtTest>

using namespace velmora;

// Each check is a pair: the function ending in _data fills a table, and Qt Test runs its partner
// once per row, reporting failures under the row's name. The values of a row must follow the order
// and types of the columns, and QFETCH must use the same names and types. The functions under test
// are called directly, without a root or a window.
class TestAccountValidators : public QObject
{
    Q_OBJECT

private slots:
    void emailPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("plain") << QStringLiteral("user@example.com") << true;
        QTest::newRow("dots, dashes, underscores, digits")
            << QStringLiteral("first.last-2_x@mail-1.example.co.uk") << true;
        // A single character or an underscore is enough as an ending: the rows ask for the shape
        // of an address, not for an existing domain.
        QTest::newRow("one word character after the last dot") << QStringLiteral("a@b.c") << true;
        QTest::newRow("underscore after the last dot") << QStringLiteral("a@b._") << true;
        QTest::newRow("upper case") << QStringLiteral("USER@EXAMPLE.COM") << true;
        QTest::newRow("no dot after the at sign") << QStringLiteral("user@localhost") << false;
        QTest::newRow("dot only before the at sign") << QStringLiteral("first.last@example") << false;
        QTest::newRow("ends with a dot") << QStringLiteral("user@example.") << false;
        QTest::newRow("dash after the last dot") << QStringLiteral("user@example.c-m") << false;
        QTest::newRow("no at sign") << QStringLiteral("user.example.com") << false;
        QTest::newRow("two at signs") << QStringLiteral("a@b@example.com") << false;
        QTest::newRow("nothing before the at sign") << QStringLiteral("@example.com") << false;
        // Blanks are refused inside and at both ends, so the check must not trim its input first.
        QTest::newRow("blank inside") << QStringLiteral("us er@example.com") << false;
        QTest::newRow("leading blank") << QStringLiteral(" user@example.com") << false;
        QTest::newRow("trailing blank") << QStringLiteral("user@example.com ") << false;
        // A row of its own because `$` in a regular expression also matches just before a final
        // line break; a pattern ending that way would accept this text.
        QTest::newRow("trailing line break") << QStringLiteral("user@example.com\n") << false;
        QTest::newRow("plus sign") << QStringLiteral("user+tag@example.com") << false;
        // The accepted letters and digits are ASCII only. If `\w` were matched with Unicode
        // properties, 用, é and the full-width １ would count as word characters and this row and
        // the next two would fail.
        QTest::newRow("letters outside ASCII") << QStringLiteral("用户@例子.com") << false;
        QTest::newRow("accented letter") << QStringLiteral("josé@example.com") << false;
        QTest::newRow("full-width digit in the ending") << QStringLiteral("a@b.１") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void emailPattern()
    {
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(AccountValidators::isEmailAddress(text), matches);
    }

    // `field` picks the validator in fieldMessages(), and an empty `message` means the input is
    // accepted. Plain literals fit the QString columns because Qt Test converts them from UTF-8.
    void fieldMessages_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other"); // the password field's text, for the confirmation
        QTest::addColumn<QString>("message");
        // A null QString equals an empty one, so a validator may return either for accepted input.
        const QString none;
        QTest::newRow("register e-mail empty") << "registerEmail"
                                               << "" << none << "请输入邮箱";
        // Two blanks are not empty, so the expected message is the one for a malformed address,
        // not the request to enter one.
        QTest::newRow("register e-mail blanks") << "registerEmail"
                                                << "  " << none << "请输入正确的邮箱地址";
        QTest::newRow("register e-mail malformed") << "registerEmail"
                                                   << "a@b" << none << "请输入正确的邮箱地址";
        QTest::newRow("register e-mail fine") << "registerEmail"
                                              << "a@b.cn" << none << none;
        QTest::newRow("reset e-mail empty") << "resetEmail"
                                            << "" << none << "请输入邮箱";
        // The reset form asks only for some text: what the registration field would refuse as
        // malformed passes here.
        QTest::newRow("reset e-mail any text") << "resetEmail"
                                               << "not an address" << none << none;
        QTest::newRow("code empty") << "code"
                                    << "" << none << "请输入验证码";
        QTest::newRow("code of blanks passes here") << "code"
                                                    << "  " << none << none;
        QTest::newRow("password empty") << "password"
                                        << "" << none << "请输入密码";
        // Together with the next row this marks the limit: 5 characters are refused, 6 are
        // accepted.
        QTest::newRow("password of 5") << "password"
                                       << "12345" << none << "密码至少6位";
        QTest::newRow("password of 6") << "password"
                                       << "123456" << none << none;
        // Blanks count towards the length like other characters, so six of them pass.
        QTest::newRow("password of 6 blanks") << "password"
                                              << "      " << none << none;
        // `text` is the confirmation and `other` the password. Emptiness has to be checked before
        // equality, or this row would get the mismatch message.
        QTest::newRow("confirmation empty") << "confirmation"
                                            << ""
                                            << "secret1"
                                            << "请确认密码";
        QTest::newRow("confirmation different") << "confirmation"
                                                << "secret2"
                                                << "secret1"
                                                << "两次密码输入不一致";
        // The comparison is exact: the 8 characters of "secret1 " differ from the 7 of "secret1",
        // so neither side may be trimmed.
        QTest::newRow("confirmation with a blank more") << "confirmation"
                                                        << "secret1 "
                                                        << "secret1"
                                                        << "两次密码输入不一致";
        QTest::newRow("confirmation equal") << "confirmation"
                                            << "secret1"
                                            << "secret1" << none;
        // Equal texts pass even at 3 characters; the minimum length is reported by the password
        // field, not repeated here.
        QTest::newRow("confirmation of a short password") << "confirmation"
                                                          << "123"
                                                          << "123" << none;
        // Differs from the registration password only in the message for empty input; the limit of
        // 6 and its message are the same.
        QTest::newRow("new password empty") << "newPassword"
                                            << "" << none << "请输入新密码";
        QTest::newRow("new password of 5") << "newPassword"
                                           << "abcde" << none << "密码至少6位";
        QTest::newRow("new password of 6") << "newPassword"
                                           << "abcdef" << none << none;
    }
    void fieldMessages()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(QString, message);
        QString actual;
        // The last branch takes any name not listed before it, so a row for a new field needs its
        // own branch here, or it is checked as a new password.
        if (field == u"registerEmail")
            actual = AccountValidators::registerEmailError(text);
        else if (field == u"resetEmail")
            actual = AccountValidators::resetEmailError(text);
        else if (field == u"code")
            actual = AccountValidators::codeError(text);
        else if (field == u"password")
            actual = AccountValidators::passwordError(text);
        else if (field == u"confirmation")
            actual = AccountValidators::confirmationError(text, other);
        else
            actual = AccountValidators::newPasswordError(text);
        QCOMPARE(actual, message);
    }

    // The rows sit on both sides of the switch: 1 still shows the seconds, while 0 and anything
    // below show the idle label.
    void countdownFaces_data()
    {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("face");
        QTest::newRow("just sent") << 60 << "60s";
        QTest::newRow("one left") << 1 << "1s";
        QTest::newRow("done") << 0 << "发送验证码";
        QTest::newRow("below zero") << -1 << "发送验证码";
    }
    void countdownFaces()
    {
        QFETCH(int, remaining);
        QFETCH(QString, face);
        // The idle label is passed in by the caller, so the expected text for 0 and -1 is simply
        // the argument handed back.
        QCOMPARE(CodeCountdown::face(remaining, QStringLiteral("发送验证码")), face);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after it
// for the test to build.
QTEST_MAIN(TestAccountValidators)
#include "tst_accountvalidators.moc"
