// The real core library (built from xraycore/) through the client's own loader: the start request and
// answer forms the core host relies on, the client's configuration accepted as written, and every
// refusal answered as "success": false with the core's own text instead of a crash.
#include "buildtree.h"
#include "core/deploymentsettings.h"
#include "tunnel/vlessnode.h"
#include "tunnel/xrayconfig.h"
#include "tunnel/xraycorelibrary.h"
#include "tunnel/xraystartrequest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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

QByteArray clientConfig()
{
    const std::optional<VlessNode> node = VlessNode::parse(
        u"vless://0b6e4a64-4b8e-4d7c-9a43-0d6c1d2b7a11@127.0.0.1:9?encryption=none&flow=xtls-rprx-vision"
        u"&security=reality&sni=reality.example&fp=chrome&pbk=2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I"
        u"&sid=6ba85179&type=tcp#本地");
    return XrayConfig::build(*node, XrayConfig::Mode::Smart, {QStringLiteral("https://api.example.com")},
                             DeploymentSettings::builtIn());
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

private slots:
    void cleanup() { m_core.stop(); }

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
};

QTEST_GUILESS_MAIN(TestXrayCore)
#include "tst_xraycore.moc"
