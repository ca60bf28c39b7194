// The core library's share of the client's memory: one process loads a core library the way the
// client does, starts it with the client's configuration for a VLESS + REALITY server on 127.0.0.1
// (the core's own executable, as in tst_realtunnel) and carries a download through its HTTP entrance,
// printing its resident memory before the library is loaded and after each step. Only one Go library
// can live in a process, so compare two libraries with two runs.
//   build/bin/bench_corememory [--library <libXray file>] [--megabytes 64]
// The core listens on the configuration's fixed ports 10808 and 10809: nothing else may hold them.
#include "buildtree.h"
#include "core/deploymentsettings.h"
#include "loopbacktunnel.h"
#include "loopbackwebserver.h"
#include "tunnel/vlessnode.h"
#include "tunnel/xrayconfig.h"
#include "tunnel/xraycorelibrary.h"
#include "tunnel/xraystartrequest.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cstdio>

using namespace velmora;

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "bench_corememory: %s\n", qPrintable(what));
    return 1;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The bytes a GET through the core's HTTP entrance received; 0 on failure.
qint64 fetchThroughEntrance(const QUrl &url)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 10809));
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = network.get(request);
    qint64 received = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { received += reply->readAll().size(); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    received += reply->readAll().size();
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok ? received : 0;
}

bool succeeded(const QByteArray &answer, QString *error)
{
    const QByteArray text = QByteArray::fromBase64(answer);
    if (text.contains("\"success\":true"))
        return true;
    *error = QString::fromUtf8(text);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption libraryOption(QStringLiteral("library"),
                                           QStringLiteral("The core library to load."),
                                           QStringLiteral("file"), test::buildtree::realCoreLibrary());
    const QCommandLineOption megabytesOption(QStringLiteral("megabytes"),
                                             QStringLiteral("The download carried through the tunnel."),
                                             QStringLiteral("MB"), QStringLiteral("64"));
    parser.addOptions({libraryOption, megabytesOption});
    parser.process(app);
    const QString libraryPath = QFileInfo(parser.value(libraryOption)).absoluteFilePath();
    const qint64 bytes = parser.value(megabytesOption).toLongLong() * 1024 * 1024;

    test::LoopbackWebServer web;
    test::LoopbackTunnel tunnel(test::buildtree::xrayServerExecutable());
    QString error;
    if (!tunnel.start(&error))
        return fail(error);
    if (test::loopbackPortAccepts(10808) || test::loopbackPortAccepts(10809))
        return fail(QStringLiteral("port 10808 or 10809 is in use"));

    // The client's working folder: the geo files and the configuration for the loopback server.
    QTemporaryDir home;
    for (const char *name : {"geoip.dat", "geosite.dat"}) {
        if (!QFile::copy(test::buildtree::realCoreGeoDirectory() + QLatin1Char('/') + QLatin1String(name),
                         home.filePath(QLatin1String(name))))
            return fail(QStringLiteral("no geo data in ") + test::buildtree::realCoreGeoDirectory());
    }
    QFile config(home.filePath(QStringLiteral("config.json")));
    if (!config.open(QIODevice::WriteOnly))
        return fail(config.fileName());
    config.write(XrayConfig::build(*VlessNode::parse(tunnel.link(QStringLiteral("bench"))),
                                   XrayConfig::Mode::Smart, {QStringLiteral("https://api.example.com")},
                                   DeploymentSettings::builtIn()));
    config.close();

    std::printf("library %s, %.1f MB\n", qPrintable(libraryPath),
                double(QFileInfo(libraryPath).size()) / 1048576.0);
    const double before = residentMegabytes();
    std::printf("resident before loading the library     %7.1f MB\n", before);
    const auto report = [before](const char *step) {
        const double now = residentMegabytes();
        std::printf("%-40s %7.1f MB  (+%.1f MB)\n", step, now, now - before);
    };

    XrayCoreLibrary core(libraryPath);
    try {
        core.stop(); // loads the library and starts its runtime; nothing runs yet
        report("loaded");
        if (!succeeded(core.run(XrayStartRequest::encoded(home.path())), &error))
            return fail(QStringLiteral("the core did not start: ") + error);
        report("started (connected, idle)");

        // A fresh server learns its target's handshake first and carries nothing for a few seconds.
        const QString url =
            QStringLiteral("http://%1:%2/bytes/").arg(test::LoopbackTunnel::kWebHost).arg(web.port());
        QDeadlineTimer ready(30000);
        while (fetchThroughEntrance(QUrl(url + QStringLiteral("1000"))) != 1000) {
            if (ready.hasExpired())
                return fail(QStringLiteral("no page through the tunnel: ") + tunnel.diagnostics());
        }
        report("first page through the tunnel");
        if (fetchThroughEntrance(QUrl(url + QString::number(bytes))) != bytes)
            return fail(QStringLiteral("the download through the tunnel failed"));
        report(qPrintable(QStringLiteral("after %1 MB through the tunnel").arg(bytes / 1048576)));
        if (!succeeded(core.stop(), &error))
            return fail(QStringLiteral("the core did not stop: ") + error);
        report("stopped");
    } catch (const std::exception &exception) {
        return fail(QString::fromUtf8(exception.what()));
    }
    return 0;
}
