// Benchmarks of the tunnel: reading a large Base64 subscription into its link table, building one Xray
// configuration, and the tunnel holder's node load over a large table, each beside a floor measured in
// the same run (the same bytes decoded and split with Qt alone; a name list with a latency lookup).
// `bench_tunnel --peak-memory [links]` instead reports the memory one subscription read takes at its peak.
#include "core/deploymentsettings.h"
#include "root/approot.h"
#include "tunnel/corehost.h"
#include "tunnel/subscription.h"
#include "tunnel/vlessnode.h"
#include "tunnel/vpnprovider.h"
#include "tunnel/xrayconfig.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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
        const std::optional<LinkTable> links = Subscription::parseBody(body, contentType);
        if (!links || links->size() != state.range(0))
            state.SkipWithError("links lost");
        benchmark::DoNotOptimize(links);
    }
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(decodeAndParseSubscription)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor for the one above: the same bytes through Qt's own Base64 decoder, split into lines.
void decodeAndSplitBaseline(benchmark::State &state)
{
    const QByteArray body = base64Subscription(int(state.range(0)));
    for (auto _ : state) {
        const QList<QByteArray> lines = QByteArray::fromBase64(body).split('\n');
        if (lines.size() != state.range(0))
            state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(lines);
    }
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(decodeAndSplitBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
    root.coreHost()->adoptLinks(*Subscription::parseBody(body, "text/plain"), std::nullopt);
    VPNProvider &vpn = *root.vpnProvider();
    for (auto _ : state) {
        if (!QCoro::waitFor(vpn.loadNodes()) || vpn.nodeCount() != state.range(0))
            state.SkipWithError("nodes lost");
    }
}
BENCHMARK(loadNodes)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor for the node load: the same names into a list, each with its latency looked up by name.
void loadNodesBaseline(benchmark::State &state)
{
    const QByteArray body = base64Subscription(int(state.range(0)));
    const QStringList names = Subscription::parseBody(body, "text/plain")->names();
    QHash<QString, int> latencies;
    for (const QString &name : names)
        latencies.insert(name, 0);
    for (auto _ : state) {
        QList<std::pair<QString, int>> nodes;
        nodes.reserve(names.size());
        for (const QString &name : names)
            nodes.append({name, latencies.value(name)});
        if (nodes.size() != state.range(0))
            state.SkipWithError("nodes lost");
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(loadNodesBaseline)->Arg(10000)->Unit(benchmark::kMillisecond);

#ifdef __GLIBC__
// Kibibytes of one line of /proc/self/status ("VmRSS", "VmHWM").
qint64 statusKib(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The resident memory `step` adds at its peak, in MB: freed heap pages go back to the system first and
// the kernel's high-water mark starts again at the current size ("5" to clear_refs), so only pages
// that step touches count.
template<typename Step> double peakMegabytes(Step step)
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const qint64 before = statusKib("VmRSS");
    step();
    return double(statusKib("VmHWM") - before) / 1024;
}

// Heap bytes still allocated after `step`, in MB (what its result keeps), from malloc's own counters.
template<typename Step> double keptMegabytes(Step step)
{
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    const double before = heap();
    [[maybe_unused]] const auto kept = step();
    return (heap() - before) / (1024 * 1024);
}

int reportPeakMemory(int count)
{
    const QByteArray body = base64Subscription(count);
    const QByteArray contentType = "text/plain; charset=utf-8";
    const auto parse = [&] { return Subscription::parseBody(body, contentType); };
    const auto split = [&] { return QByteArray::fromBase64(body).split('\n'); };
    const double baseline = peakMegabytes(split);
    const double peak = peakMegabytes(parse);
    std::printf("%d links, body %.1f MB: parse peak %.1f MB, table kept %.1f MB; decode-and-split baseline "
                "peak %.1f MB\n",
                count, double(body.size()) / (1024 * 1024), peak, keptMegabytes(parse), baseline);
    return peak < 0 || baseline < 0 ? 1 : 0;
}
#else
int reportPeakMemory(int)
{
    std::printf("peak memory is measured with glibc and /proc only\n");
    return 1;
}
#endif

} // namespace

// The node load needs an application object for its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--peak-memory") == 0)
        return reportPeakMemory(argc >= 3 ? std::atoi(argv[2]) : 10000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
