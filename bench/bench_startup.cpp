// The client's start-up against a bare Qt Quick program (bench_bareqml: a window of the client's size
// with a few controls), both offscreen and started the same way, several times each:
//   - first frame: the process time of the first frame the scene graph rendered (Qt's own render-loop
//     log, stamped with the time since the process started)
//   - idle memory: resident and proportional set size three seconds after the first frame (the client
//     signed in as a new guest, on its main form with the nodes loaded)
// Prints one line per run and the medians with their ratio:
//   build/bin/bench_startup [runs]
#include "tunnelbenchrig.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace velmora;
using namespace velmora::bench;

namespace {

struct Startup
{
    double firstFrameMs = -1;
    qint64 residentKb = -1;
    qint64 proportionalKb = -1;
};

void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The process time of the first "Frame rendered" line of a log written with the pattern below.
double firstFrameMs(const QString &log)
{
    static const QRegularExpression frame(QStringLiteral("\\[ *([0-9.]+)\\] Frame rendered"));
    const QRegularExpressionMatch match = frame.match(log);
    return match.hasMatch() ? match.captured(1).toDouble() * 1000 : -1;
}

qint64 statusKb(qint64 pid, const QByteArray &file, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/").arg(pid) + QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void measureMemory(qint64 pid, Startup *startup)
{
    startup->residentKb = statusKb(pid, "status", "VmRSS:");
    startup->proportionalKb = statusKb(pid, "smaps_rollup", "Pss:");
}

Startup bare()
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bareqml"));
    Startup startup;
    for (int i = 0; i < 100 && startup.firstFrameMs < 0; ++i) {
        pause(50);
        startup.firstFrameMs = firstFrameMs(QString::fromUtf8(program.peek(1 << 20)));
    }
    pause(3000);
    measureMemory(program.processId(), &startup);
    program.kill();
    program.waitForFinished();
    return startup;
}

Startup client(QString *error)
{
    TunnelBenchRig rig;
    Startup startup;
    if (!rig.start(error))
        return startup;
    startup.firstFrameMs = firstFrameMs(rig.client().log());
    pause(3000);
    measureMemory(rig.client().process().processId(), &startup);
    rig.ui().request({{QStringLiteral("cmd"), QStringLiteral("quit")}});
    rig.client().process().waitForFinished(15000);
    return startup;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    // Both programs inherit these: offscreen, and the render loop's log with process times.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_CLIENT_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true");
    qputenv("QT_MESSAGE_PATTERN", "[%{time process}] %{message}");

    QList<double> frames[2], resident[2], proportional[2];
    for (int run = 1; run <= runs; ++run) {
        QString error;
        const Startup measured[2] = {bare(), client(&error)};
        if (!error.isEmpty()) {
            std::fprintf(stderr, "bench_startup: %s\n", qPrintable(error));
            return 1;
        }
        for (int which = 0; which < 2; ++which) {
            frames[which].append(measured[which].firstFrameMs);
            resident[which].append(double(measured[which].residentKb) / 1024);
            proportional[which].append(double(measured[which].proportionalKb) / 1024);
        }
        std::printf("run %d: first frame %.0f ms (bare %.0f ms); idle %.1f MB resident, %.1f MB proportional "
                    "(bare %.1f, %.1f)\n",
                    run, frames[1].last(), frames[0].last(), resident[1].last(), proportional[1].last(),
                    resident[0].last(), proportional[0].last());
    }
    std::printf("median first frame: client %.0f ms, bare %.0f ms, ratio %.2f\n", median(frames[1]),
                median(frames[0]), median(frames[1]) / median(frames[0]));
    std::printf("median idle resident: client %.1f MB, bare %.1f MB, ratio %.2f\n", median(resident[1]),
                median(resident[0]), median(resident[1]) / median(resident[0]));
    std::printf("median idle proportional: client %.1f MB, bare %.1f MB, ratio %.2f\n",
                median(proportional[1]), median(proportional[0]),
                median(proportional[1]) / median(proportional[0]));
    return 0;
}
