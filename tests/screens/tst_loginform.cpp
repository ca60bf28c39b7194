// The sign-in form's field checks: what each text gives under its field.
#include "screens/account/loginform.h"

#include <QtTest>

using namespace velmora;

// Calls the two static checks directly, with no page, root or backend. An empty message means the
// text passes, and each check has its own data table, so a new rule needs only a new row.
class TestLoginForm : public QObject
{
    Q_OBJECT

private slots:
    void accountCheck_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("请输入邮箱或ID");
        // Only a truly empty account is refused; blanks are not trimmed before this check.
        QTest::newRow("blanks only pass") << QStringLiteral("   ") << QString();
        QTest::newRow("e-mail") << QStringLiteral("user@example.com") << QString();
        QTest::newRow("user ID") << QStringLiteral("10086") << QString();
    }

    void accountCheck()
    {
        QFETCH(QString, account);
        QFETCH(QString, message);
        QCOMPARE(LoginForm::accountError(account), message);
    }

    void passwordCheck_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("请输入密码");
        QTest::newRow("one character") << QStringLiteral("a") << QStringLiteral("密码至少6位");
        // The upper edge of what is refused; the next row, one character longer, passes.
        QTest::newRow("five characters") << QStringLiteral("12345") << QStringLiteral("密码至少6位");
        QTest::newRow("six characters") << QStringLiteral("123456") << QString();
        // Two blanks, two digits and two blanks make six, so blanks count towards the length.
        QTest::newRow("blanks count") << QStringLiteral("  12  ") << QString();
        QTest::newRow("five blanks") << QStringLiteral("     ") << QStringLiteral("密码至少6位");
        // Six characters but eighteen bytes in UTF-8: the limit counts characters, not bytes.
        QTest::newRow("six Chinese characters") << QStringLiteral("六个汉字密码") << QString();
    }

    void passwordCheck()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        QCOMPARE(LoginForm::passwordError(password), message);
    }
};

QTEST_APPLESS_MAIN(TestLoginForm)
#include "tst_loginform.moc"
