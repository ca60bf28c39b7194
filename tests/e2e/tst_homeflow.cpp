// End to end like a person: the development backend and the real client (automation build, offscreen,
// in a GNOME session whose fake `gsettings` keeps the desktop's proxy, the stand-in core beside it) on a
// fresh preference folder. First launch lands on the home screen; connect, change node, switch to
// global mode, disconnect; an expired guest gets the expiry dialog and no tunnel.
#include "buildtree.h"
#include "clientsession.h"
#include "fakedesktop.h"
#include "faketools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const QString kProxy = QStringLiteral("org.gnome.system.proxy");
const QString kMode = QStringLiteral("mode");

// Polls until no popup is open (a closing dialog still blocks taps on the page).
bool waitForNoPopup(test::AutomationClient &ui, std::chrono::milliseconds limit = 5s)
{
    return QTest::qWaitFor([&] { return ui.page()[QLatin1String("popups")].toArray().isEmpty(); },
                           int(limit.count()));
}

} // namespace

class TestHomeFlow : public QObject
{
    Q_OBJECT

private slots:
    void connectChangeNodeSwitchModeDisconnect()
    {
        test::FakeDesktop desktop(true, false);
        test::ClientSession session;
        QVERIFY2(session.start(), qPrintable(session.failure));
        test::StandInCore &core = session.core;
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;

        // A first launch registers a guest and lands on the main form.
        QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s));
        QVERIFY(ui.waitForText(QStringLiteral("点击连接")));
        QVERIFY(ui.waitForText(QStringLiteral("香港 01"), 15s));

        // Connect: "连接中", then "已加速"; the core got the selected node and the proxy went on.
        QVERIFY(ui.click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("连接中"), 2s));
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));
        QTRY_COMPARE_WITH_TIMEOUT(core.calls().value(0), QStringLiteral("run"), 5000);
        QCOMPARE(core.records().first()[QLatin1String("problems")].toArray().size(), 0);
        // The node switch after a connect does not restart the core: the tunnel stays up.
        QTest::qWait(1500);
        QCOMPARE(core.calls(), QStringList{QStringLiteral("run")});
        QCOMPARE(core.lastServer(), QStringLiteral("203.0.113.11:443"));
        QTRY_COMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'manual'"));

        // Another node from "选择节点": the page closes and the core restarts on it.
        QVERIFY(ui.click(QStringLiteral("nodeEntry"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForPage(QStringLiteral("NodeSelectionScreen")));
        QVERIFY(ui.waitForText(QStringLiteral("🇯🇵 日本")));
        QVERIFY(ui.click(QStringLiteral("日本 东京 01"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(core.lastServer(), QStringLiteral("203.0.113.21:443"), 10000);
        QVERIFY(ui.waitForText(QStringLiteral("日本 东京 01")));
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));

        // Global mode while connected.
        QVERIFY(ui.click(QStringLiteral("全局模式"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("已切换到全局模式"), 10s));

        // Disconnect: back to "点击连接", the proxy off (the desktop's own setting back).
        QVERIFY(ui.click(QStringLiteral("已加速"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("点击连接"), 10s));
        QCOMPARE(core.calls().last(), QStringLiteral("stop"));
        QCOMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'none'"));

        QVERIFY(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client.process().waitForFinished(10000));
    }

    void buyThePlanAndPayInTheBrowser()
    {
        test::FakeTools tools(QStringList{QStringLiteral("xdg-open")});
        test::DevBackendProcess backend(test::buildtree::devBackendExecutable(),
                                        {QStringLiteral("--port"), QStringLiteral("18680")});
        QVERIFY2(backend.isRunning(), "the development backend did not start on its port");
        QTemporaryDir home;
        test::ClientProcess client(test::buildtree::torvikExecutable(), home.path());
        test::AutomationClient ui(client.socket());
        QVERIFY(ui.connectToServer(20s));
        QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s));
        QTRY_VERIFY_WITH_TIMEOUT(ui.property(QStringLiteral("remainingText"), QStringLiteral("text"))
                                     .toString()
                                     .startsWith(QStringLiteral("剩余")),
                                 10000);
        const QString before =
            ui.property(QStringLiteral("remainingText"), QStringLiteral("text")).toString();

        // "套餐" → the first plan with the first payment type; the browser gets the payment page.
        QVERIFY(ui.click(QStringLiteral("套餐"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForPage(QStringLiteral("PlansScreen")));
        QVERIFY(ui.waitForText(QStringLiteral("立即购买"), 10s));
        QVERIFY(ui.click(QStringLiteral("立即购买"))[QLatin1String("ok")].toBool());
        QTRY_VERIFY_WITH_TIMEOUT(
            ui.page()[QLatin1String("popups")].toArray().contains(QStringLiteral("payChooser")), 10000);
        QVERIFY(ui.click(QStringLiteral("payPlatformChip_0"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.click(QStringLiteral("payTypeItem_0"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.click(QStringLiteral("确认支付"))[QLatin1String("ok")].toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!tools.callsOf(QStringLiteral("xdg-open")).isEmpty(), 10000);
        const QUrl payment(tools.callsOf(QStringLiteral("xdg-open")).first().value(0));
        QCOMPARE(payment.scheme(), QStringLiteral("http"));
        QVERIFY(payment.path().startsWith(QStringLiteral("/pay/")));

        // Paying in the "browser" credits the membership; a refresh on the home screen shows it.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> paid(network.get(QNetworkRequest(payment)));
        QTRY_VERIFY_WITH_TIMEOUT(paid->isFinished(), 10000);
        QCOMPARE(paid->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(waitForNoPopup(ui));
        QVERIFY(ui.request({{QStringLiteral("cmd"), QStringLiteral("back")}})[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                ui.click(QStringLiteral("remainingTimeBlock"));
                QTest::qWait(300);
                return ui.property(QStringLiteral("remainingText"), QStringLiteral("text")).toString() !=
                       before;
            }(),
            15000);
        QVERIFY(
            ui.property(QStringLiteral("remainingText"), QStringLiteral("text")).toString().contains(u'天'));
        QVERIFY(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client.process().waitForFinished(10000));
    }

    void anExpiredGuestGetsTheDialogAndNoTunnel()
    {
        test::FakeDesktop desktop(true, false);
        test::ClientSession session({QStringLiteral("--trial-minutes"), QStringLiteral("0")});
        QVERIFY2(session.start(), qPrintable(session.failure));
        test::StandInCore &core = session.core;
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;
        QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s));
        QVERIFY(ui.waitForText(QStringLiteral("已过期!"), 15s));

        // The refresh's own dialog comes first; then a tap on the button shows the tap dialog.
        QVERIFY(ui.waitForText(QStringLiteral("稍后再说"), 5s));
        QVERIFY(ui.click(QStringLiteral("稍后再说"))[QLatin1String("ok")].toBool());
        QVERIFY(waitForNoPopup(ui));
        const QJsonObject tap = ui.click(QStringLiteral("点击连接"));
        QVERIFY2(tap[QLatin1String("ok")].toBool(),
                 qPrintable(tap[QLatin1String("error")].toString() + QJsonDocument(ui.texts()).toJson()));
        QVERIFY(ui.waitForText(QStringLiteral("套餐已过期")));
        QVERIFY(ui.waitForText(QStringLiteral("您的套餐已过期，请续费后继续使用加速服务。")));
        QTest::qWait(300);
        QVERIFY(core.calls().isEmpty());
        QVERIFY(desktop.gnomeWrites().isEmpty());
        QVERIFY(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client.process().waitForFinished(10000));
    }

    // The notification-area menu of the running client: "连接" connects and the tooltip names the node;
    // "退出" disconnects first (the core stops, the proxy goes off) and the program ends as at any exit.
    void theTrayConnectsAndQuitsAfterDisconnecting()
    {
        test::FakeDesktop desktop(true, false);
        test::ClientSession session;
        QVERIFY2(session.startOnHome(), qPrintable(session.failure));
        test::StandInCore &core = session.core;
        test::ClientProcess &client = *session.client;
        test::AutomationClient &ui = *session.ui;
        auto tray = [&ui](const QString &action = {}) {
            QJsonObject request{{QStringLiteral("cmd"), QStringLiteral("tray")}};
            if (!action.isEmpty())
                request.insert(QStringLiteral("action"), action);
            return ui.request(request);
        };
        QJsonObject state = tray();
        QVERIFY(state[QLatin1String("ok")].toBool());
        QCOMPARE(state[QLatin1String("tooltip")].toString(), QStringLiteral("未连接"));

        QVERIFY(tray(QStringLiteral("连接"))[QLatin1String("ok")].toBool());
        QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));
        QTRY_VERIFY_WITH_TIMEOUT(
            tray()[QLatin1String("tooltip")].toString().startsWith(QStringLiteral("已加速 · 香港 01 · ↓")),
            5000);
        QTRY_COMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'manual'"));
        QTRY_COMPARE_WITH_TIMEOUT(core.calls(), QStringList{QStringLiteral("run")}, 5000);

        QFile::remove(desktop.tools().recordFile());
        QVERIFY(tray(QStringLiteral("退出"))[QLatin1String("ok")].toBool());
        QVERIFY(client.process().waitForFinished(15000));
        QCOMPARE(client.process().exitCode(), 0);
        QCOMPARE(core.calls().last(), QStringLiteral("stop"));
        // Given back once, mode first: the window's own switch-off at teardown finds nothing left of
        // the client's to write.
        QCOMPARE(desktop.gnome(kProxy, kMode), QStringLiteral("'none'"));
        QCOMPARE(desktop.gnomeWrites().first(), kProxy + QLatin1Char(' ') + kMode);
        QCOMPARE(desktop.gnomeWrites().count(kProxy + QLatin1Char(' ') + kMode), 1);
    }
};

QTEST_GUILESS_MAIN(TestHomeFlow)
#include "tst_homeflow.moc"
