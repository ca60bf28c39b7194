// The application root's wiring of the core host: the domain pool's handover and its re-initialisation
// after a source switch, and the logout's core stop, each reaching the host even before anything else
// asked for it.
#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "core/preferences.h"
#include "faketools.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "root/approot.h"
#include "standincore.h"
#include "testbackend.h"
#include "tunnel/windowsxrayservice.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {
const QString kToken = QStringLiteral("sub-TOKEN-5d01aa");
const QString kNode = QStringLiteral("日本 02");
} // namespace

class TestXrayWiring : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    std::unique_ptr<AppRoot> makeRoot(const test::StandInCore &core, DeploymentSettings settings)
    {
        AppRootConfig config;
        config.settings = std::move(settings);
        config.preferencesPath = m_dir.filePath(QStringLiteral("preferences-%1.json").arg(++m_roots));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        config.xrayDirectory = core.executableDirectory();
        config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
        return std::make_unique<AppRoot>(std::move(config));
    }
    int m_roots = 0;

private slots:
    void theDomainHandoverReachesTheHost()
    {
        test::StandInCore core;
        auto root = makeRoot(core, test::offlineSettings());
        // The remote list cannot be fetched here; the pool still hands over the list it has.
        QCoro::waitFor(root->domainPool().fetchAndSyncDomains());
        QVERIFY(!root->domainPool().domains().isEmpty());
        QCOMPARE(root->xrayService()->apiDomains(), root->domainPool().domains());
    }

    void aSourceSwitchRefetchesTheNodesFromTheNewHost()
    {
        test::StandInCore core;
        test::TestBackend backend;
        const QString document =
            QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.5:443?sni=a.example#") +
            QString::fromUtf8(QUrl::toPercentEncoding(kNode));
        backend.setReply(QStringLiteral("/sub/") + kToken,
                         test::ScriptedReply::raw(200, document.toUtf8().toBase64()));
        DeploymentSettings settings = test::offlineSettings();
        settings.apiDefaultDomain = backend.baseUrl();
        auto root = makeRoot(core, settings);
        // Saved on another host of the same machine, so the switch moves it onto the pool's domain.
        root->preferences().setText(QStringLiteral("subUrl"),
                                    QStringLiteral("http://localhost:%1/sub/").arg(backend.port()) + kToken);
        root->preferences().setText(QStringLiteral("selectedNodeName"), kNode);
        test::LogCapture log;

        QCoro::waitFor(root->domainPool().switchSource(0));
        QCoro::waitFor(root->domainPool().retargetSubscriptionUrl());
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(root->xrayService()->links().names(), QStringList{kNode});
        QCOMPARE(root->xrayService()->currentNodeName(), kNode);
        QVERIFY(log.contains(QStringLiteral("=== WindowsXrayService initialize ===")));
        QVERIFY(!log.anyLineContains(kToken));
    }

    void logoutStopsTheCore()
    {
        test::StandInCore core;
        test::FakeTools tools;
        auto root = makeRoot(core, test::offlineSettings());
        QCoro::waitFor(root->authProvider()->logout());
        QCOMPARE(core.calls(), QStringList{QStringLiteral("stop")});
        const QList<QStringList> reg = tools.callsOf(QStringLiteral("reg"));
        QCOMPARE(reg.size(), 1);
        QCOMPARE(reg[0].value(3) + QLatin1Char('=') + reg[0].value(7), QStringLiteral("ProxyEnable=0"));
    }
};

QTEST_GUILESS_MAIN(TestXrayWiring)
#include "tst_xraywiring.moc"
