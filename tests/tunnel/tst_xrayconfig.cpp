// XrayConfig: the exact document of both modes with and without API domains (member order, compact
// form), the defaults for absent link values, the API-domain texts, UTF-8 output; and the start
// request handed to the core.
#include "core/deploymentsettings.h"
#include "tunnel/vlessnode.h"
#include "tunnel/xrayconfig.h"
#include "tunnel/xraystartrequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using velmora::DeploymentSettings;
using velmora::VlessNode;
using velmora::XrayConfig;
using velmora::XrayStartRequest;

// Lets the test table carry the enum as a column through addColumn() and QFETCH. The macro has to
// stand outside any namespace, which is why it comes before the anonymous one.
Q_DECLARE_METATYPE(velmora::XrayConfig::Mode)

namespace {

// Every resolver setting distinct, so a value in the wrong place shows.
DeploymentSettings settings()
{
    // The uses of the five resolver domains differ: the smart DNS section lists all five, the
    // smart routing rule only the first four, and the global DNS section just the first. A change
    // to the list or its order shows in the expected texts below.
    return DeploymentSettings::fromJson(R"({
        "placeholderEmail": "user@velmora.test",
        "dns": {"aliDnsHost": "ali.dns.test", "cloudflareDohHost": "cf-doh.dns.test",
                "cloudflareServiceHost": "cf-one.dns.test", "googleDnsHost": "google.dns.test",
                "dnspodDotHost": "dot.pod.test", "dnspodDohHost": "doh.pod.test",
                "chinaResolverDomains": ["alidns.test", "dohpod.test", "dotpod.test", "360.test", "onedns.test"]}
    })");
}

// Dereferences the parse result without a check, so the link has to stay parseable. Its
// fingerprint is firefox rather than the default chrome, which shows that the value is taken from
// the link.
VlessNode testNode()
{
    return *VlessNode::parse(
        QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.11:443"
                       "?flow=xtls-rprx-vision&pbk=Zk3Lq-_x9&sid=ab12&sni=www.example.com"
                       "&fp=firefox&type=tcp&security=reality#香港 01"));
}

// Two API domains share their registrable part; the third differs.
const QStringList kApiDomains = {QStringLiteral("https://api.example.com"),
                                 QStringLiteral("https://www.example.com:8443"),
                                 QStringLiteral("https://api.other.net")};

// The parts that do not depend on the mode.
const QByteArray kLog = R"j("log":{"loglevel":"info"})j";
// Adjacent literals join with nothing between them, so each comma must stand inside the text. The
// documents below are put together from these constants when the program starts, and that works
// only while the constants are defined above them in this file.
const QByteArray kInbounds =
    R"j("inbounds":[{"port":10808,"listen":"127.0.0.1","protocol":"socks","sniffing":{"enabled":true,)j"
    R"j("destOverride":["http","tls"],"metadataOnly":false,"routeOnly":false},"settings":{"auth":"noauth","udp":true}},)j"
    R"j({"port":10809,"listen":"127.0.0.1","protocol":"http","settings":{}}])j";
// "proxy" has to stay first: Xray sends traffic that no rule matches to the first outbound, and
// the helpers further down read the node's settings from index 0.
const QByteArray kOutbounds =
    R"j("outbounds":[{"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"203.0.113.11","port":443,)j"
    R"j("users":[{"id":"5f8b3c1e-1111-4a2b-9c3d-0123456789ab","email":"user@velmora.test","security":"auto",)j"
    R"j("encryption":"none","flow":"xtls-rprx-vision"}]}]},"streamSettings":{"network":"tcp","security":"reality",)j"
    R"j("realitySettings":{"serverName":"www.example.com","fingerprint":"firefox","show":false,)j"
    R"j("publicKey":"Zk3Lq-_x9","shortId":"ab12","spiderX":"/","mldsa65Verify":""}},)j"
    R"j("mux":{"enabled":false,"concurrency":-1}},{"tag":"direct","protocol":"freedom"},)j"
    R"j({"tag":"block","protocol":"blackhole"}])j";

// After the routing: the statistics, and the policy that counts the outbounds' traffic.
const QByteArray kTrafficCounting =
    R"j(,"stats":{},"policy":{"system":{"statsOutboundUplink":true,"statsOutboundDownlink":true}})j";

// Fixed addresses for the resolvers' own host names, so that reaching a DNS-over-HTTPS server does
// not need a lookup first. The last two entries have the same addresses and differ only in the
// setting that supplies their key.
const QByteArray kSmartHosts =
    R"j("hosts":{"google.dns.test":["8.8.8.8","8.8.4.4"],"ali.dns.test":["223.5.5.5","223.6.6.6"],)j"
    R"j("cf-one.dns.test":["1.1.1.1","1.0.0.1"],"cf-doh.dns.test":["104.16.249.249","104.16.248.249"],)j"
    R"j("dot.pod.test":["1.12.12.12","120.53.53.53"],"doh.pod.test":["1.12.12.12","120.53.53.53"]})j";

const QByteArray kSmartWithApi =
    "{" + kLog + R"j(,"dns":{)j" + kSmartHosts +
    R"j(,"servers":[{"address":"223.5.5.5","port":53,)j"
    R"j("domains":["domain:example.com","domain:example.com","domain:other.net"],"skipFallback":true},)j"
    R"j({"address":"https+local://ali.dns.test/dns-query","domains":["domain:alidns.test","domain:dohpod.test",)j"
    R"j("domain:dotpod.test","domain:360.test","domain:onedns.test"],"skipFallback":true},)j"
    R"j({"address":"https+local://cf-doh.dns.test/dns-query","domains":["geosite:google"],"skipFallback":true},)j"
    R"j({"address":"https+local://ali.dns.test/dns-query","domains":["geosite:private","geosite:cn"],"skipFallback":true},)j"
    R"j({"address":"223.5.5.5","domains":["full:ali.dns.test","full:cf-doh.dns.test"],"skipFallback":true},)j"
    R"j("https://cf-doh.dns.test/dns-query"]},)j" +
    kInbounds + "," + kOutbounds +
    R"j(,"routing":{"domainStrategy":"AsIs","rules":[)j"
    R"j({"type":"field","port":"53","network":"udp","outboundTag":"direct"},)j"
    R"j({"type":"field","port":"443","network":"udp","outboundTag":"block"},)j"
    R"j({"type":"field","outboundTag":"direct","domain":["domain:example.com","domain:example.com","domain:other.net"]},)j"
    R"j({"type":"field","outboundTag":"direct","ip":["geoip:private","geoip:cn","223.5.5.5","223.6.6.6",)j"
    R"j("119.29.29.29","114.114.114.114","180.184.1.1","1.12.12.12","120.53.53.53"]},)j"
    R"j({"type":"field","outboundTag":"direct","domain":["geosite:private","geosite:cn","domain:alidns.test",)j"
    R"j("domain:dohpod.test","domain:dotpod.test","domain:360.test"]},)j"
    R"j({"type":"field","outboundTag":"proxy","domain":["geosite:google"]},)j"
    R"j({"type":"field","network":"tcp,udp","outboundTag":"proxy"}]})j" +
    kTrafficCounting + "}";

// Differs from the text above in two places: the first DNS server and the direct rule for the API
// domains are left out entirely, not written with an empty list.
const QByteArray kSmartWithoutApi =
    "{" + kLog + R"j(,"dns":{)j" + kSmartHosts +
    R"j(,"servers":[)j"
    R"j({"address":"https+local://ali.dns.test/dns-query","domains":["domain:alidns.test","domain:dohpod.test",)j"
    R"j("domain:dotpod.test","domain:360.test","domain:onedns.test"],"skipFallback":true},)j"
    R"j({"address":"https+local://cf-doh.dns.test/dns-query","domains":["geosite:google"],"skipFallback":true},)j"
    R"j({"address":"https+local://ali.dns.test/dns-query","domains":["geosite:private","geosite:cn"],"skipFallback":true},)j"
    R"j({"address":"223.5.5.5","domains":["full:ali.dns.test","full:cf-doh.dns.test"],"skipFallback":true},)j"
    R"j("https://cf-doh.dns.test/dns-query"]},)j" +
    kInbounds + "," + kOutbounds +
    R"j(,"routing":{"domainStrategy":"AsIs","rules":[)j"
    R"j({"type":"field","port":"53","network":"udp","outboundTag":"direct"},)j"
    R"j({"type":"field","port":"443","network":"udp","outboundTag":"block"},)j"
    R"j({"type":"field","outboundTag":"direct","ip":["geoip:private","geoip:cn","223.5.5.5","223.6.6.6",)j"
    R"j("119.29.29.29","114.114.114.114","180.184.1.1","1.12.12.12","120.53.53.53"]},)j"
    R"j({"type":"field","outboundTag":"direct","domain":["geosite:private","geosite:cn","domain:alidns.test",)j"
    R"j("domain:dohpod.test","domain:dotpod.test","domain:360.test"]},)j"
    R"j({"type":"field","outboundTag":"proxy","domain":["geosite:google"]},)j"
    R"j({"type":"field","network":"tcp,udp","outboundTag":"proxy"}]})j" +
    kTrafficCounting + "}";

// In the global DNS object the API entries are the hosts with "api." removed, not registrable parts.
const QByteArray kGlobalWithApi =
    "{" + kLog +
    R"j(,"dns":{"servers":[{"address":"223.5.5.5",)j"
    R"j("domains":["domain:example.com","domain:www.example.com","domain:other.net"],"skipFallback":true},)j"
    R"j({"address":"https+local://ali.dns.test/dns-query","domains":["geosite:cn","domain:alidns.test"],"skipFallback":true},)j"
    R"j("https://1.1.1.1/dns-query"],"queryStrategy":"UseIP","tag":"dns_inbound"},)j" +
    kInbounds + "," + kOutbounds +
    R"j(,"routing":{"domainStrategy":"AsIs","rules":[)j"
    R"j({"type":"field","port":"443","network":"udp","outboundTag":"block"},)j"
    R"j({"type":"field","ip":["geoip:private"],"outboundTag":"direct"},)j"
    R"j({"type":"field","outboundTag":"direct","domain":["regexp:(^|\\.)example\\.com$","regexp:(^|\\.)example\\.com$",)j"
    R"j("regexp:(^|\\.)other\\.net$"]},)j"
    R"j({"type":"field","network":"tcp,udp","outboundTag":"proxy"}]})j" +
    kTrafficCounting + "}";

const QByteArray kGlobalWithoutApi =
    "{" + kLog +
    R"j(,"dns":{"servers":[)j"
    R"j({"address":"https+local://ali.dns.test/dns-query","domains":["geosite:cn","domain:alidns.test"],"skipFallback":true},)j"
    R"j("https://1.1.1.1/dns-query"],"queryStrategy":"UseIP","tag":"dns_inbound"},)j" +
    kInbounds + "," + kOutbounds +
    R"j(,"routing":{"domainStrategy":"AsIs","rules":[)j"
    R"j({"type":"field","port":"443","network":"udp","outboundTag":"block"},)j"
    R"j({"type":"field","ip":["geoip:private"],"outboundTag":"direct"},)j"
    R"j({"type":"field","network":"tcp,udp","outboundTag":"proxy"}]})j" +
    kTrafficCounting + "}";

// A missing step in the path gives an undefined value and in the end an empty object, so a changed
// layout shows as failed comparisons and not as a crash.
QJsonObject realitySettings(const QJsonObject &config)
{
    return config["outbounds"][0]["streamSettings"]["realitySettings"].toObject();
}

QJsonObject serverObject(const QJsonObject &config)
{
    return config["outbounds"][0]["settings"]["vnext"][0].toObject();
}

} // namespace

// Has no fixture and no shared state: each test calls static functions on values it makes itself,
// so the tests can run in any order.
class XrayConfigTest final : public QObject
{
    Q_OBJECT

private slots:
    void wholeDocument_data()
    {
        QTest::addColumn<XrayConfig::Mode>("mode");
        QTest::addColumn<QStringList>("apiDomains");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("smart, API domains") << XrayConfig::Mode::Smart << kApiDomains << kSmartWithApi;
        QTest::newRow("smart, none yet") << XrayConfig::Mode::Smart << QStringList() << kSmartWithoutApi;
        // Here the API domains reach the routing as patterns such as (^|\.)example\.com$, which
        // match example.com and its subdomains but not myexample.com. The doubled backslashes in
        // the expected text are JSON escaping.
        QTest::newRow("global, API domains") << XrayConfig::Mode::Global << kApiDomains << kGlobalWithApi;
        QTest::newRow("global, none yet") << XrayConfig::Mode::Global << QStringList() << kGlobalWithoutApi;
    }

    void wholeDocument()
    {
        QFETCH(XrayConfig::Mode, mode);
        QFETCH(QStringList, apiDomains);
        QFETCH(QByteArray, expected);
        // Compares bytes instead of parsed objects, because QJsonObject sorts its keys and would
        // hide a change in the order of the members.
        QCOMPARE(XrayConfig::build(testNode(), mode, apiDomains, settings()), expected);
    }

    void absentValuesTakeDefaults_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("publicKey");
        QTest::addColumn<QString>("shortId");
        // The link has no query at all. Flow and fingerprint then get a default value, while
        // server name, public key and short id become empty texts.
        QTest::newRow("all absent") << QString() << "xtls-rprx-vision"
                                    << ""
                                    << "chrome"
                                    << ""
                                    << "";
        // A key that is there without a value counts as given: "fp=" yields an empty fingerprint
        // and not "chrome", and "flow=" switches the default flow off.
        QTest::newRow("present but empty stay empty") << "?flow=&fp=&sni=&pbk=&sid="
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "";
        // serverName is read as another spelling of sni; the other fields take the same defaults
        // as in the first row.
        QTest::newRow("serverName alias") << "?serverName=alias.example"
                                          << "xtls-rprx-vision"
                                          << "alias.example"
                                          << "chrome"
                                          << ""
                                          << "";
    }

    void absentValuesTakeDefaults()
    {
        QFETCH(QString, query);
        // The shortest link these tests use: a user part that is not a UUID, a host and a name.
        // parse() accepts it, so the defaults are filled in without any help from the link.
        const auto node =
            VlessNode::parse(QStringLiteral("vless://id@h.example") + query + QStringLiteral("#n"));
        QVERIFY(node);
        const QJsonObject config =
            QJsonDocument::fromJson(XrayConfig::build(*node, XrayConfig::Mode::Smart, {}, settings()))
                .object();
        const QJsonObject reality = realitySettings(config);
        // QTEST compares with the column of the given name in the current row, so these columns
        // need no QFETCH.
        QTEST(serverObject(config)["users"][0]["flow"].toString(), "flow");
        QTEST(reality["serverName"].toString(), "serverName");
        QTEST(reality["fingerprint"].toString(), "fingerprint");
        QTEST(reality["publicKey"].toString(), "publicKey");
        QTEST(reality["shortId"].toString(), "shortId");
        // The -1 would appear if the member were missing or not a number, so this check proves
        // that a port of 0 is really written.
        QCOMPARE(serverObject(config)["port"].toInt(-1), 0); // the link names no port
    }

    void nonAsciiIsWrittenAsUtf8()
    {
        const auto node = VlessNode::parse(
            QStringLiteral("vless://id@h.example:443?sni=%E4%BE%8B%E5%AD%90.%E6%B5%8B%E8%AF%95#n"));
        QVERIFY(node);
        const QByteArray config = XrayConfig::build(*node, XrayConfig::Mode::Global, {}, settings());
        QVERIFY(config.contains(QStringLiteral(R"("serverName":"例子.测试")").toUtf8()));
        QVERIFY(!config.contains("\\u"));
    }

    // registrablePart() keeps the last two labels of the host, and hostWithoutApiPrefix() removes
    // one "api." from it. Scheme and port are gone from both results.
    void apiDomainTexts_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("registrable");
        QTest::addColumn<QString>("withoutApi");
        QTest::newRow("api subdomain") << "https://api.example.com"
                                       << "example.com"
                                       << "example.com";
        QTest::newRow("deeper host, port") << "https://a.b.example.co:8443"
                                           << "example.co"
                                           << "a.b.example.co";
        // The text "api." is removed wherever it first occurs, not only at the start of the host:
        // "myapi.example.com" loses it after "my" and becomes "myexample.com".
        QTest::newRow("api. inside a label") << "https://myapi.example.com"
                                             << "example.com"
                                             << "myexample.com";
        QTest::newRow("only the first api.") << "https://api.api.example.com"
                                             << "example.com"
                                             << "api.example.com";
        QTest::newRow("single label") << "http://localhost:8080"
                                      << "localhost"
                                      << "localhost";
        // The upper-case "API." is removed as well and both results come out in lower case.
        QTest::newRow("host is case-insensitive") << "https://API.Example.COM"
                                                  << "example.com"
                                                  << "example.com";
        QTest::newRow("IPv4 address: last two labels") << "http://127.0.0.1:18680"
                                                       << "0.1"
                                                       << "127.0.0.1";
    }

    void apiDomainTexts()
    {
        QFETCH(QString, baseUrl);
        QTEST(XrayConfig::registrablePart(baseUrl), "registrable");
        QTEST(XrayConfig::hostWithoutApiPrefix(baseUrl), "withoutApi");
    }

    void startRequest()
    {
        const QString dir = QStringLiteral("C:/Program Files/Velmora/xray_home");
        // The directory is passed without a trailing slash. The request adds one for datDir and
        // appends "/config.json" for configPath.
        const QByteArray json =
            R"j({"datDir":"C:/Program Files/Velmora/xray_home/",)j"
            R"j("configPath":"C:/Program Files/Velmora/xray_home/config.json","maxMemory":0})j";
        QCOMPARE(XrayStartRequest::json(dir), json);
        QCOMPARE(XrayStartRequest::encoded(dir), json.toBase64());
        // Reads the byte just behind the Base64 text, which must be a terminating zero so that the
        // buffer can be handed on as a C string. The temporary array lives until the comparison is
        // done.
        QCOMPARE(*(XrayStartRequest::encoded(dir).constData() + json.toBase64().size()), '\0');
    }

    void startRequestEscapesAndKeepsUtf8()
    {
        // The path holds single backslashes, written double only for C++. The raw text expected
        // below holds two for each of them, which is the JSON escaping. The separator that the
        // request adds stays a forward slash, so both kinds occur in one path.
        const QByteArray json = XrayStartRequest::json(QStringLiteral("D:\\用户\\xray_home"));
        QCOMPARE(
            json,
            QStringLiteral(
                R"j({"datDir":"D:\\用户\\xray_home/","configPath":"D:\\用户\\xray_home/config.json","maxMemory":0})j")
                .toUtf8());
    }
};

// Runs without any application object, so a test added here must not depend on an event loop.
QTEST_APPLESS_MAIN(XrayConfigTest)
#include "tst_xrayconfig.moc"
