#pragma once
// Builds the Xray core's configuration: local SOCKS and HTTP entrances, the VLESS/REALITY outbound to
// one node, DNS and routing for the smart or global mode. Pure: same inputs, same bytes.

#include "core/deploymentsettings.h"
#include "tunnel/vlessnode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

class XrayConfig final
{
public:
    enum class Mode
    {
        Smart,  // mainland-China, private and API destinations direct, the rest through the server
        Global, // everything but private networks and the API domains through the server
    };

    // The configuration as compact UTF-8 JSON, members in the core's expected order, followed by the
    // statistics and the policy that counts the outbounds' traffic. `apiDomains` are the API base
    // URLs; traffic to them stays outside the tunnel.
    static QByteArray build(const VlessNode &node, Mode mode, const QStringList &apiDomains,
                            const DeploymentSettings &settings);

    // The last two dot-separated labels of the base URL's host (a single-label host whole).
    static QString registrablePart(const QString &baseUrl);
    // The base URL's host with its first "api." removed.
    static QString hostWithoutApiPrefix(const QString &baseUrl);
};

} // namespace velmora
