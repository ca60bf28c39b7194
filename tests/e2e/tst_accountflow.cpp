// End to end like a person, on the sign-in side: the development backend and the real client
// (automation build, offscreen, fake `reg`/`powershell`). A guest whose saved login was removed signs in
// again with the account the sign-in page offers; then a new account is registered with the code the
// backend sends, which lands on the other home form.
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "faketools.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

bool ok(const QJsonObject &reply)
{
    return test::AutomationClient::succeeded(reply);
}

// Runs the client until its first page settles, then quits it, so its preferences are on disk.
void runUntilHome(const QString &home)
{
    test::ClientProcess client(test::buildtree::torvikExecutable(), home);
    test::AutomationClient ui(client.socket());
    QVERIFY(ui.connectToServer(20s));
    QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s));
    QVERIFY(ui.waitForText(QStringLiteral("点击连接")));
    QVERIFY(ok(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})));
    QVERIFY(client.process().waitForFinished(10000));
}

// Removes the saved login from the client's preference file, as a sign-out elsewhere would.
void removeSavedLogin(const QString &file)
{
    QFile in(file);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(file));
    QJsonObject preferences = QJsonDocument::fromJson(in.readAll()).object();
    in.close();
    preferences.insert(QStringLiteral("isAuthenticated"), false);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QJsonDocument(preferences).toJson());
}

// Ticks the agreement box unless it is ticked already (the client remembers it between runs).
void agree(test::AutomationClient &ui, const QString &box)
{
    if (!ui.property(box, QStringLiteral("checked")).toBool())
        QVERIFY(ok(ui.click(box)));
    QTRY_VERIFY(ui.property(box, QStringLiteral("checked")).toBool());
}

} // namespace

class TestAccountFlow : public QObject
{
    Q_OBJECT

private slots:
    void signInAgainThenRegisterANewAccount()
    {
        test::FakeTools tools;
        test::DevBackendProcess backend(test::buildtree::devBackendExecutable(),
                                        {QStringLiteral("--port"), QStringLiteral("18680")});
        QVERIFY2(backend.isRunning(), "the development backend did not start on its port");
        QTemporaryDir home;
        runUntilHome(home.path());
        const QString preferences = test::ClientProcess::preferencesFile(home.path());
        QVERIFY(!preferences.isEmpty());

        // Signed out: the sign-in page offers the remembered guest account.
        removeSavedLogin(preferences);
        {
            test::ClientProcess client(test::buildtree::torvikExecutable(), home.path());
            test::AutomationClient ui(client.socket());
            QVERIFY(ui.connectToServer(20s));
            QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 20s));
            QTRY_VERIFY_WITH_TIMEOUT(
                !ui.property(QStringLiteral("accountField"), QStringLiteral("text")).toString().isEmpty(),
                10000);
            QVERIFY(
                !ui.property(QStringLiteral("passwordField"), QStringLiteral("text")).toString().isEmpty());
            agree(ui, QStringLiteral("agreementBox"));
            QVERIFY(ok(ui.click(QStringLiteral("登录"))));
            QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 15s));
            QVERIFY(ui.waitForText(QStringLiteral("点击连接")));
            QVERIFY(ok(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})));
            QVERIFY(client.process().waitForFinished(10000));
        }

        // Signed out again: register a new account with the code the backend sends.
        removeSavedLogin(preferences);
        test::ClientProcess client(test::buildtree::torvikExecutable(), home.path());
        test::AutomationClient ui(client.socket());
        QVERIFY(ui.connectToServer(20s));
        QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 20s));
        QVERIFY(ok(ui.click(QStringLiteral("新用户注册"))));
        QVERIFY(ui.waitForPage(QStringLiteral("RegisterScreen")));
        const QString email = QStringLiteral("new.user_1@example.com");
        QVERIFY(ok(ui.type(QStringLiteral("emailField"), email)));
        QVERIFY(ok(ui.click(QStringLiteral("sendCodeButton"))));
        const QString code =
            backend.waitForLine(QStringLiteral("^EMAIL CODE new\\.user_1@example\\.com (\\d+)$"));
        QVERIFY2(!code.isEmpty(), "the backend sent no code");
        QVERIFY(ok(ui.type(QStringLiteral("codeField"), code)));
        QVERIFY(ok(ui.type(QStringLiteral("passwordField"), QStringLiteral("s3cret-pass"))));
        QVERIFY(ok(ui.type(QStringLiteral("confirmPasswordField"), QStringLiteral("s3cret-pass"))));
        agree(ui, QStringLiteral("termsBox"));
        agree(ui, QStringLiteral("privacyBox"));
        QVERIFY(ok(ui.click(QStringLiteral("注册"))));
        QVERIFY(ui.waitForPage(QStringLiteral("HomeScreen"), 15s));
        QCOMPARE(ui.page()[QLatin1String("depth")].toInt(), 1);
        QVERIFY(ui.waitForText(QStringLiteral("开始加速")));
        QVERIFY(ok(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})));
        QVERIFY(client.process().waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestAccountFlow)
#include "tst_accountflow.moc"
