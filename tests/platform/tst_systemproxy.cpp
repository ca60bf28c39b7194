// Switching the system proxy through the Windows registry's writer, the `reg` and `powershell` tools:
// exact argument lists and order, and the failure lines when a tool is missing; the user's own proxy
// (read through the seam) remembered in the preferences and written back by every switch-off, but only
// over a proxy that is still ours. The tools are fakes on PATH that record each call; the fake registry
// keeps what `reg` writes.

#include "core/preferences.h"
#include "fakeregistry.h"
#include "faketools.h"
#include "fixedproxysettings.h"
#include "logcapture.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "tunnel/systemproxy.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

Q_DECLARE_METATYPE(std::optional<velmora::ProxySettings>)
Q_DECLARE_METATYPE(velmora::ProxySettings)

namespace {

const QString kKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

const QString kOurs = QStringLiteral("127.0.0.1:10809");
const QString kOurBypass = QStringLiteral("localhost;127.*;10.*;192.168.*;<local>");

QStringList regDelete(const char *name)
{
    return {QStringLiteral("reg"), QStringLiteral("delete"), kKey,
            QStringLiteral("/v"),  QLatin1String(name),      QStringLiteral("/f")};
}

QStringList regCall(const char *name, const char *type, const QString &data)
{
    return {QStringLiteral("reg"), QStringLiteral("add"), kKey,
            QStringLiteral("/v"),  QLatin1String(name),   QStringLiteral("/t"),
            QLatin1String(type),   QStringLiteral("/d"),  data,
            QStringLiteral("/f")};
}

std::shared_ptr<ProxySettingsWriter> registryWriter()
{
    return std::make_shared<WindowsProxySettingsWriter>();
}

// The system proxy as on Windows: the registry written with `reg`, nothing read or remembered.
SystemProxy registryProxy()
{
    return SystemProxy(nullptr, nullptr, registryWriter());
}

void checkRefreshCall(const QStringList &call)
{
    QCOMPARE(call.size(), 3);
    QCOMPARE(call.at(0), QStringLiteral("powershell"));
    QCOMPARE(call.at(1), QStringLiteral("-Command"));
    const QString &script = call.at(2);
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
        QVERIFY(QCoro::waitFor(registryProxy().enable()));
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
        QVERIFY(QCoro::waitFor(registryProxy().disable()));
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
        const bool on = QCoro::waitFor(registryProxy().enable());
        const bool off = QCoro::waitFor(registryProxy().disable());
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

    // What the switch-off writes after a switch-on that found these values. Without a proxy of the
    // user's own the commands are exactly the plain ones.
    void theUsersOwnProxyIsGivenBack_data()
    {
        QTest::addColumn<std::optional<ProxySettings>>("before");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QList<QStringList>>("switchOff");
        const QList<QStringList> plain{regCall("ProxyEnable", "REG_DWORD", QStringLiteral("0"))};
        QTest::newRow("nothing set") << std::optional(ProxySettings{}) << false << plain;
        QTest::newRow("switched off, nothing else set")
            << std::optional(ProxySettings{0u, std::nullopt, std::nullopt}) << false << plain;
        QTest::newRow("ours from an earlier session, off")
            << std::optional(ProxySettings{0u, kOurs.toStdString(), kOurBypass.toStdString()}) << false
            << plain;
        QTest::newRow("unreadable") << std::optional<ProxySettings>() << false << plain;
        QTest::newRow("a company proxy, on")
            << std::optional(test::FixedProxySettings::companyProxy()) << true
            << QList<QStringList>{
                   regCall("ProxyEnable", "REG_DWORD", QStringLiteral("1")),
                   regCall("ProxyServer", "REG_SZ", QStringLiteral("proxy.corp.example:8080")),
                   regCall("ProxyOverride", "REG_SZ", QStringLiteral("*.corp.example;<local>"))};
        QTest::newRow("a configured proxy, switched off, no bypass list")
            << std::optional(ProxySettings{0u, std::string("http=corp:3128;https=corp:3129"), std::nullopt})
            << true
            << QList<QStringList>{
                   regCall("ProxyEnable", "REG_DWORD", QStringLiteral("0")),
                   regCall("ProxyServer", "REG_SZ", QStringLiteral("http=corp:3128;https=corp:3129")),
                   regDelete("ProxyOverride")};
        QTest::newRow("another tool's, no enable value")
            << std::optional(ProxySettings{std::nullopt, std::string("127.0.0.1:7890"), std::string("")})
            << true
            << QList<QStringList>{regDelete("ProxyEnable"),
                                  regCall("ProxyServer", "REG_SZ", QStringLiteral("127.0.0.1:7890")),
                                  regCall("ProxyOverride", "REG_SZ", QString())};
    }
    void theUsersOwnProxyIsGivenBack()
    {
        QFETCH(std::optional<ProxySettings>, before);
        QFETCH(bool, remembered);
        QFETCH(QList<QStringList>, switchOff);
        test::FakeRegistry registry;
        test::FakeTools &tools = registry.tools();
        registry.set(before.value_or(ProxySettings{}));
        registry.setReadable(before.has_value());
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
        SystemProxy proxy(&preferences, registry.reader(), registryWriter());

        QVERIFY(QCoro::waitFor(proxy.enable()));
        QCOMPARE(proxy.remembered().has_value(), remembered);
        QCOMPARE(preferences.get(Pref::savedSystemProxy).has_value(), remembered);
        if (remembered)
            QCOMPARE(proxy.remembered(), before);
        // The switch-on is the same whatever the user had.
        QCOMPARE(tools.calls().mid(0, 3),
                 (QList<QStringList>{regCall("ProxyServer", "REG_SZ", kOurs),
                                     regCall("ProxyEnable", "REG_DWORD", QStringLiteral("1")),
                                     regCall("ProxyOverride", "REG_SZ", kOurBypass)}));

        QFile::remove(tools.recordFile());
        QVERIFY(QCoro::waitFor(proxy.disable()));
        const QList<QStringList> calls = tools.calls();
        QCOMPARE(calls.mid(0, calls.size() - 1), switchOff);
        checkRefreshCall(calls.last());
        QVERIFY(!proxy.remembered());
        QVERIFY(!preferences.get(Pref::savedSystemProxy));
        if (remembered)
            QCOMPARE(registry.values(), *before);

        // The blocking switch-off (start-up, teardown, guard) writes the same, without the refresh.
        QVERIFY(QCoro::waitFor(proxy.enable()));
        QFile::remove(tools.recordFile());
        proxy.switchOffBlocking();
        QCOMPARE(tools.calls(), switchOff);
        QVERIFY(!proxy.remembered());
    }

    // Every switch-off reads the values first and writes only over a state of the client's making:
    // pointing at the core, or a write-back left half done. A proxy set since by the user or another
    // program stays as it is, and what was remembered goes (the values now are theirs).
    void onlyAProxyStillOursIsWrittenOver_data()
    {
        QTest::addColumn<std::optional<ProxySettings>>("remembered");
        QTest::addColumn<ProxySettings>("atSwitchOff");
        QTest::addColumn<ProxySettings>("after");
        const ProxySettings ours{1u, kOurs.toStdString(), kOurBypass.toStdString()};
        const ProxySettings company = test::FixedProxySettings::companyProxy();
        const ProxySettings another{1u, std::string("127.0.0.1:7890"), std::string("<local>")};
        QTest::newRow("still ours, nothing remembered")
            << std::optional<ProxySettings>() << ours << ProxySettings{0u, ours.server, ours.bypass};
        QTest::newRow("still ours, the company proxy remembered")
            << std::optional(company) << ours << company;
        QTest::newRow("another program's since, nothing remembered")
            << std::optional<ProxySettings>() << another << another;
        QTest::newRow("another program's since, the company proxy remembered")
            << std::optional(company) << another << another;
        QTest::newRow("switched off since")
            << std::optional<ProxySettings>() << ProxySettings{0u, ours.server, ours.bypass}
            << ProxySettings{0u, ours.server, ours.bypass};
        QTest::newRow("a write-back half done")
            << std::optional(company) << ProxySettings{company.enable, company.server, ours.bypass}
            << company;
    }
    void onlyAProxyStillOursIsWrittenOver()
    {
        QFETCH(std::optional<ProxySettings>, remembered);
        QFETCH(ProxySettings, atSwitchOff);
        QFETCH(ProxySettings, after);
        for (const bool blocking : {false, true}) {
            test::FakeRegistry registry;
            QTemporaryDir dir;
            Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
            if (remembered)
                preferences.set(Pref::savedSystemProxy, SystemProxy::recordText(*remembered));
            registry.set(atSwitchOff);
            SystemProxy proxy(&preferences, registry.reader(), registryWriter());
            if (blocking)
                proxy.switchOffBlocking(); // the start-up's, the teardown's and the guard's
            else
                QVERIFY(QCoro::waitFor(proxy.disable()));
            QCOMPARE(registry.values(), after);
            if (after == atSwitchOff)
                QVERIFY(registry.tools().callsOf(QStringLiteral("reg")).isEmpty());
            QVERIFY(!proxy.remembered());
        }
    }

    // What a write-back left half done is not taken for the user's values by the next switch-on: it
    // keeps what was remembered, and the switch-off after it gives back exactly that.
    void aHalfDoneWriteBackIsNotRememberedAsTheUsers()
    {
        test::FakeRegistry registry;
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
        const ProxySettings users{0u, std::string("corp:3128"), std::string("*.corp.example")};
        preferences.set(Pref::savedSystemProxy, SystemProxy::recordText(users));
        registry.set({0u, kOurs.toStdString(), kOurBypass.toStdString()}); // "ProxyEnable" alone written back
        SystemProxy proxy(&preferences, registry.reader(), registryWriter());
        QVERIFY(QCoro::waitFor(proxy.enable()));
        QCOMPARE(proxy.remembered(), std::optional(users));
        QVERIFY(QCoro::waitFor(proxy.disable()));
        QCOMPARE(registry.values(), users);
    }

    // A switch-on while ours is still on (a restart, or a crash that left it) keeps what the first one
    // remembered; a start-up that finds a remembered state writes it back once and forgets it.
    void whatIsRememberedSurvivesUntilItIsWrittenBack()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.json"));
        {
            Preferences preferences(file);
            auto reader =
                std::make_shared<test::FixedProxySettings>(test::FixedProxySettings::companyProxy());
            SystemProxy proxy(&preferences, reader, registryWriter());
            QVERIFY(QCoro::waitFor(proxy.enable()));
            reader->set(ProxySettings{1u, kOurs.toStdString(), kOurBypass.toStdString()});
            QVERIFY(QCoro::waitFor(proxy.enable()));
            QCOMPARE(proxy.remembered(), std::optional(test::FixedProxySettings::companyProxy()));
            // The process dies here without a switch-off.
        }
        QFile::remove(tools.recordFile());
        Preferences preferences(file);
        SystemProxy proxy(&preferences, nullptr, registryWriter());
        proxy.switchOffBlocking(); // the entry sequence's step
        QCOMPARE(tools.callsOf(QStringLiteral("reg")).size(), 3);
        QCOMPARE(tools.calls().first(), regCall("ProxyEnable", "REG_DWORD", QStringLiteral("1")));
        QVERIFY(!Preferences(file).get(Pref::savedSystemProxy));
        QFile::remove(tools.recordFile());
        proxy.switchOffBlocking(); // the next start: the plain switch-off again
        QCOMPARE(tools.calls(), QList<QStringList>{regCall("ProxyEnable", "REG_DWORD", QStringLiteral("0"))});
    }

    void theRecordRoundTrips()
    {
        const ProxySettings full = test::FixedProxySettings::companyProxy();
        QCOMPARE(SystemProxy::parseRecord(SystemProxy::recordText(full)), std::optional(full));
        QCOMPARE(SystemProxy::parseRecord(SystemProxy::recordText(ProxySettings{})),
                 std::optional(ProxySettings{}));
        QVERIFY(!SystemProxy::parseRecord(QStringLiteral("not json")));
        QVERIFY(SystemProxy::isOurs({1u, kOurs.toStdString(), std::nullopt}));
        QVERIFY(!SystemProxy::isOurs({0u, kOurs.toStdString(), std::nullopt}));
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
        QVERIFY(QCoro::waitFor(registryProxy().enable()));
        QCOMPARE(tools.calls().size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
