#include "nodeselectionrig.h"

#include "backendjson.h"
#include "core/preferences.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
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
    m_rig = std::make_unique<RootRig>(
        [](Preferences &saved) {
            saved.setBool(QStringLiteral("isFirstLaunch"), false);
            saved.setBool(QStringLiteral("isAuthenticated"), false);
        },
        [this](AppRootConfig &config) { config.xrayDirectory = m_core.executableDirectory(); });
    m_rig->reply(QStringLiteral("/heartbeat"), envelope(200));
    m_rig->root->setBuildNumber(QStringLiteral("110"));
}

NodeSelectionRig::~NodeSelectionRig()
{
    m_rig.reset();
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
        // Both values go in through one arg() call, so a sequence such as %20 in the encoded name
        // is not taken for another placeholder.
        document += QStringLiteral(
                        "vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@%1?security=reality&sni=a.example#%2\n")
                        .arg(servers.value(position, serverOf(position)),
                             QString::fromUtf8(QUrl::toPercentEncoding(names.at(position))));
    }
    m_rig->backend.setReply(kSubscriptionPath, ScriptedReply::raw(200, document.toUtf8().toBase64()));
    // Saved as the account saves it, and handed to the tunnel as the root does.
    const QString url = m_rig->backend.baseUrl() + kSubscriptionPath;
    m_rig->root->preferences().setText(QStringLiteral("subUrl"), url);
    m_rig->root->vpnProvider()->setSubscription(url);
}

void NodeSelectionRig::fetchSubscription()
{
    const std::optional<QString> url = m_rig->root->vpnProvider()->subscription();
    QVERIFY(QCoro::waitFor(m_rig->root->coreHost()->initialize(std::nullopt, url)));
}

int NodeSelectionRig::nodeLoads() const
{
    // Rests on the exact wording of this log line: if the logged text changes, the count drops to
    // 0.
    return int(m_log.lines().count(QStringLiteral("=== 获取节点列表（调用原生方法）===")));
}

} // namespace velmora::test
