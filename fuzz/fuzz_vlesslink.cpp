// A vless:// link as a subscription carries it, then the core configuration built from it in both
// modes: the output must parse back as one JSON object with its members in the written order.
#include "core/deploymentsettings.h"
#include "fuzzinput.h"
#include "tunnel/vlessnode.h"
#include "tunnel/xrayconfig.h"

#include <nlohmann/json.hpp>

using namespace velmora;

namespace {

// Cuts the input at its first NUL into a link and a list of API domains, and builds a Smart and a
// Global configuration from a link that parses. Both go through the same check, which aborts the
// run on a broken property. The deployment settings stay fixed, so only the input varies.
const DeploymentSettings &settings()
{
    static const DeploymentSettings s = [] {
        DeploymentSettings d;
        d.placeholderEmail = QStringLiteral("user@example.com");
        d.dns = {QStringLiteral("dns.alidns.com"),
                 QStringLiteral("cloudflare-dns.com"),
                 QStringLiteral("one.one.one.one"),
                 QStringLiteral("dns.google"),
                 QStringLiteral("dot.pub"),
                 QStringLiteral("doh.pub"),
                 {QStringLiteral("alidns.com"), QStringLiteral("doh.pub"), QStringLiteral("dot.pub"),
                  QStringLiteral("360.cn"), QStringLiteral("onedns.net")}};
        return d;
    }();
    return s;
}

void checkConfig(const QByteArray &config)
{
    // The ordered type keeps members as the text has them, where plain json would sort them by
    // key. With exceptions off, malformed text gives a discarded value, which is_object() refuses.
    const auto parsed =
        nlohmann::ordered_json::parse(config.constData(), config.constData() + config.size(), nullptr, false);
    if (!parsed.is_object())
        fuzz::broken("configuration is not one JSON object", QString::fromUtf8(config));
    static const char *const order[] = {"log", "dns", "inbounds", "outbounds", "routing", "stats", "policy"};
    std::size_t i = 0;
    for (const auto &member : parsed.items()) {
        // The bound is tested first, so an eighth member is reported instead of read past the
        // array.
        if (i >= std::size(order) || member.key() != order[i])
            fuzz::broken("configuration members out of order", QString::fromStdString(member.key()));
        ++i;
    }
    // Catches a matching but short start: ending after "routing" leaves i at 5, not 7.
    if (i != std::size(order))
        fuzz::broken("configuration lacks members");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [link, domains] = fuzz::splitOnce(fuzz::bytes(data, size));
    const std::optional<VlessNode> node = VlessNode::parse(QString::fromUtf8(link));
    if (!node)
        return 0;
    // Without a NUL this list is empty, not one empty name.
    const QStringList apiDomains = QString::fromUtf8(domains).split(u'\n', Qt::SkipEmptyParts);
    checkConfig(XrayConfig::build(*node, XrayConfig::Mode::Smart, apiDomains, settings()));
    checkConfig(XrayConfig::build(*node, XrayConfig::Mode::Global, apiDomains, settings()));
    return 0;
}
