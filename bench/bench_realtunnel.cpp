// The real tunnel's speed, measured end to end on loopback: the built client (torvik) with the real
// core, a VLESS + REALITY server and a web server on 127.0.0.1.
//   - connect: from the "点击连接" tap to the first page fetched through the client's HTTP entrance
//   - throughput: a 256 MB download through the HTTP entrance and the same download direct, and
//     their ratio
// Prints one line per figure. Run after scripts/build.sh with benchmarks on:
//   build/bench/bench_realtunnel [megabytes]
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "faketools.h"
#include "loopbacktunnel.h"
#include "loopbackwebserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cstdio>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const QNetworkProxy kHttpEntrance(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 10809);

struct Download
{
    qint64 bytes = 0;
    qint64 milliseconds = 0;
    bool ok = false;
};

// Streams a GET to its end, keeping nothing.
Download download(const QUrl &url, const QNetworkProxy &proxy, int timeoutMs)
{
    QNetworkAccessManager network;
    network.setProxy(proxy);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = network.get(request);
    Download result;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { result.bytes += reply->readAll().size(); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    result.bytes += reply->readAll().size();
    result.milliseconds = clock.elapsed();
    result.ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return result;
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_realtunnel: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 256;

    test::FakeTools tools; // the system proxy stays untouched
    test::LoopbackWebServer web("bench");
    test::LoopbackTunnel tunnel(test::buildtree::xrayServerExecutable());
    QString error;
    if (!tunnel.start(&error))
        return fail(qPrintable(error));
    test::DevBackendProcess backend(test::buildtree::devBackendExecutable(),
                                    {QStringLiteral("--port"), QStringLiteral("18680"),
                                     QStringLiteral("--node"), tunnel.link(QStringLiteral("本地"))});
    if (!backend.isRunning())
        return fail("the development backend did not start on port 18680");
    QTemporaryDir home;
    test::ClientProcess client(test::buildtree::torvikExecutable(), home.path());
    test::AutomationClient ui(client.socket());
    if (!ui.connectToServer(20s) || !ui.waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s) ||
        !ui.waitForText(QStringLiteral("本地"), 15s))
        return fail("the client did not reach its main form with the node");

    const QUrl page(QStringLiteral("http://%1:%2/first").arg(test::LoopbackTunnel::kWebHost).arg(web.port()));
    QElapsedTimer clock;
    clock.start();
    ui.click(QStringLiteral("点击连接"));
    bool arrived = false;
    while (!arrived && clock.elapsed() < 30000) {
        const Download first = download(page, kHttpEntrance, 2000);
        arrived = first.ok && first.bytes > 0;
    }
    if (!arrived)
        return fail("no page through the tunnel within 30 s");
    std::printf("connect tap to first page through the tunnel: %lld ms\n",
                static_cast<long long>(clock.elapsed()));

    const qint64 bytes = megabytes * 1024 * 1024;
    const QString path = QStringLiteral("/bytes/%1").arg(bytes);
    const Download direct = download(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(web.port()).arg(path)),
                                     QNetworkProxy::NoProxy, 600000);
    const Download tunnelled = download(
        QUrl(QStringLiteral("http://%1:%2%3").arg(test::LoopbackTunnel::kWebHost).arg(web.port()).arg(path)),
        kHttpEntrance, 600000);
    if (!direct.ok || !tunnelled.ok || direct.bytes != bytes || tunnelled.bytes != bytes)
        return fail("a download did not complete");
    auto rate = [](const Download &d) { return d.bytes / 1048576.0 / (d.milliseconds / 1000.0); };
    std::printf("%lld MB direct: %lld ms (%.0f MB/s)\n", static_cast<long long>(megabytes),
                static_cast<long long>(direct.milliseconds), rate(direct));
    std::printf("%lld MB through the HTTP entrance: %lld ms (%.0f MB/s)\n", static_cast<long long>(megabytes),
                static_cast<long long>(tunnelled.milliseconds), rate(tunnelled));
    std::printf("tunnel / direct throughput: %.2f\n", rate(tunnelled) / rate(direct));
    std::printf("core library: %.1f MB\n", QFileInfo(test::buildtree::realCoreLibrary()).size() / 1048576.0);

    ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}});
    client.process().waitForFinished(15000);
    return 0;
}
