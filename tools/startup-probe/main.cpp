// Measures the client's start: milliseconds from process start to the first frame drawn, and the peak
// resident memory once idle. Builds the same window and root as torvik, with a throw-away profile.

#include "hostwindow.h"
#include "root/approot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from /proc (so the dynamic loading of Qt counts too).
double millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowSeconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    return (nowSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

QByteArray statusValue(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(static_cast<qsizetype>(qstrlen(name))).trimmed();
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QTemporaryDir folder;
    velmora::AppRootConfig config;
    config.preferencesPath = folder.filePath(QStringLiteral("preferences.json"));
    velmora::AppRoot root(std::move(config));
    velmora::HostWindow window;

    double firstFrame = -1;
    QObject::connect(window.view(), &QQuickWindow::frameSwapped, &application, [&] {
        if (firstFrame < 0)
            firstFrame = millisecondsSinceProcessStart();
    });
    if (!window.start(root))
        return 1;
    QTimer::singleShot(3000, &application, [&] {
        std::printf("first frame: %.0f ms after process start\n", firstFrame);
        std::printf("idle resident memory: %s (peak %s)\n", statusValue("VmRSS:").constData(),
                    statusValue("VmHWM:").constData());
        QGuiApplication::quit();
    });
    return QGuiApplication::exec();
}
