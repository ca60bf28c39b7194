/*
 * Turns one server node, a mode and the deployment's DNS names into the JSON text that configures
 * the Xray core. The helpers each return one fragment and build() joins them, with the mode
 * choosing between the smart and the global pair of DNS and routing helpers while inbounds and
 * outbounds stay the same. Rules point to outbounds by tag, so "proxy", "direct" and "block" must
 * be spelled alike in both places. API base URLs reach the helpers whole and are cut down to
 * domains there. No state is kept between calls.
 */
#include "tunnel/xrayconfig.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace velmora {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

std::string valueOr(const std::optional<QString> &value, const char *fallback)
{
    // Only an absent value takes the default; a present empty one is written as it is.
    return value ? utf8(*value) : std::string(fallback);
}

QString hostOf(const QString &baseUrl)
{
    return QUrl(baseUrl).host();
}

std::string dohUrl(const char *scheme, const QString &host)
{
    return std::string(scheme) + "://" + utf8(host) + "/dns-query";
}

Json domainList(const char *prefix, const QStringList &values)
{
    // Starting from an explicit array makes an empty list come out as [] rather than null.
    Json list = Json::array();
    for (const QString &value : values)
        list.push_back(prefix + utf8(value));
    return list;
}

// Order and duplicates are kept, so two base URLs under one domain yield that domain twice.
QStringList registrableParts(const QStringList &apiDomains)
{
    QStringList parts;
    for (const QString &domain : apiDomains)
        parts.append(XrayConfig::registrablePart(domain));
    return parts;
}

// Both entrances bind to the loopback address, so only programs on this machine can connect.
// Sniffing recovers the host name from HTTP and TLS traffic, which lets the domain rules match
// connections that arrive with a bare IP address.
Json inbounds()
{
    Json socks = {{"port", 10808},
                  {"listen", "127.0.0.1"},
                  {"protocol", "socks"},
                  {"sniffing",
                   {{"enabled", true},
                    {"destOverride", {"http", "tls"}},
                    {"metadataOnly", false},
                    {"routeOnly", false}}},
                  {"settings", {{"auth", "noauth"}, {"udp", true}}}};
    Json http = {
        {"port", 10809}, {"listen", "127.0.0.1"}, {"protocol", "http"}, {"settings", Json::object()}};
    return Json::array({socks, http});
}

// Xray sends traffic that no rule matches to the first outbound, so "proxy" has to stay at the
// head of the returned array.
Json outbounds(const VlessNode &node, const QString &placeholderEmail)
{
    Json user = {{"id", utf8(node.uuid)},
                 {"email", utf8(placeholderEmail)},
                 {"security", "auto"},
                 {"encryption", "none"},
                 {"flow", valueOr(node.flow, "xtls-rprx-vision")}};
    Json server = {{"address", utf8(node.address)}, {"port", node.port}, {"users", Json::array({user})}};
    Json reality = {{"serverName", valueOr(node.serverName, "")},
                    {"fingerprint", valueOr(node.fingerprint, "chrome")},
                    {"show", false},
                    {"publicKey", valueOr(node.publicKey, "")},
                    {"shortId", valueOr(node.shortId, "")},
                    {"spiderX", "/"},
                    {"mldsa65Verify", ""}};
    Json proxy = {
        {"tag", "proxy"},
        {"protocol", "vless"},
        {"settings", {{"vnext", Json::array({server})}}},
        {"streamSettings", {{"network", "tcp"}, {"security", "reality"}, {"realitySettings", reality}}},
        {"mux", {{"enabled", false}, {"concurrency", -1}}}};
    Json direct = {{"tag", "direct"}, {"protocol", "freedom"}};
    Json block = {{"tag", "block"}, {"protocol", "blackhole"}};
    return Json::array({proxy, direct, block});
}

Json resolverAddresses(const char *first, const char *second)
{
    return Json::array({first, second});
}

// Each DNS server here except the last is tied to a list of domains and has skipFallback set, so
// it is asked only for names on its list. The last one has no list and takes the remaining names.
// "https+local" queries leave directly, whereas the plain "https" of the last server passes
// through the routing rules.
Json smartDns(const QStringList &apiDomains, const DnsSettings &dns)
{
    // Fixed addresses for the resolvers' own names. The names are object keys, so if two settings
    // hold the same name there is one entry and the later assignment wins.
    Json hosts = Json::object();
    hosts[utf8(dns.googleDnsHost)] = resolverAddresses("8.8.8.8", "8.8.4.4");
    hosts[utf8(dns.aliDnsHost)] = resolverAddresses("223.5.5.5", "223.6.6.6");
    hosts[utf8(dns.cloudflareServiceHost)] = resolverAddresses("1.1.1.1", "1.0.0.1");
    hosts[utf8(dns.cloudflareDohHost)] = resolverAddresses("104.16.249.249", "104.16.248.249");
    hosts[utf8(dns.dnspodDotHost)] = resolverAddresses("1.12.12.12", "120.53.53.53");
    hosts[utf8(dns.dnspodDohHost)] = resolverAddresses("1.12.12.12", "120.53.53.53");

    Json servers = Json::array();
    if (!apiDomains.isEmpty()) {
        servers.push_back({{"address", "223.5.5.5"},
                           {"port", 53},
                           {"domains", domainList("domain:", registrableParts(apiDomains))},
                           {"skipFallback", true}});
    }
    servers.push_back({{"address", dohUrl("https+local", dns.aliDnsHost)},
                       {"domains", domainList("domain:", dns.chinaResolverDomains)},
                       {"skipFallback", true}});
    servers.push_back({{"address", dohUrl("https+local", dns.cloudflareDohHost)},
                       {"domains", {"geosite:google"}},
                       {"skipFallback", true}});
    servers.push_back({{"address", dohUrl("https+local", dns.aliDnsHost)},
                       {"domains", {"geosite:private", "geosite:cn"}},
                       {"skipFallback", true}});
    servers.push_back({{"address", "223.5.5.5"},
                       {"domains", domainList("full:", {dns.aliDnsHost, dns.cloudflareDohHost})},
                       {"skipFallback", true}});
    servers.push_back(dohUrl("https", dns.cloudflareDohHost));
    return {{"hosts", hosts}, {"servers", servers}};
}

// Same fallback scheme as smartDns(), with fewer servers: the unlisted last one is given by IP
// address, so reaching it takes no lookup.
Json globalDns(const QStringList &apiDomains, const DnsSettings &dns)
{
    Json servers = Json::array();
    if (!apiDomains.isEmpty()) {
        QStringList hosts;
        for (const QString &domain : apiDomains)
            hosts.append(XrayConfig::hostWithoutApiPrefix(domain));
        servers.push_back(
            {{"address", "223.5.5.5"}, {"domains", domainList("domain:", hosts)}, {"skipFallback", true}});
    }
    // Only the first China resolver domain is used here, while smartDns() passes the whole list,
    // so the order in the settings matters.
    Json chinaDomains = {"geosite:cn", "domain:" + utf8(dns.chinaResolverDomains.value(0))};
    servers.push_back({{"address", dohUrl("https+local", dns.aliDnsHost)},
                       {"domains", chinaDomains},
                       {"skipFallback", true}});
    servers.push_back("https://1.1.1.1/dns-query");
    return {{"servers", servers}, {"queryStrategy", "UseIP"}, {"tag", "dns_inbound"}};
}

// Xray takes the first rule that matches, so the order is part of the meaning. The UDP 443 block
// stands before the direct rules and therefore stops QUIC to domestic sites as well, leaving
// clients to fall back to TCP.
Json smartRules(const QStringList &apiDomains, const DnsSettings &dns)
{
    Json rules = Json::array();
    rules.push_back({{"type", "field"}, {"port", "53"}, {"network", "udp"}, {"outboundTag", "direct"}});
    rules.push_back({{"type", "field"}, {"port", "443"}, {"network", "udp"}, {"outboundTag", "block"}});
    if (!apiDomains.isEmpty()) {
        rules.push_back({{"type", "field"},
                         {"outboundTag", "direct"},
                         {"domain", domainList("domain:", registrableParts(apiDomains))}});
    }
    rules.push_back({{"type", "field"},
                     {"outboundTag", "direct"},
                     {"ip",
                      {"geoip:private", "geoip:cn", "223.5.5.5", "223.6.6.6", "119.29.29.29",
                       "114.114.114.114", "180.184.1.1", "1.12.12.12", "120.53.53.53"}}});
    // The OneDNS domain (the fifth) is resolved in China but not routed direct.
    Json chinaSites = {"geosite:private", "geosite:cn"};
    // mid() copes with a shorter list: with three domains it returns all three.
    for (const auto &entry : domainList("domain:", dns.chinaResolverDomains.mid(0, 4)))
        chinaSites.push_back(entry);
    rules.push_back({{"type", "field"}, {"outboundTag", "direct"}, {"domain", chinaSites}});
    // Comes after the domestic sites, so a name on both lists goes direct.
    rules.push_back({{"type", "field"}, {"outboundTag", "proxy"}, {"domain", {"geosite:google"}}});
    // Matches everything, so a rule added below it would never be reached.
    rules.push_back({{"type", "field"}, {"network", "tcp,udp"}, {"outboundTag", "proxy"}});
    return rules;
}

// First match wins here too. There is no rule for port 53, so DNS packets to a public address take
// the proxy, unlike in smart mode.
Json globalRules(const QStringList &apiDomains)
{
    Json rules = Json::array();
    rules.push_back({{"type", "field"}, {"port", "443"}, {"network", "udp"}, {"outboundTag", "block"}});
    rules.push_back({{"type", "field"}, {"ip", {"geoip:private"}}, {"outboundTag", "direct"}});
    if (!apiDomains.isEmpty()) {
        // The API domain and every subdomain of it.
        Json patterns = Json::array();
        // The loop takes a copy because replace() edits the string in place. "example.com" becomes
        // (^|\.)example\.com$, which matches "example.com" and "api.example.com" but not
        // "myexample.com", since a dot or the start of the name must come first.
        for (QString part : registrableParts(apiDomains))
            patterns.push_back("regexp:(^|\\.)" +
                               utf8(part.replace(QStringLiteral("."), QStringLiteral("\\."))) + "$");
        rules.push_back({{"type", "field"}, {"outboundTag", "direct"}, {"domain", patterns}});
    }
    rules.push_back({{"type", "field"}, {"network", "tcp,udp"}, {"outboundTag", "proxy"}});
    return rules;
}

} // namespace

// DNS and rules must be chosen by the same mode, as each pair is written to fit together. Node
// fields are not checked here; absent optional ones take the defaults set in outbounds().
QByteArray XrayConfig::build(const VlessNode &node, Mode mode, const QStringList &apiDomains,
                             const DeploymentSettings &settings)
{
    const bool global = mode == Mode::Global;
    // An ordered JSON object writes its members as inserted, so the order of the assignments below
    // is the order in the output.
    Json config = Json::object();
    config["log"] = {{"loglevel", "info"}};
    config["dns"] = global ? globalDns(apiDomains, settings.dns) : smartDns(apiDomains, settings.dns);
    config["inbounds"] = inbounds();
    config["outbounds"] = outbounds(node, settings.placeholderEmail);
    // With "AsIs" a host name is not resolved for routing, so the IP rules apply only to
    // destinations that are already addresses.
    config["routing"] = {{"domainStrategy", "AsIs"},
                         {"rules", global ? globalRules(apiDomains) : smartRules(apiDomains, settings.dns)}};
    // The traffic counters of the outbounds, which the client reads from the running core.
    config["stats"] = Json::object();
    config["policy"] = {{"system", {{"statsOutboundUplink", true}, {"statsOutboundDownlink", true}}}};
    // Compact, UTF-8 as it is (no \u escapes); invalid text cannot occur in QString-sourced values,
    // but replacing is safer than throwing.
    const std::string text = config.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString XrayConfig::registrablePart(const QString &baseUrl)
{
    const QStringList labels = hostOf(baseUrl).split(QLatin1Char('.'));
    if (labels.size() < 2)
        return labels.join(QLatin1Char('.'));
    return labels[labels.size() - 2] + QLatin1Char('.') + labels.last();
}

QString XrayConfig::hostWithoutApiPrefix(const QString &baseUrl)
{
    QString host = hostOf(baseUrl);
    const qsizetype at = host.indexOf(QStringLiteral("api."));
    if (at >= 0)
        host.remove(at, 4);
    return host;
}

} // namespace velmora
