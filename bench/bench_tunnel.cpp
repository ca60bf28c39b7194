// Benchmarks of the tunnel: reading a large Base64 subscription into its link table, building one Xray
// configuration, and the tunnel holder's node load over a large table.
#include "core/deploymentsettings.h"
#include "root/approot.h"
#include "tunnel/corehost.h"
#include "tunnel/subscription.h"
#include "tunnel/vlessnode.h"
#include "tunnel/vpnprovider.h"
#include "tunnel/xrayconfig.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// A subscription body of `count` distinct links as a server sends it: Base64 of "\n"-joined lines.
QByteArray base64Subscription(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("香港 %1 IPLC").arg(i, 5, 10, QLatin1Char('0'));
        lines.append(
            QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-%1@198.51.%2.%3:443?encryption=none"
                           "&flow=xtls-rprx-vision&security=reality&sni=www.example.com&fp=chrome"
                           "&pbk=Zk3Lq-_x9aQwErTyUiOpAsDfGhJkLzXcVbNm1234567&sid=ab12cd34&spx=%2F&type=tcp"
                           "&headerType=none#%4")
                .arg(i, 12, 10, QLatin1Char('0'))
                .arg(i / 256)
                .arg(i % 256)
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(name))));
    }
    return lines.join(QLatin1Char('\n')).toUtf8().toBase64();
}

// Argument: the number of links. Body bytes to link table, as a fetch does after the reply.
void decodeAndParseSubscription(benchmark::State &state)
{
    const QByteArray body = base64Subscription(int(state.range(0)));
    const QByteArray contentType = "text/plain; charset=utf-8";
    for (auto _ : state) {
        const LinkTable links =
            Subscription::parseLinks(Subscription::documentText(*Subscription::bodyText(body, contentType)));
        if (links.size() != state.range(0))
            state.SkipWithError("links lost");
        benchmark::DoNotOptimize(links);
    }
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(decodeAndParseSubscription)->Arg(10000)->Unit(benchmark::kMillisecond);

// Parsing the chosen link and building its configuration, as each start of the core does.
void buildConfiguration(benchmark::State &state)
{
    const QString link =
        QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.11:443?encryption=none"
                       "&flow=xtls-rprx-vision&security=reality&sni=www.example.com&fp=chrome"
                       "&pbk=Zk3Lq-_x9aQwErTyUiOpAsDfGhJkLzXcVbNm1234567&sid=ab12cd34#香港 01");
    const QStringList apiDomains = {QStringLiteral("https://api.example.com"),
                                    QStringLiteral("https://api.example.net"),
                                    QStringLiteral("https://api2.example.org")};
    const XrayConfig::Mode mode = state.range(0) ? XrayConfig::Mode::Global : XrayConfig::Mode::Smart;
    for (auto _ : state) {
        const std::optional<VlessNode> node = VlessNode::parse(link);
        benchmark::DoNotOptimize(XrayConfig::build(*node, mode, apiDomains, DeploymentSettings::builtIn()));
    }
}
BENCHMARK(buildConfiguration)->ArgName("global")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument: the number of nodes. One loadNodes of the tunnel holder over a table of that size, with
// the previous list (whose latencies carry over) as large as the new one.
void loadNodes(benchmark::State &state)
{
    QTemporaryDir dir;
    AppRootConfig config;
    config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
    config.xrayDirectory = dir.path();
    AppRoot root(std::move(config));
    const QByteArray body = base64Subscription(int(state.range(0)));
    root.coreHost()->adoptLinks(
        Subscription::parseLinks(Subscription::documentText(*Subscription::bodyText(body, "text/plain"))),
        std::nullopt);
    VPNProvider &vpn = *root.vpnProvider();
    for (auto _ : state) {
        if (!QCoro::waitFor(vpn.loadNodes()) || vpn.nodeCount() != state.range(0))
            state.SkipWithError("nodes lost");
    }
}
BENCHMARK(loadNodes)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

// The node load needs an application object for its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
