// The entry sequence: the proxy is switched off with `reg` before anything else, then Firebase core,
// the domain restore, the build number and the root, each finished before the next.

#include "api/apidomainpool.h"
#include "core/firebasecore.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "faketools.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "quickitems.h"
#include "root/approot.h"
#include "root/entrysequence.h"
#include "tunnel/systemproxy.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

// Runs the application's real start-up steps against fake command-line tools and checks their
// order and side effects. The first test wraps each step so that it logs its name and the number
// of `reg` calls so far, then delegates to the real one. The others look at the proxy step alone,
// with a remembered proxy to give back, and at a whole start with no `reg` to be found.
// Preferences are written to the file before the `AppRoot` on the same path is built, and the fake
// tools come first so that they are in place for every step.
class TestEntrySequence : public QObject
{
    Q_OBJECT

private slots:
    void stepsRunInOrderWithProxyOffFirst()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        const QString prefsPath = dir.filePath(QStringLiteral("preferences.json"));
        // Seeds the cache through a temporary object before the root exists. After
        // `restoreDomains` the first entry, cached-one, must be the current domain.
        Preferences(prefsPath).setTextList(
            QStringLiteral("api_domains_cache"),
            {QStringLiteral("https://cached-one.example"), QStringLiteral("https://cached-two.example")});

        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = prefsPath;
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        // The registry writer is set explicitly so that the switch-off comes out as `reg` calls
        // the fakes can count.
        config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
        AppRoot root(std::move(config));
        QQuickView view;

        QStringList order;
        QList<int> regCallsSeen;
        EntrySteps steps = EntrySteps::standard(view, root);
        // The count is taken before the step runs, so a step's own call shows up only in the next
        // entry: `switchProxyOff` logs 0 and `initFirebase` logs 1. `name` and `step` are captured
        // by value because the returned wrapper outlives this call, and because the caller assigns
        // it over the very member that `step` refers to; a reference would make the wrapper call
        // itself.
        auto record = [&](const QString &name, const std::function<void()> &step) {
            return [&, name, step] {
                regCallsSeen.append(int(tools.callsOf(QStringLiteral("reg")).size()));
                order.append(name);
                step();
            };
        };
        steps.bindUi = record(QStringLiteral("bindUi"), steps.bindUi);
        steps.switchProxyOff = record(QStringLiteral("switchProxyOff"), steps.switchProxyOff);
        steps.initFirebase = record(QStringLiteral("initFirebase"), steps.initFirebase);
        steps.restoreDomains = record(QStringLiteral("restoreDomains"), steps.restoreDomains);
        steps.readBuildNumber = record(QStringLiteral("readBuildNumber"), steps.readBuildNumber);
        // Copied out before the member is replaced, otherwise the new lambda would call itself.
        // The lambda holds this copy by reference, so it has to live until the sequence has run.
        auto runRoot = steps.runRoot;
        steps.runRoot = [&] {
            regCallsSeen.append(int(tools.callsOf(QStringLiteral("reg")).size()));
            order.append(QStringLiteral("runRoot"));
            // Everything the root relies on is in place before it runs.
            const auto firebase = FirebaseCore::app(QStringLiteral("[DEFAULT]"));
            // `QVERIFY` contains a plain `return` and cannot be used in a lambda that returns
            // bool, so an unmet condition is reported by returning false.
            if (!firebase || firebase->projectId != root.settings().firebase.projectId)
                return false;
            if (root.domainPool().currentDomain() != QStringLiteral("https://cached-one.example"))
                return false;
            if (root.buildNumber() != std::optional(QStringLiteral("110")))
                return false;
            return runRoot();
        };

        QVERIFY(runEntrySequence(steps));
        QCOMPARE(order, (QStringList{QStringLiteral("bindUi"), QStringLiteral("switchProxyOff"),
                                     QStringLiteral("initFirebase"), QStringLiteral("restoreDomains"),
                                     QStringLiteral("readBuildNumber"), QStringLiteral("runRoot")}));
        // No `reg` before the switch-off step, exactly one from it on, and only that one.
        QCOMPARE(regCallsSeen, (QList<int>{0, 0, 1, 1, 1, 1}));
        const QList<QStringList> reg = tools.callsOf(QStringLiteral("reg"));
        QCOMPARE(reg.size(), 1);
        QCOMPARE(reg.first(), test::FakeTools::proxyOffArguments());
        // The switch-off at start-up writes the registry only: no WinINet refresh.
        QVERIFY(tools.callsOf(QStringLiteral("powershell")).isEmpty());
        QCOMPARE(root.navigator()->current(), Navigator::Screen::StartupScreen);
        QVERIFY(test::findItem(view.rootObject(), QStringLiteral("StartupScreen")));
    }

    // A crash left the user's own proxy remembered: the start-up switch-off writes it back, registry
    // only, and forgets it.
    void theStartUpSwitchOffGivesBackWhatACrashLeftRemembered()
    {
        test::FakeTools tools;
        QTemporaryDir dir;
        const QString prefsPath = dir.filePath(QStringLiteral("preferences.json"));
        // Stored as text under the same key the root later reads. The record has the proxy
        // enabled, a server and no bypass list; that missing third value is what must turn into a
        // delete below.
        Preferences(prefsPath).setText(
            Pref::savedSystemProxy.text(),
            SystemProxy::recordText({1u, std::string("proxy.corp.example:8080"), std::nullopt}));
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = prefsPath;
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
        AppRoot root(std::move(config));
        QQuickView view;
        EntrySteps::standard(view, root).switchProxyOff();
        const QList<QStringList> reg = tools.callsOf(QStringLiteral("reg"));
        QCOMPARE(reg.size(), 3);
        // `callsOf` leaves out the tool's name, so `mid(3)` skips the verb, the registry key and
        // `/v`, and the comparison starts at the value's name.
        QCOMPARE(reg.at(0).mid(3), (QStringList{"ProxyEnable", "/t", "REG_DWORD", "/d", "1", "/f"}));
        QCOMPARE(reg.at(1).mid(3),
                 (QStringList{"ProxyServer", "/t", "REG_SZ", "/d", "proxy.corp.example:8080", "/f"}));
        // A value that was absent is restored by deleting it, not by writing an empty string. The
        // key is taken from the first call, which also shows that both commands address the same
        // one.
        QCOMPARE(reg.at(2), (QStringList{"delete", reg.at(0).at(1), "/v", "ProxyOverride", "/f"}));
        QVERIFY(tools.callsOf(QStringLiteral("powershell")).isEmpty());
        QVERIFY(!root.preferences().get(Pref::savedSystemProxy));
    }

    void missingRegToolIsSwallowed()
    {
        test::FakeTools tools(QStringList{}); // nothing named reg on the fake PATH
        // PATH is narrowed to the empty fake folder so that a real `reg` on the machine cannot be
        // picked up instead.
        qputenv("PATH", tools.folder().toUtf8());
        QTemporaryDir dir;
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
        AppRoot root(std::move(config));
        QQuickView view;
        // The proxy step cannot start its tool here, yet the start must still return true and load
        // the QML.
        QVERIFY(startApplication(view, root));
        QCOMPARE(view.status(), QQuickView::Ready);
    }
};

QTEST_MAIN(TestEntrySequence)
#include "tst_entrysequence.moc"
