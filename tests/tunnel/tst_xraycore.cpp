// The real core library (built from xraycore/) through the client's own loader: the start request and
// answer forms the core host relies on, the client's configuration accepted as written, every refusal
// answered as "success": false with the core's own text instead of a crash, and, against a real
// server on loopback, the traffic counters, the log lines and the probe through the tunnel.
#include "buildtree.h"
#include "core/deploymentsettings.h"
#include "loopbacktunnel.h"
#include "loopbackwebserver.h"
#include "tunnel/vlessnode.h"
#include "tunnel/xrayconfig.h"
#include "tunnel/xraycorelibrary.h"
#include "tunnel/xraystartrequest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

const quint16 kHttpPort = 10809; // the configuration's HTTP entrance

QJsonObject answerOf(const QByteArray &answer)
{
    const QByteArray text = QByteArray::fromBase64(answer, QByteArray::AbortOnBase64DecodingErrors);
    return QJsonDocument::fromJson(text).object();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

const QString kNowhereLink =
    QStringLiteral(
        "vless://0b6e4a64-4b8e-4d7c-9a43-0d6c1d2b7a11@127.0.0.1:9?encryption=none&flow=xtls-rprx-vision"
        "&security=reality&sni=reality.example&fp=chrome&pbk=2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I"
        "&sid=6ba85179&type=tcp#") +
    QStringLiteral("本地");

QByteArray clientConfig(const QString &link = kNowhereLink)
{
    const std::optional<VlessNode> node = VlessNode::parse(link);
    return XrayConfig::build(*node, XrayConfig::Mode::Smart, {QStringLiteral("https://api.example.com")},
                             DeploymentSettings::builtIn());
}

// The "data" of a successful answer, parsed as the JSON object it holds.
QJsonObject dataOf(const QJsonObject &answer)
{
    return QJsonDocument::fromJson(answer[QLatin1String("data")].toString().toUtf8()).object();
}

// One GET through the core's HTTP entrance; the body, or empty on failure.
QByteArray fetchThroughEntrance(const QUrl &url)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), kHttpPort));
    QNetworkRequest request(url);
    request.setTransferTimeout(5000);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(6000);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}

// Fetches until a page arrives: a fresh server learns its target's handshake first and carries
// nothing for a few seconds.
QByteArray fetchOnceReady(const QUrl &url)
{
    QDeadlineTimer deadline(30000);
    QByteArray body;
    while (body.isEmpty() && !deadline.hasExpired())
        body = fetchThroughEntrance(url);
    return body;
}

} // namespace

class TestXrayCore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    XrayCoreLibrary m_core{test::buildtree::realCoreLibrary()};

    QString write(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(content);
        return file.fileName();
    }

    // The request as the core host sends it, with the build's geo files as the data folder.
    QByteArray request(const QString &configPath,
                       const QString &datDir = test::buildtree::realCoreGeoDirectory())
    {
        const QJsonObject object{{QStringLiteral("datDir"), datDir + QLatin1Char('/')},
                                 {QStringLiteral("configPath"), configPath},
                                 {QStringLiteral("maxMemory"), 0}};
        return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64();
    }

    // Starts the core on `link` the way the core host does; false with the core's error logged.
    bool startOn(const QString &link)
    {
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        for (const char *name : {"geoip.dat", "geosite.dat"})
            QFile::copy(test::buildtree::realCoreGeoDirectory() + QLatin1Char('/') + QLatin1String(name),
                        home + QLatin1Char('/') + QLatin1String(name));
        write(QStringLiteral("home/config.json"), clientConfig(link));
        const QJsonObject answer = answerOf(m_core.run(XrayStartRequest::encoded(home)));
        if (!answer[QLatin1String("success")].toBool())
            qWarning() << answer[QLatin1String("error")].toString();
        return answer[QLatin1String("success")].toBool();
    }

    QJsonObject probe(const QUrl &url, int timeoutMs = 5000)
    {
        const QJsonObject request{{QStringLiteral("url"), url.toString()},
                                  {QStringLiteral("timeoutMs"), timeoutMs}};
        return answerOf(m_core.probe(QJsonDocument(request).toJson(QJsonDocument::Compact).toBase64()));
    }

    QStringList logLines()
    {
        QStringList lines;
        const QJsonObject answer = answerOf(m_core.readLog());
        for (const QJsonValue &line : dataOf(answer)[QLatin1String("lines")].toArray())
            lines.append(line.toString());
        return lines;
    }

private slots:
    void cleanup()
    {
        m_core.stop();
        logLines(); // what a test left in the ring is not the next one's
    }

    void theClientsConfigurationStartsStopsAndRestarts()
    {
        // The core host's own request form, pointed at a working folder holding the geo files.
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        for (const char *name : {"geoip.dat", "geosite.dat"})
            QVERIFY(
                QFile::copy(test::buildtree::realCoreGeoDirectory() + QLatin1Char('/') + QLatin1String(name),
                            m_dir.filePath(QStringLiteral("home/")) + QLatin1String(name)));
        QFile config(m_dir.filePath(QStringLiteral("home/config.json")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(clientConfig());
        config.close();

        const QByteArray start = XrayStartRequest::encoded(m_dir.filePath(QStringLiteral("home")));
        QJsonObject answer = answerOf(m_core.run(start));
        QVERIFY2(answer[QLatin1String("success")].toBool(),
                 qPrintable(answer[QLatin1String("error")].toString()));
        QVERIFY(accepts(kHttpPort));

        // A second start replaces the running core on the same ports.
        answer = answerOf(m_core.run(start));
        QVERIFY2(answer[QLatin1String("success")].toBool(),
                 qPrintable(answer[QLatin1String("error")].toString()));
        QVERIFY(accepts(kHttpPort));

        QVERIFY(answerOf(m_core.stop())[QLatin1String("success")].toBool());
        QVERIFY(!accepts(kHttpPort));
        // Stopping again, with nothing running, succeeds.
        QVERIFY(answerOf(m_core.stop())[QLatin1String("success")].toBool());
    }

    void refusalsComeBackAsFailures_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("not Base64") << QByteArray("%%%not base64%%%") << QStringLiteral("Base64");
        QTest::newRow("not a JSON object") << QByteArray("[1,2]").toBase64() << QStringLiteral("JSON");
        QTest::newRow("no configuration path")
            << QByteArray(R"({"datDir":"/tmp/","maxMemory":0})").toBase64() << QStringLiteral("configPath");
        QTest::newRow("unreadable configuration")
            << request(m_dir.filePath(QStringLiteral("absent.json"))) << QStringLiteral("no such file");
        QTest::newRow("not JSON") << request(write(QStringLiteral("text.json"), "inbounds = []"))
                                  << QStringLiteral("invalid character");
        QTest::newRow("unknown protocol")
            << request(write(QStringLiteral("unknown.json"),
                             R"({"inbounds":[{"port":10808,"listen":"127.0.0.1","protocol":"nonsense"}]})"))
            << QStringLiteral("nonsense");
        QTest::newRow("bad REALITY key")
            << request(write(QStringLiteral("key.json"),
                             clientConfig().replace("2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I", "short")))
            << QStringLiteral("REALITY");
        QTest::newRow("geo files missing") << request(write(QStringLiteral("geo.json"), clientConfig()),
                                                      m_dir.filePath(QStringLiteral("empty")))
                                           << QStringLiteral("geo");
    }

    void refusalsComeBackAsFailures()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, errorPart);
        const QJsonObject answer = answerOf(m_core.run(request));
        QCOMPARE(answer[QLatin1String("success")].toBool(true), false);
        const QString error = answer[QLatin1String("error")].toString();
        QVERIFY2(error.contains(errorPart, Qt::CaseInsensitive), qPrintable(error));
        QVERIFY(!accepts(kHttpPort));
    }

    // The data folder reaches the core without the process environment (a setenv on the caller's
    // thread would race with other threads reading it), and each start reads its own request's folder.
    void eachStartReadsItsDataFolderWithoutTheEnvironment()
    {
        const QString config = write(QStringLiteral("folders.json"), clientConfig());
        const QString emptyFolder = m_dir.filePath(QStringLiteral("no-geo"));
        QVERIFY(QDir().mkpath(emptyFolder));
        // The core's error, empty for a start that succeeded.
        const auto errorOf = [this](const QByteArray &request) {
            const QJsonObject answer = answerOf(m_core.run(request));
            return answer[QLatin1String("success")].toBool(false) ? QString()
                                                                  : answer[QLatin1String("error")].toString();
        };
        QCOMPARE(errorOf(request(config)), QString());
        QVERIFY(errorOf(request(config, emptyFolder)).contains(QStringLiteral("geo")));
        QCOMPARE(errorOf(request(config)), QString());
        for (const char *name : {"XRAY_LOCATION_ASSET", "xray.location.asset"})
            QVERIFY2(!qEnvironmentVariableIsSet(name), name);
    }

    void aPortInUseIsRefused()
    {
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, kHttpPort));
        const QJsonObject answer =
            answerOf(m_core.run(request(write(QStringLiteral("busy.json"), clientConfig()))));
        QCOMPARE(answer[QLatin1String("success")].toBool(true), false);
        QVERIFY2(answer[QLatin1String("error")].toString().contains(QStringLiteral("address already in use")),
                 qPrintable(answer[QLatin1String("error")].toString()));
        occupant.close();
        // The socks entrance the failed start had opened is released again.
        QVERIFY(!accepts(10808));
    }

    void aFailedStartReplacesTheRunningCore()
    {
        QVERIFY(answerOf(m_core.run(
            request(write(QStringLiteral("good.json"), clientConfig()))))[QLatin1String("success")]
                    .toBool());
        QVERIFY(accepts(kHttpPort));
        QVERIFY(!answerOf(m_core.run(
            request(m_dir.filePath(QStringLiteral("absent.json")))))[QLatin1String("success")]
                     .toBool(true));
        QVERIFY(!accepts(kHttpPort));
    }

    void trafficLogAndProbeOfARealTunnel()
    {
        test::LoopbackWebServer web;
        test::LoopbackTunnel tunnel(test::buildtree::xrayServerExecutable());
        QString error;
        QVERIFY2(tunnel.start(&error), qPrintable(error));
        QVERIFY(startOn(tunnel.link(QStringLiteral("t"))));

        // Counters start at zero and count the tunnel's bytes, both ways.
        QJsonObject counters = dataOf(answerOf(m_core.queryTraffic()));
        QCOMPARE(counters[QLatin1String("downlink")].toInteger(-1), 0);
        QCOMPARE(counters[QLatin1String("uplink")].toInteger(-1), 0);
        const QUrl bytes(
            QStringLiteral("http://%1:%2/bytes/300000").arg(test::LoopbackTunnel::kWebHost).arg(web.port()));
        const QByteArray fetched = fetchOnceReady(bytes);
        QVERIFY2(fetched.size() == 300000, qPrintable(tunnel.diagnostics()));
        counters = dataOf(answerOf(m_core.queryTraffic()));
        QVERIFY2(counters[QLatin1String("downlink")].toInteger() >= 300000,
                 qPrintable(QJsonDocument(counters).toJson()));
        QVERIFY(counters[QLatin1String("uplink")].toInteger() > 0);

        // The probe takes the tunnel's outbound even to a private address, which the routing would
        // send direct: the server carries it.
        const QJsonObject answer =
            probe(QUrl(QStringLiteral("http://127.0.0.1:%1/generate_204").arg(web.port())));
        QVERIFY2(answer[QLatin1String("success")].toBool(),
                 qPrintable(answer[QLatin1String("error")].toString()));
        QCOMPARE(dataOf(answer)[QLatin1String("status")].toInt(), 200);
        QVERIFY(dataOf(answer)[QLatin1String("elapsedMs")].toInteger(-1) >= 0);
        QVERIFY2(tunnel.accessLog().contains(QStringLiteral("accepted tcp:127.0.0.1:%1").arg(web.port())),
                 qPrintable(tunnel.accessLog()));
        QCOMPARE(web.hits(QStringLiteral("/generate_204")), 1);

        // The core's log lines come from the ring, once each.
        const QStringList lines = logLines();
        QVERIFY2(!lines.isEmpty(), "the core logged nothing");
        QVERIFY(logLines().isEmpty());
    }

    void aProbeThatCannotPassFailsAndTheLogSaysWhy()
    {
        test::LoopbackWebServer web;
        test::LoopbackTunnel tunnel(test::buildtree::xrayServerExecutable());
        QString error;
        QVERIFY2(tunnel.start(&error), qPrintable(error));
        QVERIFY(startOn(tunnel.link(QStringLiteral("t"))));
        QVERIFY(!fetchOnceReady(QUrl(QStringLiteral("http://127.0.0.1:%1/ready").arg(web.port()))).isEmpty());
        logLines();
        // A well-formed key of no server of ours: the server answers as its camouflage target.
        QVERIFY(startOn(
            tunnel.link(QStringLiteral("t"), QStringLiteral("2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I"))));
        const QJsonObject answer =
            probe(QUrl(QStringLiteral("http://127.0.0.1:%1/generate_204").arg(web.port())), 3000);
        QCOMPARE(answer[QLatin1String("success")].toBool(true), false);
        QCOMPARE(web.hits(QStringLiteral("/generate_204")), 0);
        // The handshake's failure reaches the log once the outbound gives up: the target's certificate,
        // which the client cannot verify, instead of the server's own.
        QString lines;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (lines += logLines().join(QLatin1Char('\n'))).contains(QStringLiteral("x509:")),
            qPrintable(lines), 10000);
    }

    void withNothingRunningTheQueriesAreRefused()
    {
        QCOMPARE(answerOf(m_core.queryTraffic())[QLatin1String("success")].toBool(true), false);
        QCOMPARE(probe(QUrl(QStringLiteral("http://127.0.0.1:9/")))[QLatin1String("success")].toBool(true),
                 false);
        QVERIFY(answerOf(m_core.readLog())[QLatin1String("success")].toBool());
    }
};

QTEST_GUILESS_MAIN(TestXrayCore)
#include "tst_xraycore.moc"
