#include "nodeselectionrig.h"

#include "core/preferences.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "tunnel/windowsxrayservice.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

namespace velmora::test {

namespace {
const QString kSubscriptionPath = QStringLiteral("/sub/nodes-7c1d");
}

NodeSelectionRig::NodeSelectionRig()
{
    m_core.putGeoAsset(QStringLiteral("geoip.dat"), "geoip");
    m_core.putGeoAsset(QStringLiteral("geosite.dat"), "geosite");
    m_backend.setReply(QStringLiteral("/server/app/heartbeat"),
                       ScriptedReply::json(QJsonObject{{QStringLiteral("code"), 200}}));

    const QString preferencesPath = m_dir.filePath(QStringLiteral("preferences.json"));
    {
        Preferences saved(preferencesPath);
        saved.setBool(QStringLiteral("isFirstLaunch"), false);
        saved.setBool(QStringLiteral("isAuthenticated"), false);
    }
    AppRootConfig config;
    config.settings = offlineSettings();
    config.settings.apiDefaultDomain = m_backend.baseUrl();
    config.preferencesPath = preferencesPath;
    config.protectedStore = std::make_unique<MemoryProtectedStore>();
    config.xrayDirectory = m_core.executableDirectory();
    m_root = std::make_unique<AppRoot>(std::move(config));
    m_root->setBuildNumber(QStringLiteral("110"));
}

NodeSelectionRig::~NodeSelectionRig()
{
    m_root.reset();
}

QString NodeSelectionRig::serverOf(int position)
{
    // Loopback, where nothing listens on 443: a latency test of the page ends at once, locally.
    return QStringLiteral("127.%1.%2.%3:443")
        .arg(1 + position / 65536)
        .arg(position / 256 % 256)
        .arg(position % 256);
}

void NodeSelectionRig::serveNodes(const QStringList &names, const QStringList &servers)
{
    QString document;
    for (int position = 0; position < names.size(); ++position) {
        document += QStringLiteral(
                        "vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@%1?security=reality&sni=a.example#%2\n")
                        .arg(servers.value(position, serverOf(position)),
                             QString::fromUtf8(QUrl::toPercentEncoding(names.at(position))));
    }
    m_backend.setReply(kSubscriptionPath, ScriptedReply::raw(200, document.toUtf8().toBase64()));
    m_root->preferences().setText(QStringLiteral("subUrl"), m_backend.baseUrl() + kSubscriptionPath);
}

void NodeSelectionRig::fetchSubscription()
{
    const std::optional<QString> url = m_root->preferences().getText(QStringLiteral("subUrl"));
    QVERIFY(QCoro::waitFor(m_root->xrayService()->initialize(std::nullopt, url)));
}

int NodeSelectionRig::nodeLoads() const
{
    return int(m_log.lines().count(QStringLiteral("=== 获取节点列表（调用原生方法）===")));
}

} // namespace velmora::test
