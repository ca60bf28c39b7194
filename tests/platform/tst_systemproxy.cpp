// Switching the system proxy with the `reg` and `powershell` tools: exact argument lists and order,
// and the failure lines when a tool is missing. The tools are fakes on PATH that record each call.

#include "faketools.h"
#include "logcapture.h"
#include "tunnel/systemproxy.h"

#include <QCoroTask>
#include <QTest>

using namespace velmora;

namespace {

const QString kKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

QStringList regCall(const char *name, const char *type, const QString &data)
{
    return {QStringLiteral("reg"), QStringLiteral("add"), kKey,
            QStringLiteral("/v"),  QLatin1String(name),   QStringLiteral("/t"),
            QLatin1String(type),   QStringLiteral("/d"),  data,
            QStringLiteral("/f")};
}

void checkRefreshCall(const QStringList &call)
{
    QCOMPARE(call.size(), 3);
    QCOMPARE(call.at(0), QStringLiteral("powershell"));
    QCOMPARE(call.at(1), QStringLiteral("-Command"));
    const QString script = call.at(2);
    QVERIFY(script.startsWith(QStringLiteral("Add-Type")));
    QVERIFY(script.contains(QStringLiteral("public class WinINet")));
    QVERIFY(script.contains(QStringLiteral("[DllImport(\"wininet.dll\"")));
    QVERIFY(script.contains(QStringLiteral("INTERNET_OPTION_SETTINGS_CHANGED = 39")));
    QVERIFY(script.contains(QStringLiteral("INTERNET_OPTION_REFRESH = 37")));
    // Settings changed first, then refresh, then the one call of Refresh.
    QVERIFY(script.indexOf(QStringLiteral("INTERNET_OPTION_SETTINGS_CHANGED, IntPtr.Zero")) <
            script.indexOf(QStringLiteral("INTERNET_OPTION_REFRESH, IntPtr.Zero")));
    QVERIFY(script.endsWith(QStringLiteral("[WinINet]::Refresh()")));
}

} // namespace

class TestSystemProxy : public QObject
{
    Q_OBJECT

private slots:
    void switchOnWritesThreeValuesThenRefreshes()
    {
        test::FakeTools tools;
        test::LogCapture log;
        QVERIFY(QCoro::waitFor(SystemProxy::enableSystemProxy()));
        const QList<QStringList> calls = tools.calls();
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls.at(0), regCall("ProxyServer", "REG_SZ", QStringLiteral("127.0.0.1:10809")));
        QCOMPARE(calls.at(1), regCall("ProxyEnable", "REG_DWORD", QStringLiteral("1")));
        QCOMPARE(calls.at(2), regCall("ProxyOverride", "REG_SZ",
                                      QStringLiteral("localhost;127.*;10.*;192.168.*;<local>")));
        checkRefreshCall(calls.at(3));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("系统代理已开启: 127.0.0.1:10809")});
    }

    void switchOffTouchesOnlyProxyEnable()
    {
        test::FakeTools tools;
        test::LogCapture log;
        QVERIFY(QCoro::waitFor(SystemProxy::disableSystemProxy()));
        const QList<QStringList> calls = tools.calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0), regCall("ProxyEnable", "REG_DWORD", QStringLiteral("0")));
        checkRefreshCall(calls.at(1));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("系统代理已关闭")});
    }

    void missingPowerShellFailsAfterTheRegistryWrites()
    {
        test::FakeTools tools(QStringList{QStringLiteral("reg")});
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", tools.folder().toUtf8());
        test::LogCapture log;
        const bool on = QCoro::waitFor(SystemProxy::enableSystemProxy());
        const bool off = QCoro::waitFor(SystemProxy::disableSystemProxy());
        qputenv("PATH", path);

        QVERIFY(!on);
        QVERIFY(!off);
        // The values written before the refresh stay written.
        QCOMPARE(tools.callsOf(QStringLiteral("reg")).size(), 4);
        QCOMPARE(log.lines().size(), 2);
        QVERIFY(log.lines().at(0).startsWith(QStringLiteral("设置系统代理失败: ")));
        QVERIFY(log.lines().at(0).contains(QStringLiteral("powershell")));
        QVERIFY(log.lines().at(1).startsWith(QStringLiteral("关闭系统代理失败: ")));
    }

    void nonZeroExitCodesStillCountAsSuccess()
    {
        test::FakeTools tools;
        // Make both fakes fail after recording.
        for (const char *tool : {"reg", "powershell"}) {
            QFile script(tools.folder() + QLatin1Char('/') + QLatin1String(tool));
            QVERIFY(script.open(QIODevice::ReadOnly));
            QByteArray text = script.readAll().replace("exit 0", "exit 5");
            script.close();
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
            script.write(text);
        }
        QVERIFY(QCoro::waitFor(SystemProxy::enableSystemProxy()));
        QCOMPARE(tools.calls().size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
