// The tunnel session's inputs as the application root connects them: the domain pool's handover (also
// one that ended before the session existed), the subscription moved by a source switch, the account's
// refresh and its sign-out — each reaching the core host through the session alone.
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
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {
const QString kToken = QStringLiteral("sub-TOKEN-5d01aa");
// The blank and the non-ASCII characters have to be percent-encoded in a link's fragment and
// decoded again before the name can match.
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
        // Counts up before use, so the tests get preferences-1.json, preferences-2.json and so on
        // in the one shared folder, and no test starts from settings another one saved.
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
        // A refresh that ended before the session existed is handed over when it comes.
        QCoro::waitFor(root->domainPool().fetchAndSyncDomains());
        QVERIFY(root->coreHost()->apiDomains().isEmpty());
        // Called for its effect: the session comes into being here, and with it the host gets the
        // domains of the fetch that has already ended.
        root->vpnProvider();
        // Without this check two empty lists would compare equal below and the handover would pass
        // unproved.
        QVERIFY(!root->domainPool().domains().isEmpty());
        QCOMPARE(root->coreHost()->apiDomains(), root->domainPool().domains());
        // Later ones follow at once.
        root->preferences().setTextList(QStringLiteral("api_domains_cache"),
                                        {QStringLiteral("https://new.example")});
        // The new list has to be in the preferences before the pool restores from it. No second
        // vpnProvider() call follows, so the existing session must carry the change.
        root->domainPool().restoreDomains();
        QCoro::waitFor(root->domainPool().fetchAndSyncDomains());
        QCOMPARE(root->coreHost()->apiDomains(), QStringList{QStringLiteral("https://new.example")});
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
        root->preferences().setBool(QStringLiteral("isAuthenticated"), true);
        root->preferences().setText(QStringLiteral("subUrl"),
                                    QStringLiteral("http://localhost:%1/sub/").arg(backend.port()) + kToken);
        root->preferences().setText(QStringLiteral("selectedNodeName"), kNode);
        QCoro::waitFor(root->authProvider()->whenLoaded());
        VPNProvider *vpn = root->vpnProvider();
        QCoro::waitFor(vpn->initialize());
        // Filters the backend's requests afresh on each call, so the retrying checks below see
        // what arrived since; requests for other paths are not counted.
        const auto fetches = [&backend] {
            QList<test::RecordedRequest> subscriptions;
            for (const test::RecordedRequest &request : backend.requests())
                if (request.path.startsWith(QLatin1String("/sub/")))
                    subscriptions.append(request);
            return subscriptions;
        };
        QCOMPARE(fetches().size(), 1);
        QVERIFY(fetches().first().header("Host").startsWith("localhost"));
        test::LogCapture log;

        QCoro::waitFor(root->domainPool().switchSource(0));
        // currentDomain() is read only after the switch has been awaited. Nothing here awaits the
        // refetch that follows, hence the retrying comparison.
        root->authProvider()->retargetSubscription(root->domainPool().currentDomain());
        QTRY_COMPARE(fetches().size(), 2);
        QVERIFY(fetches().last().header("Host").startsWith("127.0.0.1"));
        QTRY_VERIFY(log.contains(QStringLiteral("=== WindowsXrayService initialize ===")));
        QCOMPARE(root->coreHost()->links().names(), QStringList{kNode});
        QCOMPARE(root->coreHost()->currentNodeName(), kNode);
        QVERIFY(!log.anyLineContains(kToken));
    }

    void signingOutStopsARunningTunnelOnly()
    {
        test::StandInCore core;
        test::FakeTools tools;
        auto root = makeRoot(core, test::offlineSettings());
        VPNProvider *vpn = root->vpnProvider();
        // Nothing runs: a sign-out has nothing to stop.
        QCoro::waitFor(root->authProvider()->logout());
        QVERIFY(core.calls().isEmpty());

        LinkTable links;
        // The table goes by the key given here, not by the link's own fragment, which is just "n".
        links.insert(
            kNode,
            QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.5:443?sni=a.example#n"));
        root->coreHost()->adoptLinks(links, std::nullopt);
        QVERIFY(QCoro::waitFor(root->coreHost()->connect(std::nullopt)));
        QCoro::waitFor(root->authProvider()->logout());
        // The whole list is compared, so there must be exactly one run followed by one stop; the
        // earlier sign-out must have added nothing.
        QTRY_COMPARE(core.calls(), (QStringList{QStringLiteral("run"), QStringLiteral("stop")}));
        QCOMPARE(vpn->state(), VPNProvider::VPNConnectionState::Disconnected);
        QTRY_VERIFY(root->coreHost()->state() == CoreHost::State::Stopped);
    }
};

QTEST_GUILESS_MAIN(TestXrayWiring)
#include "tst_xraywiring.moc"
