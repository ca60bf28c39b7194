// The application root: holders created on first lookup, the logout hook wired after the first frame,
// and the tunnel state re-read whenever the application comes back to the foreground.

#include "account/authprovider.h"
#include "faketools.h"
#include "hostwindow.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "root/approot.h"
#include "tunnel/vpnprovider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class TestAppRoot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    std::unique_ptr<AppRoot> makeRoot(const QString &preferencesFile = QStringLiteral("preferences.json"))
    {
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.preferencesPath = m_dir.filePath(preferencesFile);
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        return std::make_unique<AppRoot>(std::move(config));
    }

private slots:
    void qmlLookupsFindTheRootsOwnHolders()
    {
        // Two roots on two engines: each engine's lookups answer with its own root's holders.
        auto root = makeRoot();
        auto other = makeRoot(QStringLiteral("other-preferences.json"));
        QQmlEngine engine;
        QQmlEngine otherEngine;
        for (QQmlEngine *each : {&engine, &otherEngine})
            each->addImportPath(QStringLiteral("qrc:/qt/qml"));
        root->attachTo(&engine);
        other->attachTo(&otherEngine);
        const QByteArray holders = "import QtQuick\nimport Velmora\nQtObject {\n"
                                   "  property var auth: AuthProvider\n  property var vpn: VPNProvider\n"
                                   "  property bool firstLaunch: AuthProvider.isFirstLaunch\n}";
        QQmlComponent component(&engine);
        component.setData(holders, QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QQmlComponent otherComponent(&otherEngine);
        otherComponent.setData(holders, QUrl());
        std::unique_ptr<QObject> otherObject(otherComponent.create());
        QVERIFY2(otherObject, qPrintable(otherComponent.errorString()));
        QCOMPARE(object->property("auth").value<QObject *>(), root->authProvider());
        QCOMPARE(object->property("vpn").value<QObject *>(), root->vpnProvider());
        QCOMPARE(object->property("firstLaunch").toBool(), true);
        QCOMPARE(otherObject->property("auth").value<QObject *>(), other->authProvider());
        QCOMPARE(otherObject->property("vpn").value<QObject *>(), other->vpnProvider());
        QVERIFY(other->authProvider() != root->authProvider());
    }

    // After the first frame the tunnel holder exists, and a login the backend declares invalid resets
    // it (through the account's one sign-out signal).
    void afterTheFirstFrameASignOutResetsTheTunnel()
    {
        test::FakeTools tools;
        auto root = makeRoot();
        test::LogCapture log;
        HostWindow window;
        QVERIFY(window.start(*root));
        QTRY_VERIFY_WITH_TIMEOUT(window.isRevealed(), 5000); // revealed with the first frame
        root->authProvider()->forcedLogout();
        QVERIFY(log.contains(QStringLiteral("=== VPNProvider reset ===")));
    }

    void foregroundReturnResyncsTheTunnelState()
    {
        auto root = makeRoot();
        test::LogCapture log;
        // Before the first frame there is no tunnel holder to align.
        root->onApplicationStateChanged(Qt::ApplicationInactive);
        root->onApplicationStateChanged(Qt::ApplicationActive);
        QVERIFY(!log.anyLineContains(QStringLiteral("syncVPNState")));

        root->onFirstFrame();
        root->onApplicationStateChanged(Qt::ApplicationInactive);
        root->onApplicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(log.lines().count(QStringLiteral("syncVPNState - 当前VPN状态: disconnected")), 1);
        // Staying in the foreground is not a return to it.
        root->onApplicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(log.lines().count(QStringLiteral("syncVPNState - 当前VPN状态: disconnected")), 1);
    }
};

QTEST_MAIN(TestAppRoot)
#include "tst_approot.moc"
