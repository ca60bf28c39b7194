#include "signedinrig.h"

#include "backendjson.h"
#include "core/preferences.h"
#include "tunnel/vpnprovider.h"

#include <QUrl>

namespace velmora::test {

// The configure callback reads `core` while `rig` is being constructed, so `core` has to be
// declared before it.
SignedInRig::SignedInRig(const QStringList &nodes)
    : rig(
          [](Preferences &saved) {
              saved.setBool(QStringLiteral("isAuthenticated"), true);
              saved.setBool(QStringLiteral("isFirstLaunch"), false);
          },
          [this](AppRootConfig &config) { config.xrayDirectory = core.executableDirectory(); })
{
    rig.root->setBuildNumber(QStringLiteral("110"));
    serveNodes(nodes);
    rig.reply(QStringLiteral("/heartbeat"), envelope(200));
}

QString SignedInRig::subscriptionUrl() const
{
    return rig.backend.baseUrl() + QStringLiteral("/sub/token");
}

void SignedInRig::serveNodes(const QStringList &names)
{
    // Set on the backend itself, since rig.reply() would put the API prefix in front of the path.
    rig.backend.setReply(QStringLiteral("/sub/token"), ScriptedReply::raw(200, subscription(names)));
}

void SignedInRig::serveUser(const QDateTime &expiry, const QString &identity)
{
    // The expiry travels as a string of whole seconds since the epoch, not as a number.
    const QJsonObject user{{"userId", "5001"},
                           {"expiredAt", QString::number(expiry.toSecsSinceEpoch())},
                           {"userIdentity", identity},
                           {"subUrl", subscriptionUrl()}};
    rig.reply(QStringLiteral("/getUserInfo"), envelope(200, {}, user));
}

QByteArray SignedInRig::subscription(const QStringList &names)
{
    QString document;
    int host = 10;
    for (const QString &name : names)
        document +=
            QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.%1:443?sni=a.example#%2\n")
                .arg(++host)
                .arg(QString::fromUtf8(QUrl::toPercentEncoding(name)));
    return document.toUtf8().toBase64();
}

TunnelTiming SignedInRig::instantTiming()
{
    // The clock stays at 0 and the wait finishes without suspending, so no test time passes in
    // either.
    return {[] { return qint64(0); }, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; }};
}

} // namespace velmora::test
