// End to end like a person, on the settings panel: the development backend (publishing two API
// domains) and the real client (automation build, offscreen, fake `reg`/`powershell`). From the main
// form's "设置" the second source is chosen, then the user signs out and cannot go back; signed in again,
// the account is deleted from the panel, which again leaves only the sign-in page.
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "faketools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

bool ok(const QJsonObject &reply)
{
    return test::AutomationClient::succeeded(reply);
}

QJsonObject readPreferences(const QString &home)
{
    QFile file(test::ClientProcess::preferencesFile(home));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool popupOpen(test::AutomationClient &ui, const QString &name)
{
    return ui.page()[QLatin1String("popups")].toArray().contains(name);
}

// The sign-in page is the only page: the back request leaves it in place.
void expectOnlyTheSignInPage(test::AutomationClient &ui)
{
    QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 15s));
    QCOMPARE(ui.page()[QLatin1String("depth")].toInt(), 1);
    QVERIFY(ok(ui.request({{QStringLiteral("cmd"), QStringLiteral("back")}})));
    QTest::qWait(500);
    QCOMPARE(ui.page()[QLatin1String("page")].toString(), QStringLiteral("LoginScreen"));
}

void openPanel(test::AutomationClient &ui)
{
    QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s));
    QVERIFY(ui.waitForText(QStringLiteral("点击连接")));
    QVERIFY(ok(ui.click(QStringLiteral("设置"))));
    QVERIFY(ui.waitForPage(QStringLiteral("SettingsPanelScreen")));
}

} // namespace

class TestSettingsFlow : public QObject
{
    Q_OBJECT

private slots:
    void switchSourceSignOutSignInAndDeleteTheAccount()
    {
        test::FakeTools tools;
        test::DevBackendProcess backend(test::buildtree::devBackendExecutable(),
                                        {QStringLiteral("--port"), QStringLiteral("18680"),
                                         QStringLiteral("--host-list"),
                                         QStringLiteral("http://127.0.0.1:18680,http://localhost:18680")});
        QVERIFY2(backend.isRunning(), "the development backend did not start on its port");
        QTemporaryDir home;
        test::ClientProcess client(test::buildtree::torvikExecutable(), home.path());
        test::AutomationClient ui(client.socket());
        QVERIFY(ui.connectToServer(20s));
        openPanel(ui);

        // The second source: its row is checked, the choice is saved and the subscription follows it.
        QVERIFY(ok(ui.click(QStringLiteral("网络地址切换"))));
        QVERIFY(ui.waitForText(QStringLiteral("lo****80"), 10s)); // once the published list has arrived
        QVERIFY(ok(ui.click(QStringLiteral("source_1"))));
        QTRY_VERIFY(ui.property(QStringLiteral("source_1"), QStringLiteral("current")).toBool());
        QVERIFY(!ui.property(QStringLiteral("source_0"), QStringLiteral("current")).toBool());
        QTRY_COMPARE(readPreferences(home.path())[QLatin1String("api_domain_index")].toInt(), 1);
        QTRY_COMPARE(QUrl(readPreferences(home.path())[QLatin1String("subUrl")].toString()).host(),
                     QStringLiteral("localhost"));
        QVERIFY(ok(ui.click(QStringLiteral("sourceClose"))));
        QTRY_VERIFY(!popupOpen(ui, QStringLiteral("sourceDialog")));

        // Sign out: only the sign-in page is left.
        QVERIFY(ok(ui.click(QStringLiteral("signOutButton"))));
        QVERIFY(ui.waitForText(QStringLiteral("确定要退出登录吗？")));
        QVERIFY(ok(ui.click(QStringLiteral("退出"))));
        expectOnlyTheSignInPage(ui);

        // Signed in again with the account the sign-in page offers (now through the second source).
        QTRY_VERIFY_WITH_TIMEOUT(
            !ui.property(QStringLiteral("accountField"), QStringLiteral("text")).toString().isEmpty(), 10000);
        if (!ui.property(QStringLiteral("agreementBox"), QStringLiteral("checked")).toBool())
            QVERIFY(ok(ui.click(QStringLiteral("agreementBox"))));
        QVERIFY(ok(ui.click(QStringLiteral("登录"))));
        openPanel(ui);

        // Delete the account from the panel: back on the sign-in page alone.
        QVERIFY(ok(ui.click(QStringLiteral("注销账号"))));
        QVERIFY(ui.waitForText(QStringLiteral("此操作将永久删除您的所有数据，不可恢复！")));
        QVERIFY(ok(ui.click(QStringLiteral("确认注销"))));
        expectOnlyTheSignInPage(ui);
        QVERIFY(!readPreferences(home.path())[QLatin1String("isAuthenticated")].toBool());

        QVERIFY(ok(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})));
        QVERIFY(client.process().waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFlow)
#include "tst_settingsflow.moc"
