// The real tunnel end to end on this machine: the built client with the real core, a VLESS + REALITY
// server and a web server on 127.0.0.1, the client driven through its automation socket (both read
// from the deployment profile the client was built with).
//   connect     per tap on "点击连接": the phases tap -> core started -> system proxy set -> first byte
//               through the HTTP entrance (polled every 100 ms), and the longest the client's UI thread
//               took to answer (an automation request every ~10 ms) beside the same figure while idle
//   throughput  a download through the HTTP entrance with the client connected, then with the client
//               disconnected and the core's own executable running the client's configuration file,
//               alternating, medians and their ratio
//   soak        (--soak N) N connect/disconnect cycles carrying --soak-megabytes in all: the client's
//               resident memory and open files after the first cycle and at the end
// With --window the client draws a real window on a plain X server (Xvfb) that the benchmark starts;
// otherwise offscreen.
//   build/bin/bench_realtunnel [--window] [--megabytes 256] [--rounds 3] [--soak 200 --soak-megabytes 1024]
#include "buildtree.h"
#include "loopbacktunnel.h"
#include "tunnelbenchrig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace velmora;
using namespace velmora::bench;
using namespace std::chrono_literals;

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "bench_realtunnel: %s\n", qPrintable(what));
    return 1;
}

void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Asks the UI thread something every ~10 ms for `milliseconds` (or until `done` says so) and answers
// the longest wait between two of its answers.
template<typename Done> qint64 worstAnswerGap(TunnelBenchRig &rig, qint64 milliseconds, Done done)
{
    qint64 worst = 0;
    qint64 last = rig.now();
    const qint64 end = rig.now() + milliseconds;
    while (rig.now() < end && !done()) {
        rig.ui().page();
        worst = std::max(worst, rig.now() - last);
        last = rig.now();
        pause(10);
    }
    return worst;
}

struct ConnectPhases
{
    std::optional<qint64> coreStarted, proxySet, firstByte;
    qint64 worstGap = 0;
};

enum class Settle
{
    Fully,    // as below
    Carrying, // only until the first byte has passed and the button is no longer busy
};

// Taps "点击连接" and follows the connect until the client has settled: the button no longer busy (its
// animation would draw frames), the core's restart after the connect done and the health check after
// the last start passed.
ConnectPhases timedConnect(TunnelBenchRig &rig, Settle settle = Settle::Fully)
{
    ConnectPhases phases;
    QNetworkAccessManager network;
    network.setProxy(kHttpEntrance);
    QNetworkReply *poll = nullptr;
    qint64 lastPoll = -1000;
    const qint64 tap = rig.now();
    rig.ui().click(QStringLiteral("点击连接"));
    const auto since = [&](std::optional<qint64> at) { return at ? std::optional(*at - tap) : std::nullopt; };
    phases.worstGap = worstAnswerGap(rig, 30000, [&] {
        if (!phases.coreStarted)
            phases.coreStarted = since(rig.lineSeen(QStringLiteral("CGoRunXray 结果"), tap));
        if (!phases.proxySet)
            phases.proxySet = since(rig.lineSeen(QStringLiteral("代理已开启: "), tap));
        if (poll && poll->isFinished()) {
            if (poll->error() == QNetworkReply::NoError && !poll->readAll().isEmpty())
                phases.firstByte = rig.now() - tap;
            poll->deleteLater();
            poll = nullptr;
        }
        if (!phases.firstByte && !poll && rig.now() - lastPoll >= 100) {
            lastPoll = rig.now();
            QNetworkRequest request(rig.tunnelPage(QStringLiteral("/first")));
            request.setTransferTimeout(1000);
            poll = network.get(request);
        }
        if (!phases.firstByte || !rig.lineSeen(QStringLiteral("启动后选择一下节点"), tap))
            return false;
        if (settle == Settle::Carrying)
            return !rig.ui().property(QStringLiteral("connectButton"), QStringLiteral("busy")).toBool();
        const std::optional<qint64> lastStart = rig.lastLineSeen(QStringLiteral("CGoRunXray 结果"));
        const std::optional<qint64> lastHealthy = rig.lastLineSeen(QStringLiteral("连接检测: 连接正常"));
        return lastStart && lastHealthy && *lastHealthy >= *lastStart &&
               !rig.ui().property(QStringLiteral("connectButton"), QStringLiteral("busy")).toBool();
    });
    // The busy animation plays its last round to the end.
    if (settle == Settle::Fully)
        pause(1500);
    if (poll)
        poll->abort();
    return phases;
}

// Taps the button of a connected client and waits until its entrances are closed.
bool disconnect(TunnelBenchRig &rig)
{
    if (!test::AutomationClient::succeeded(rig.ui().click(QStringLiteral("connectButton"))) ||
        !rig.ui().waitForText(QStringLiteral("点击连接"), 15s))
        return false;
    for (int i = 0; i < 100; ++i) {
        if (!test::loopbackPortAccepts(10809, 200))
            return true;
        pause(100);
    }
    return false;
}

QString phaseText(std::optional<qint64> at)
{
    return at ? QStringLiteral("%1 ms").arg(*at) : QStringLiteral("not seen");
}

// The core's own executable on the client's configuration file, its assets beside it.
class StandaloneCore final
{
public:
    explicit StandaloneCore(const QString &configPath)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XRAY_LOCATION_ASSET"), QFileInfo(configPath).absolutePath());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(test::buildtree::xrayServerExecutable(),
                        {QStringLiteral("run"), QStringLiteral("-c"), configPath});
    }
    ~StandaloneCore()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    StandaloneCore(const StandaloneCore &) = delete;
    StandaloneCore &operator=(const StandaloneCore &) = delete;

    bool waitUntilServing()
    {
        for (int i = 0; i < 100 && m_process.state() != QProcess::NotRunning; ++i) {
            if (test::loopbackPortAccepts(10809, 200))
                return true;
            pause(100);
        }
        return false;
    }
    QString output() { return QString::fromUtf8(m_process.readAll()); }
    // CPU time the process has used so far, in clock ticks.
    qint64 ticks() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
    }

private:
    QProcess m_process;
};

// "1.42 s (torvik 1.10, QSGRenderThread 0.20, main 0.12)": CPU seconds used between two readings, by
// thread name, largest first.
QString cpuText(const QMap<QString, qint64> &before, const QMap<QString, qint64> &after)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    QList<std::pair<qint64, QString>> used;
    qint64 total = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const qint64 delta = it.value() - before.value(it.key());
        total += delta;
        if (delta > 0)
            used.append({delta, it.key()});
    }
    std::sort(used.begin(), used.end(), std::greater<>());
    QStringList parts;
    for (const auto &[delta, name] : std::as_const(used))
        parts.append(QStringLiteral("%1 %2").arg(name).arg(double(delta) / tick, 0, 'f', 2));
    return QStringLiteral("%1 s (%2)")
        .arg(double(total) / tick, 0, 'f', 2)
        .arg(parts.join(QStringLiteral(", ")));
}

// A plain X server on a free display for the client's window; the client inherits DISPLAY.
class XServer final
{
public:
    bool start(QString *error)
    {
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        if (!m_process.waitForReadyRead(10000)) {
            *error = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
            return false;
        }
        const QByteArray display = m_process.readLine().trimmed();
        qputenv("DISPLAY", ":" + display);
        qputenv("VELMORA_CLIENT_PLATFORM", "xcb");
        // No session bus: with a display one would be started on demand, and its keyring would wait
        // for someone to type a password for a new keychain.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        return true;
    }
    ~XServer()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

int measureConnectAndThroughput(TunnelBenchRig &rig, qint64 megabytes, int rounds)
{
    std::printf("idle: longest UI answer gap over 2 s: %lld ms\n",
                static_cast<long long>(worstAnswerGap(rig, 2000, [] { return false; })));

    // The first connect warms the servers (and loads the core library); the next ones are measured.
    for (int connect = 0; connect <= 3; ++connect) {
        const ConnectPhases phases = timedConnect(rig);
        if (!phases.firstByte)
            return fail(QStringLiteral("no page through the tunnel within 30 s"));
        std::printf(
            "%s: tap -> core started %s -> proxy set %s -> first byte %s; longest UI answer gap %lld ms\n",
            connect == 0 ? "warm-up connect" : qPrintable(QStringLiteral("connect %1").arg(connect)),
            qPrintable(phaseText(phases.coreStarted)), qPrintable(phaseText(phases.proxySet)),
            qPrintable(phaseText(phases.firstByte)), static_cast<long long>(phases.worstGap));
        if (connect < 3 && !disconnect(rig))
            return fail(QStringLiteral("the client did not disconnect"));
    }

    // The configuration the client runs, kept before a disconnect can remove it.
    const QString written = rig.lastLineAfter(QStringLiteral("配置已写入: "));
    const QString config = QFileInfo(written).absolutePath() + QStringLiteral("/bench-standalone.json");
    QFile::remove(config);
    if (written.isEmpty() || !QFile::copy(written, config))
        return fail(QStringLiteral("the client's configuration file was not found"));

    const qint64 bytes = megabytes * 1024 * 1024;
    const QUrl url = rig.tunnelPage(QStringLiteral("/bytes/%1").arg(bytes));
    QList<double> inProcess, standalone;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0 && !timedConnect(rig).firstByte)
            return fail(QStringLiteral("the client did not connect again"));
        const QMap<QString, qint64> ticksBefore = rig.threadTicks();
        const Download client = download(url, kHttpEntrance, 600000);
        std::printf("  client CPU during its download: %s\n",
                    qPrintable(cpuText(ticksBefore, rig.threadTicks())));
        if (!client.ok || client.bytes != bytes)
            return fail(QStringLiteral("the download through the client did not complete"));
        inProcess.append(client.megabytesPerSecond());
        if (!disconnect(rig))
            return fail(QStringLiteral("the client did not disconnect"));
        pause(500);
        StandaloneCore core(config);
        if (!core.waitUntilServing())
            return fail(QStringLiteral("the standalone core did not start: ") + core.output());
        const qint64 aloneBefore = core.ticks();
        const Download alone = download(url, kHttpEntrance, 600000);
        std::printf("  standalone core CPU during its download: %.2f s\n",
                    double(core.ticks() - aloneBefore) / double(sysconf(_SC_CLK_TCK)));
        if (!alone.ok || alone.bytes != bytes)
            return fail(QStringLiteral("the download through the standalone core did not complete"));
        standalone.append(alone.megabytesPerSecond());
        std::printf("round %d, %lld MB: client %.0f MB/s, standalone core %.0f MB/s\n", round + 1,
                    static_cast<long long>(megabytes), inProcess.constLast(), standalone.constLast());
    }
    QFile::remove(config);
    std::printf("median throughput: client %.0f MB/s, standalone core %.0f MB/s, ratio %.2f\n",
                median(inProcess), median(standalone), median(inProcess) / median(standalone));
    std::printf("core library: %.1f MB\n",
                double(QFileInfo(test::buildtree::realCoreLibrary()).size()) / 1048576.0);
    return 0;
}

int soak(TunnelBenchRig &rig, int cycles, qint64 megabytes)
{
    // After one cycle: the core library is loaded and the first-use caches are filled.
    if (!timedConnect(rig).firstByte || !disconnect(rig))
        return fail(QStringLiteral("the first cycle failed"));
    pause(2000);
    const qint64 startKb = rig.residentKb();
    const int startFiles = rig.openFiles();
    std::printf("after the first cycle: %lld kB resident, %d open files\n", static_cast<long long>(startKb),
                startFiles);
    const qint64 perCycle = megabytes * 1024 * 1024 / cycles;
    qint64 carried = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (!timedConnect(rig, Settle::Carrying).firstByte)
            return fail(QStringLiteral("cycle %1 did not connect").arg(cycle));
        const Download part =
            download(rig.tunnelPage(QStringLiteral("/bytes/%1").arg(perCycle)), kHttpEntrance, 600000);
        if (!part.ok || part.bytes != perCycle)
            return fail(QStringLiteral("cycle %1 did not carry its download").arg(cycle));
        carried += part.bytes;
        if (!disconnect(rig))
            return fail(QStringLiteral("cycle %1 did not disconnect").arg(cycle));
        if (cycle % 25 == 0)
            std::printf("cycle %d: %lld MB carried, %lld kB resident, %d open files\n", cycle,
                        static_cast<long long>(carried / 1048576), static_cast<long long>(rig.residentKb()),
                        rig.openFiles());
    }
    pause(5000);
    const qint64 endKb = rig.residentKb();
    const int endFiles = rig.openFiles();
    std::printf("after %d cycles and %lld MB: %lld kB resident (%+lld kB), %d open files (%+d)\n", cycles,
                static_cast<long long>(carried / 1048576), static_cast<long long>(endKb),
                static_cast<long long>(endKb - startKb), endFiles, endFiles - startFiles);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures appear as they are measured
    QCommandLineParser parser;
    const QCommandLineOption megabytesOption(QStringLiteral("megabytes"), QStringLiteral("Download size."),
                                             QStringLiteral("n"), QStringLiteral("256"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Throughput rounds."),
                                          QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption soakOption(QStringLiteral("soak"),
                                        QStringLiteral("Connect cycles of a soak run."), QStringLiteral("n"));
    const QCommandLineOption soakBytesOption(QStringLiteral("soak-megabytes"),
                                             QStringLiteral("Megabytes a soak run carries in all."),
                                             QStringLiteral("n"), QStringLiteral("1024"));
    const QCommandLineOption windowOption(QStringLiteral("window"),
                                          QStringLiteral("The client draws a real window on an X server."));
    parser.addOptions({megabytesOption, roundsOption, soakOption, soakBytesOption, windowOption});
    parser.addHelpOption();
    parser.process(app);

    XServer xServer;
    QString error;
    if (parser.isSet(windowOption) && !xServer.start(&error))
        return fail(error);
    TunnelBenchRig rig;
    if (!rig.start(&error))
        return fail(error);
    std::printf("client window: %s\n",
                qPrintable(qEnvironmentVariable("VELMORA_CLIENT_PLATFORM", QStringLiteral("offscreen"))));
    const int result = parser.isSet(soakOption)
                           ? soak(rig, std::max(1, parser.value(soakOption).toInt()),
                                  parser.value(soakBytesOption).toLongLong())
                           : measureConnectAndThroughput(rig, parser.value(megabytesOption).toLongLong(),
                                                         std::max(1, parser.value(roundsOption).toInt()));
    rig.ui().request({{QStringLiteral("cmd"), QStringLiteral("quit")}});
    rig.client().process().waitForFinished(15000);
    return result;
}
