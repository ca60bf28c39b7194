// The start-up switches end to end, driven like a person through the automation protocol against the
// development backend, with the stand-in core beside the real client: on the settings panel the user
// turns on "开机启动" (the XDG autostart entry appears in the client's config folder, naming the program
// with "--minimized") and "启动后自动连接", then connects, picks a node and global mode, and quits.
// Started again as the session would start it, the client lands on the home screen and connects by
// itself, on that node and in global mode, and points the desktop's proxy (a GNOME session's fake
// `gsettings`) at the core. Turning "开机启动" off removes the entry.
#include "clientsession.h"
#include "fakedesktop.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

QString execOf(const QString &file)
{
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : entry.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

bool waitForNoPopup(test::AutomationClient &ui)
{
    return QTest::qWaitFor([&] { return ui.page()[QLatin1String("popups")].toArray().isEmpty(); }, 5000);
}

} // namespace

class TestStartupFlow : public QObject
{
    Q_OBJECT

private slots:
    void theClientComesBackConnected()
    {
        test::FakeDesktop desktop(true, false);
        test::ClientSession session;
        test::StandInCore &core = session.core;
        const QString entry = session.home.filePath(QStringLiteral(".config/autostart/velmora.desktop"));
        {
            QVERIFY2(session.startOnHome(), qPrintable(session.failure));
            test::ClientProcess &client = *session.client;
            test::AutomationClient &ui = *session.ui;

            QVERIFY(ui.click(QStringLiteral("设置"))[QLatin1String("ok")].toBool());
            QVERIFY(ui.waitForPage(QStringLiteral("SettingsPanelScreen")));
            QCOMPARE(ui.property(QStringLiteral("autostartSwitch"), QStringLiteral("checked")).toBool(),
                     false);
            QCOMPARE(ui.property(QStringLiteral("autoConnectSwitch"), QStringLiteral("checked")).toBool(),
                     false);
            QVERIFY(ui.click(QStringLiteral("autostartSwitch"))[QLatin1String("ok")].toBool());
            QVERIFY(ui.click(QStringLiteral("autoConnectSwitch"))[QLatin1String("ok")].toBool());
            QTRY_VERIFY(ui.property(QStringLiteral("autostartSwitch"), QStringLiteral("checked")).toBool());
            QTRY_VERIFY(ui.property(QStringLiteral("autoConnectSwitch"), QStringLiteral("checked")).toBool());
            QTRY_VERIFY(QFile::exists(entry));
            const QString exec = execOf(entry);
            QVERIFY2(exec.endsWith(QStringLiteral("torvik\" \"--minimized\"")), qPrintable(exec));
            QVERIFY(exec.startsWith(QLatin1Char('"')));

            // A node and a mode to come back to.
            QVERIFY(ui.click(QStringLiteral("backButton"))[QLatin1String("ok")].toBool());
            QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen")));
            QVERIFY(ui.click(QStringLiteral("nodeEntry"))[QLatin1String("ok")].toBool());
            QVERIFY(ui.waitForPage(QStringLiteral("NodeSelectionScreen")));
            QVERIFY(ui.waitForText(QStringLiteral("日本 东京 01")));
            QVERIFY(ui.click(QStringLiteral("日本 东京 01"))[QLatin1String("ok")].toBool());
            QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen")));
            QVERIFY(ui.waitForText(QStringLiteral("已加速"), 10s));
            QVERIFY(ui.click(QStringLiteral("全局模式"))[QLatin1String("ok")].toBool());
            QVERIFY(ui.waitForText(QStringLiteral("已切换到全局模式"), 10s));
            QVERIFY(
                ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
            QVERIFY(client.process().waitForFinished(10000));
        }

        // The session starts it: no tap, and the tunnel comes up on the node in global mode.
        core.clearRecords();
        {
            QVERIFY2(session.start({QStringLiteral("--minimized")}), qPrintable(session.failure));
            test::ClientProcess &client = *session.client;
            test::AutomationClient &ui = *session.ui;
            QVERIFY(ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s));
            QVERIFY(ui.waitForText(QStringLiteral("已加速"), 20s));
            QVERIFY(ui.waitForText(QStringLiteral("日本 东京 01")));
            QCOMPARE(core.lastServer(), QStringLiteral("203.0.113.21:443"));
            QVERIFY(core.lastRunRoutesGlobally());
            QTRY_COMPARE(desktop.gnome(QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode")),
                         QStringLiteral("'manual'"));

            // Off again: the entry goes.
            QVERIFY(ui.click(QStringLiteral("设置"))[QLatin1String("ok")].toBool());
            QVERIFY(ui.waitForPage(QStringLiteral("SettingsPanelScreen")));
            QVERIFY(ui.property(QStringLiteral("autostartSwitch"), QStringLiteral("checked")).toBool());
            QVERIFY(ui.click(QStringLiteral("autostartSwitch"))[QLatin1String("ok")].toBool());
            QTRY_VERIFY(!QFile::exists(entry));
            QVERIFY(!ui.property(QStringLiteral("autostartSwitch"), QStringLiteral("checked")).toBool());
            QVERIFY(waitForNoPopup(ui));
            QVERIFY(
                ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
            QVERIFY(client.process().waitForFinished(10000));
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupFlow)
#include "tst_startupflow.moc"
