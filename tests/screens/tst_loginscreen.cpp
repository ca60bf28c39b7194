// The sign-in page drawn by the real shell offscreen: its texts in reading order, the controls outside
// tests find by name, the field messages, the busy button and the refusal bar, with pictures of each
// state (saved when VELMORA_SCREENSHOT_DIR is set).
#include "api/passworddigest.h"
#include "core/preferences.h"
#include "faketools.h"
#include "quickitems.h"
#include "rootrig.h"
#include "screenshell.h"

#include <QQuickItem>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

// init() builds the tools, the rig with its root and backend, and the shell, and waits until the
// sign-in page is up; the tests then act through clicks and keys and read results from the item
// tree. Changes to the scene may take a frame, so the first check after an action retries with a
// QTRY macro, and plain checks follow once that has succeeded.
class TestLoginScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeTools> m_tools;
    // The shell works on the rig's root, so it is declared after the rig and destroyed before it.
    std::unique_ptr<test::RootRig> m_rig;
    std::unique_ptr<test::ScreenShell> m_shell;

    // The whole scene, popups included.
    QQuickItem *scene() const { return m_shell->scene(); }
    // The result can be null when no item has the name, so callers check it or rely on the control
    // being part of the page.
    QQuickItem *named(const QString &name) const { return test::findItem(scene(), name); }
    QQuickItem *showing(const QString &text) const { return test::findItemByText(scene(), text); }
    // Sends one key per character at the cursor, so the text is added to what the field already
    // holds. Characters outside Latin-1 cannot be typed this way; commitInto() takes whole
    // strings.
    void typeInto(const QString &field, const QString &text)
    {
        m_shell->click(named(field));
        QTRY_VERIFY(named(field)->hasActiveFocus());
        for (const QChar character : text)
            QTest::keyClick(m_shell->view(), character.toLatin1());
    }
    // The automation server's way of typing: focus, select all, one committed input-method string.
    void commitInto(const QString &field, const QString &text) { m_shell->type(named(field), text); }
    // Empty when each text is drawn after the one before it in reading order (further down, or
    // further right on the same line); otherwise what is wrong.
    QString readingOrderProblem(const QStringList &texts) const
    {
        // Starts above and to the left of the scene, so the first text has nothing to be compared
        // with and passes wherever it is drawn.
        QPointF previous(-1, -1);
        QString previousText;
        for (const QString &text : texts) {
            QQuickItem *item = showing(text);
            if (!item)
                return QStringLiteral("not shown: \"%1\"").arg(text);
            // The texts have different parents, so their centres are comparable only in scene
            // coordinates.
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            // For an item 20 high, centres at 100 and 106 are 6 apart, under the limit of 10, and
            // count as one line, so x decides; at 112 the item is on another line and must be
            // further down.
            const bool sameLine = qAbs(centre.y() - previous.y()) < item->height() / 2;
            if (sameLine ? centre.x() <= previous.x() : centre.y() <= previous.y())
                return QStringLiteral("\"%1\" is not after \"%2\"").arg(text, previousText);
            previous = centre;
            previousText = text;
        }
        return {};
    }
    // Layouts place newly shown items on the next frame.
    void expectInReadingOrder(const QStringList &texts)
    {
        // The problem is worked out afresh on each retry, and comparing it as text makes a failure
        // print which item is out of place.
        QTRY_COMPARE(readingOrderProblem(texts), QString());
    }

private slots:
    void init()
    {
        m_tools = std::make_unique<test::FakeTools>();
        // Remembered credentials must be saved before the root is built, which is too early for
        // the test itself, so they are chosen here by function name. Renaming that test means
        // changing this string too.
        const bool remembered = QByteArray(QTest::currentTestFunction()) == "showsRememberedCredentials";
        m_rig = std::make_unique<test::RootRig>(
            [remembered](Preferences &saved) {
                saved.setBool(QStringLiteral("isFirstLaunch"), false);
                if (remembered) {
                    saved.setBool(QStringLiteral("rememberPassword"), true);
                    saved.setText(QStringLiteral("savedAccount"), QStringLiteral("10086"));
                }
            },
            [](AppRootConfig &config) { config.settings.defaultPassword = QStringLiteral("246810"); });
        // The password goes into the rig's secrets and not the preferences, and must be there
        // before the shell starts and the page is drawn.
        if (remembered)
            m_rig->secrets->insert(QStringLiteral("savedPassword"), QStringLiteral("654321"));

        // Not signed in: the start-up screen hands over to the sign-in page.
        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root, Navigator::Screen::LoginScreen);
        // A failure here makes Qt Test skip the test function, so no test runs against a page that
        // never appeared.
        QVERIFY(m_shell->start());
    }

    void cleanup()
    {
        // Reverse order of creation: the shell was built on the rig's root and must be gone before
        // it.
        m_shell.reset();
        m_rig.reset();
        m_tools.reset();
    }

    void drawsEveryElementInOrder()
    {
        // The default password is the value init() puts in the settings, so the two have to change
        // together.
        expectInReadingOrder({QStringLiteral("Velmora加速器"), QStringLiteral("安全快速的网络加速服务"),
                              QStringLiteral("邮箱/ID"), QStringLiteral("密码"), QStringLiteral("默认密码："),
                              QStringLiteral("246810"), QStringLiteral("记住密码"),
                              QStringLiteral("忘记密码？"), QStringLiteral("我已阅读并同意 "),
                              QStringLiteral("《服务条款》"), QStringLiteral(" 和 "),
                              QStringLiteral("《隐私政策》"), QStringLiteral("登录"),
                              QStringLiteral("新用户注册"), QStringLiteral("|"), QStringLiteral("在线客服")});
        // The visibility is read only after the lookup has succeeded, and the control's name
        // serves as the failure message.
        for (const char *name : {"accountField", "passwordField", "passwordVisibilityButton",
                                 "rememberPasswordBox", "agreementBox"})
            QVERIFY2(named(QString::fromLatin1(name)) && named(QString::fromLatin1(name))->isVisible(), name);
        QVERIFY(named(QStringLiteral("rememberPasswordBox"))->property("checked").toBool());
        QVERIFY(!named(QStringLiteral("agreementBox"))->property("checked").toBool());
        QQuickItem *back = named(QStringLiteral("backButton"));
        // The back button may be missing altogether or exist but be hidden; either is fine on this
        // page.
        QVERIFY(!back || !back->isVisible());
        // A dark page: the top corner is the first stop of the background.
        QCOMPARE(m_shell->view()->grabWindow().pixelColor(2, 2), QColor(QStringLiteral("#0B1226")));
        m_shell->picture(QStringLiteral("login-empty"));
    }

    void showsRememberedCredentials()
    {
        QCOMPARE(named(QStringLiteral("accountField"))->property("text").toString(), QStringLiteral("10086"));
        // displayText is what the user sees, not the stored text: one bullet (U+2022) for each of
        // the six characters of "654321".
        QCOMPARE(named(QStringLiteral("passwordField"))->property("displayText").toString(),
                 QString(6, QChar(0x2022)));
        QVERIFY(named(QStringLiteral("rememberPasswordBox"))->property("checked").toBool());
        m_shell->picture(QStringLiteral("login-remembered"));
    }

    void pressingSignInShowsTheFieldMessages()
    {
        m_shell->click(showing(QStringLiteral("登录")));
        QTRY_VERIFY(showing(QStringLiteral("请输入邮箱或ID")));
        // No retry is needed: both messages come from the same press, and the first one is already
        // showing.
        QVERIFY(showing(QStringLiteral("请输入密码")));
        expectInReadingOrder({QStringLiteral("邮箱/ID"), QStringLiteral("请输入邮箱或ID"),
                              QStringLiteral("密码"), QStringLiteral("请输入密码"),
                              QStringLiteral("默认密码：")});
        m_shell->picture(QStringLiteral("login-field-errors"));

        typeInto(QStringLiteral("accountField"), QStringLiteral("10086"));
        typeInto(QStringLiteral("passwordField"), QStringLiteral("12345"));
        m_shell->click(showing(QStringLiteral("登录")));
        QTRY_VERIFY(showing(QStringLiteral("密码至少6位")));
        // The second press checks both fields again, so the account message goes away once the
        // field is filled.
        QVERIFY(!showing(QStringLiteral("请输入邮箱或ID")));

        // Adds to the "12345" already there, giving "123456", the shortest password that passes.
        // The agreement is then the only thing left to stop the sign-in.
        typeInto(QStringLiteral("passwordField"), QStringLiteral("6"));
        m_shell->click(showing(QStringLiteral("登录")));
        QTRY_VERIFY(showing(QStringLiteral("请先阅读并同意服务条款和隐私政策")));
        QVERIFY(!showing(QStringLiteral("密码至少6位")));
        m_shell->picture(QStringLiteral("login-agreement-bar"));
        // Looks at all requests and not just logins: none of the three presses may have reached
        // the backend.
        QVERIFY(m_rig->backend.requests().isEmpty());
    }

    void signingInShowsTheSpinnerThenTheRefusal()
    {
        m_rig->backend.setReply(
            QStringLiteral("/server/app/login"),
            test::ScriptedReply::json({{"code", 403}, {"msg", QStringLiteral("账号或密码错误")}})
                .after(1500ms));
        commitInto(QStringLiteral("accountField"), QStringLiteral("someone@example.com"));
        // The second commit must replace the first address completely; text left over from it
        // would show in the field and in the request checked below.
        commitInto(QStringLiteral("accountField"), QStringLiteral("user@example.com"));
        typeInto(QStringLiteral("passwordField"), QStringLiteral("secret-pw"));
        QQuickItem *password = named(QStringLiteral("passwordField"));
        // "secret-pw" has nine characters, so the field shows nine bullets until the visibility
        // button is pressed.
        QCOMPARE(password->property("displayText").toString(), QString(9, QChar(0x2022)));
        m_shell->click(named(QStringLiteral("passwordVisibilityButton")));
        QTRY_COMPARE(password->property("displayText").toString(), QStringLiteral("secret-pw"));
        m_shell->click(named(QStringLiteral("agreementBox")));
        QTRY_VERIFY(named(QStringLiteral("agreementBox"))->property("checked").toBool());
        m_shell->picture(QStringLiteral("login-filled"));

        // Kept so that the same item can be checked both while the request runs and after the
        // refusal.
        QQuickItem *button = showing(QStringLiteral("登录"));
        m_shell->click(button);
        QTRY_VERIFY(named(QStringLiteral("signInSpinner"))->isVisible());
        QVERIFY(!button->isEnabled());
        m_shell->picture(QStringLiteral("login-busy"));

        // The limit has to stay above the 1500 ms the reply is held back, with room for a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(showing(QStringLiteral("登录失败，账号或密码错误")), 5000);
        // Checked without a retry: once the refusal is showing, the button must already be usable
        // again and the spinner gone.
        QVERIFY(button->isEnabled());
        QVERIFY(!named(QStringLiteral("signInSpinner"))->isVisible());
        QCOMPARE(named(QStringLiteral("accountField"))->property("text").toString(),
                 QStringLiteral("user@example.com"));
        m_shell->picture(QStringLiteral("login-refused"));
        QCOMPARE(m_rig->root->navigator()->current(), Navigator::Screen::LoginScreen);
        // What was typed, by keys or committed whole, is what went out.
        const QJsonObject body = QJsonDocument::fromJson(m_rig->backend.requests().last().body).object();
        QCOMPARE(body.value(QLatin1String("userName")).toString(), QStringLiteral("user@example.com"));
        // Showing the password in clear changes only the display; what goes out is still the
        // digest of the typed text.
        QCOMPARE(body.value(QLatin1String("password")).toString(),
                 passwordDigest(QStringLiteral("secret-pw")));
    }
};

QTEST_MAIN(TestLoginScreen)
#include "tst_loginscreen.moc"
