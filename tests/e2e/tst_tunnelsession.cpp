// End to end against the development backend, without screens: a guest signs in, the tunnel holder
// fetches the real subscription, connects through the stand-in core, switches node and mode, and
// disconnects; the core's record and the fake `reg` record show each step.

#include "account/authprovider.h"
#include "buildtree.h"
#include "core/preferences.h"
#include "devbackendprocess.h"
#include "faketools.h"
#include "fixeddeviceinformation.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "root/approot.h"
#include "standincore.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using State = VPNProvider::VPNConnectionState;

class TestTunnelSession : public QObject
{
    Q_OBJECT

private slots:
    void initialiseConnectSwitchNodeAndModeThenDisconnect()
    {
        test::DevBackendProcess backend(test::buildtree::devBackendExecutable());
        QVERIFY(backend.isRunning());
        test::StandInCore core;
        core.putGeoAsset(QStringLiteral("geoip.dat"), "geoip");
        core.putGeoAsset(QStringLiteral("geosite.dat"), "geosite");
        test::FakeTools tools;
        QTemporaryDir dir;
        test::LogCapture log;

        AppRootConfig config;
        config.settings = DeploymentSettings::builtIn();
        config.settings.apiDefaultDomain = backend.baseUrl();
        config.settings.hostListUrls = {backend.baseUrl() + QStringLiteral("/r2-bucket/qrv_host.txt")};
        config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.deviceInformation = std::make_shared<test::FixedDeviceInformation>();
        config.xrayDirectory = core.executableDirectory();
        config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
        AppRoot root(std::move(config));
        root.setBuildNumber(QStringLiteral("110"));
        root.onFirstFrame();

        QVERIFY(QCoro::waitFor(root.authProvider()->registerGuest()).success);
        // As the home screen does: the user information (with the subscription address), then the
        // expiry stop, which initialises a tunnel that has not expired.
        AuthProvider &auth = *root.authProvider();
        QVERIFY(QCoro::waitFor(auth.getUserInfo()));
        QVERIFY(!auth.isExpired());
        VPNProvider &vpn = *root.vpnProvider();
        QCoro::waitFor(vpn.applyExpiry(auth.isExpired()));
        QCOMPARE(vpn.nodeCount(), 9);
        QCOMPARE(vpn.selectedNodeName(), QStringLiteral("香港 01"));

        // Connect: the core gets the selected node, the proxy points at the core's HTTP entrance.
        QCoro::waitFor(vpn.connect());
        QCOMPARE(vpn.state(), State::Connected);
        // The node switch that follows a connect leaves the core running on that node.
        QTRY_VERIFY(!vpn.hasPendingCoreOperations());
        QCOMPARE(core.calls(), QStringList{"run"});
        QCOMPARE(core.lastServer(), QStringLiteral("203.0.113.11:443"));
        QVERIFY(core.lastRun()[QLatin1String("problems")].toArray().isEmpty());
        QCOMPARE(regWrites(tools).mid(0, 3),
                 (QStringList{"ProxyServer=127.0.0.1:10809", "ProxyEnable=1",
                              "ProxyOverride=localhost;127.*;10.*;192.168.*;<local>"}));

        // Another node: one restart on it.
        QVERIFY(QCoro::waitFor(vpn.switchNode(QStringLiteral("英国 伦敦 01"))));
        QCOMPARE(core.calls().mid(1), (QStringList{"stop", "run"}));
        QCOMPARE(core.lastServer(), QStringLiteral("2001:db8::71:443"));
        QVERIFY(!core.lastRunRoutesGlobally());

        // Global mode: one restart with the saved node and the global routing.
        QCoro::waitFor(vpn.switchMode(VPNProvider::VPNMode::Global));
        QCOMPARE(vpn.mode(), VPNProvider::VPNMode::Global);
        QCOMPARE(core.calls().mid(3), (QStringList{"stop", "run"}));
        QCOMPARE(core.lastServer(), QStringLiteral("2001:db8::71:443"));
        QVERIFY(core.lastRunRoutesGlobally());

        // Disconnect: the core stops and the proxy goes off.
        QFile::remove(tools.recordFile());
        QCoro::waitFor(vpn.disconnect());
        QCOMPARE(vpn.state(), State::Disconnected);
        QCOMPARE(core.calls().last(), QStringLiteral("stop"));
        QCOMPARE(regWrites(tools), QStringList{"ProxyEnable=0"});

        QTRY_VERIFY(log.contains(QStringLiteral("心跳检测成功")));
        QTRY_VERIFY(!vpn.hasPendingCoreOperations());
    }
};

QTEST_GUILESS_MAIN(TestTunnelSession)
#include "tst_tunnelsession.moc"
