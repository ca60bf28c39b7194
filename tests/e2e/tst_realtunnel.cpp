// The real client with the real core carries traffic: a VLESS + REALITY server on 127.0.0.1 is the
// first node of the development backend's subscription; after "点击连接" pages arrive through the
// client's HTTP and SOCKS entrances by way of the server, private addresses go direct, global mode
// still carries, a disconnect closes the entrances, and the figures on the main form follow a large
// download. A node with a wrong public key, a node whose server is down and a server that refuses the
// client's clock start but carry nothing, and the check after the connect names each cause.
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "fakedesktop.h"
#include "loopbacktunnel.h"
#include "loopbackwebserver.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <cmath>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const QString kGoodNode = QStringLiteral("本地 隧道");
const QString kWrongKeyNode = QStringLiteral("本地 错误密钥");
const QString kStoppedNode = QStringLiteral("本地 已停止");
const QString kStrictClockNode = QStringLiteral("本地 严格时钟");
// A valid key that belongs to no server of ours.
const QString kWrongKey = QStringLiteral("2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I");

const QNetworkProxy kHttpEntrance(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 10809);
const QNetworkProxy kSocksEntrance(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), 10808);

// One GET through `proxy`; the body, or empty on any failure within the limit.
QByteArray fetch(const QUrl &url, const QNetworkProxy &proxy, int timeoutMs = 5000)
{
    QNetworkAccessManager network;
    network.setProxy(proxy);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(timeoutMs + 1000)) {
        reply->abort();
        return {};
    }
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}

// Fetches again until the expected page arrives or the limit passes: the client restarts its core
// once after a connect, and a mode switch restarts it too.
bool fetchUntil(const QUrl &url, const QNetworkProxy &proxy, const QByteArray &expected,
                std::chrono::milliseconds limit = 20s)
{
    QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired()) {
        if (fetch(url, proxy) == expected)
            return true;
        QTest::qWait(200);
    }
    return false;
}

QUrl tunnelPage(quint16 port, const QString &path)
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(test::LoopbackTunnel::kWebHost).arg(port).arg(path));
}

QString carried(quint16 port)
{
    return QStringLiteral("accepted tcp:%1:%2").arg(test::LoopbackTunnel::kWebHost).arg(port);
}

// Bytes of a figure as the main form shows it ("本次 20 MB", "↓1.2 MB/s"); -1 when it is none.
qint64 bytesOf(const QString &figure)
{
    static const QRegularExpression shown(QStringLiteral("([0-9]+(?:\\.[0-9])?) (B|KB|MB|GB)(?:/s)?$"));
    const QRegularExpressionMatch match = shown.match(figure);
    if (!match.hasMatch())
        return -1;
    const qsizetype power =
        QStringList{QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")}
            .indexOf(match.captured(2));
    return qint64(match.captured(1).toDouble() * std::pow(1024.0, double(power)));
}

} // namespace

class TestRealTunnel : public QObject
{
    Q_OBJECT

    test::FakeDesktop m_desktop{true, false}; // the system proxy: a GNOME session's, kept in files
    test::LoopbackWebServer m_web{QUuid::createUuid().toByteArray(QUuid::Id128)};
    test::LoopbackTunnel m_tunnel{test::buildtree::xrayServerExecutable()};
    std::unique_ptr<test::DevBackendProcess> m_backend;

    // A client on a fresh home, signed in as a new guest and on the main form with the nodes loaded.
    bool startClient(QTemporaryDir &home, std::unique_ptr<test::ClientProcess> &client,
                     std::unique_ptr<test::AutomationClient> &ui,
                     test::ClientProcess::Output output = test::ClientProcess::Output::Forwarded,
                     const QString &firstNode = kGoodNode)
    {
        client = std::make_unique<test::ClientProcess>(test::buildtree::torvikExecutable(), home.path(),
                                                       QString(), output);
        ui = std::make_unique<test::AutomationClient>(client->socket());
        return ui->connectToServer(20s) && ui->waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s) &&
               ui->waitForText(firstNode, 15s);
    }

    static QString health(test::AutomationClient &ui)
    {
        return ui.property(QStringLiteral("connectionHealth"), QStringLiteral("text")).toString();
    }

    static bool quit(std::unique_ptr<test::ClientProcess> &client,
                     std::unique_ptr<test::AutomationClient> &ui)
    {
        return ui->request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool() &&
               client->process().waitForFinished(15000);
    }

    static QString seen(test::AutomationClient &ui)
    {
        return QString::fromUtf8(QJsonDocument(ui.texts()).toJson(QJsonDocument::Compact));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_web.port() != 0);
        QString error;
        QVERIFY2(m_tunnel.start(&error), qPrintable(error));
        m_backend = std::make_unique<test::DevBackendProcess>(
            test::buildtree::devBackendExecutable(),
            QStringList{QStringLiteral("--port"), QStringLiteral("18680"), QStringLiteral("--node"),
                        m_tunnel.link(kGoodNode), QStringLiteral("--node"),
                        m_tunnel.link(kWrongKeyNode, kWrongKey), QStringLiteral("--node"),
                        m_tunnel.link(kStoppedNode, {}, test::freeLoopbackPort())});
        QVERIFY2(m_backend->isRunning(), "the development backend did not start on its port");
        // Nothing answers on the entrances before a client connects.
        QVERIFY(!test::loopbackPortAccepts(10809, 500));
    }

    void carriesPagesThroughBothEntrancesInBothModes()
    {
        QTemporaryDir home;
        std::unique_ptr<test::ClientProcess> client;
        std::unique_ptr<test::AutomationClient> ui;
        QVERIFY(startClient(home, client, ui));

        QVERIFY(ui->click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY2(ui->waitForText(QStringLiteral("已加速"), 15s), qPrintable(seen(*ui)));

        // A host name only the server can resolve: the page arrives through the tunnel, from either
        // entrance, and the server's log names it.
        const quint16 web = m_web.port();
        QVERIFY2(fetchUntil(tunnelPage(web, QStringLiteral("/http")), kHttpEntrance,
                            m_web.page(QStringLiteral("/http"))),
                 qPrintable(m_tunnel.accessLog() + m_tunnel.diagnostics()));
        QVERIFY(fetchUntil(tunnelPage(web, QStringLiteral("/socks")), kSocksEntrance,
                           m_web.page(QStringLiteral("/socks"))));
        QTRY_VERIFY(m_tunnel.accessLog().count(carried(web)) >= 2);
        // The check after the connect went through the tunnel, and the figures follow its traffic.
        QTRY_VERIFY2_WITH_TIMEOUT(ui->property(QStringLiteral("connectionHealth"), QStringLiteral("text"))
                                      .toString()
                                      .startsWith(QStringLiteral("连接正常 · 延迟 ")),
                                  qPrintable(seen(*ui)), 15000);
        const auto total = [&ui] {
            return ui->property(QStringLiteral("sessionTraffic"), QStringLiteral("text")).toString();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(total().startsWith(QStringLiteral("本次 ")) &&
                                      total() != QStringLiteral("本次 0 B"),
                                  qPrintable(total()), 5000);

        // A private address goes direct: the page arrives, the server never sees it.
        const qsizetype before = m_tunnel.accessLog().count(carried(web));
        const QUrl privatePage(QStringLiteral("http://127.0.0.1:%1/private").arg(web));
        QVERIFY(fetchUntil(privatePage, kHttpEntrance, m_web.page(QStringLiteral("/private"))));
        QCOMPARE(m_web.hits(QStringLiteral("/private")), 1);
        QVERIFY2(!m_tunnel.accessLog().contains(QStringLiteral("127.0.0.1:%1").arg(web)),
                 qPrintable(m_tunnel.accessLog()));
        QCOMPARE(m_tunnel.accessLog().count(carried(web)), before);

        // Global mode still carries the page through the server.
        QVERIFY(ui->click(QStringLiteral("globalModeItem"))[QLatin1String("ok")].toBool());
        QVERIFY(ui->waitForText(QStringLiteral("已切换到全局模式"), 15s));
        QVERIFY(fetchUntil(tunnelPage(web, QStringLiteral("/global")), kHttpEntrance,
                           m_web.page(QStringLiteral("/global"))));
        QTRY_VERIFY(m_tunnel.accessLog().count(carried(web)) > before);
        // The system proxy was pointed at the entrance.
        QCOMPARE(m_desktop.gnome(QStringLiteral("org.gnome.system.proxy.http"), QStringLiteral("port")),
                 QStringLiteral("10809"));
        QCOMPARE(m_desktop.gnome(QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode")),
                 QStringLiteral("'manual'"));

        // Disconnect: the entrances close.
        QVERIFY(ui->click(QStringLiteral("connectButton"))[QLatin1String("ok")].toBool());
        QVERIFY(ui->waitForText(QStringLiteral("点击连接"), 15s));
        QTRY_VERIFY_WITH_TIMEOUT(!test::loopbackPortAccepts(10809, 500), 10000);
        QVERIFY(!test::loopbackPortAccepts(10808, 500));
        QVERIFY(fetch(tunnelPage(web, QStringLiteral("/after")), kHttpEntrance).isEmpty());

        QVERIFY(ui->request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client->process().waitForFinished(15000));
    }

    // Started through a pipe whose reader has gone (a launcher that closed): the core's log lines into
    // that output fail, and the client carries pages and ends as usual.
    void aClosedOutputDoesNotEndTheClient()
    {
        QTemporaryDir home;
        std::unique_ptr<test::ClientProcess> client;
        std::unique_ptr<test::AutomationClient> ui;
        QVERIFY(startClient(home, client, ui, test::ClientProcess::Output::ClosedPipe));

        QVERIFY(ui->click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY2(ui->waitForText(QStringLiteral("已加速"), 15s), qPrintable(client->log()));
        const quint16 web = m_web.port();
        QVERIFY2(fetchUntil(tunnelPage(web, QStringLiteral("/closed")), kHttpEntrance,
                            m_web.page(QStringLiteral("/closed"))),
                 qPrintable(client->log()));
        QCOMPARE(client->process().state(), QProcess::Running);

        QVERIFY(ui->request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client->process().waitForFinished(15000));
        QCOMPARE(client->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client->process().exitCode(), 0);
    }

    // The main form's figures follow a 20 MB download read at a few MB/s: a speed while it flows, and
    // the session's total grown by the download's size.
    void countsADownloadWhileItFlows()
    {
        QTemporaryDir home;
        std::unique_ptr<test::ClientProcess> client;
        std::unique_ptr<test::AutomationClient> ui;
        QVERIFY(startClient(home, client, ui));
        QVERIFY(ui->click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QTRY_VERIFY2_WITH_TIMEOUT(health(*ui).startsWith(QStringLiteral("连接正常")), qPrintable(seen(*ui)),
                                  20000);
        const auto figure = [&ui](const QString &name) {
            return ui->property(name, QStringLiteral("text")).toString();
        };
        // The check's own request is counted: wait until the total stands still.
        QString settled = figure(QStringLiteral("sessionTraffic"));
        for (QDeadlineTimer still(15s); !still.hasExpired();) {
            QTest::qWait(1500);
            const QString now = figure(QStringLiteral("sessionTraffic"));
            if (std::exchange(settled, now) == now)
                break;
        }
        const qint64 before = bytesOf(settled);
        QVERIFY2(before >= 0, qPrintable(settled));

        constexpr qint64 kSize = qint64{20} * 1024 * 1024;
        constexpr qint64 kChunk = qint64{256} * 1024;
        QNetworkAccessManager network;
        network.setProxy(kHttpEntrance);
        QNetworkReply *reply =
            network.get(QNetworkRequest(tunnelPage(m_web.port(), QStringLiteral("/bytes/%1").arg(kSize))));
        reply->setReadBufferSize(kChunk);
        qint64 received = 0;
        qint64 fastestSeen = 0;
        QStringList speeds;
        QDeadlineTimer deadline(60s);
        QElapsedTimer sampled;
        sampled.start();
        while ((!reply->isFinished() || reply->bytesAvailable() > 0) && !deadline.hasExpired()) {
            received += reply->read(kChunk).size();
            if (sampled.elapsed() >= 400) {
                speeds.append(figure(QStringLiteral("downloadSpeed")));
                fastestSeen = std::max(fastestSeen, bytesOf(speeds.constLast()));
                sampled.restart();
            }
            QTest::qWait(40);
        }
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(received, kSize);
        QVERIFY2(fastestSeen > 0, qPrintable(speeds.join(u' ')));

        // The total is the session's both ways; the download's requests add a few hundred bytes.
        const auto grownBy = [&] { return bytesOf(figure(QStringLiteral("sessionTraffic"))) - before; };
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(grownBy() - kSize) <= kSize / 20,
                                  qPrintable(figure(QStringLiteral("sessionTraffic"))), 10000);
        QVERIFY(quit(client, ui));
    }

    // The core starts with any well-formed key and towards any port, so the client shows "已加速"; no
    // page arrives and the server carries nothing, and the check after the connect says why under the
    // button.
    void aNodeThatCarriesNothingSaysWhy_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("cause");
        QTest::newRow("wrong public key") << kWrongKeyNode << QStringLiteral("节点认证失败，请刷新节点列表");
        QTest::newRow("server down") << kStoppedNode << QStringLiteral("节点无法连接");
    }
    void aNodeThatCarriesNothingSaysWhy()
    {
        QFETCH(QString, node);
        QFETCH(QString, cause);
        QTemporaryDir home;
        std::unique_ptr<test::ClientProcess> client;
        std::unique_ptr<test::AutomationClient> ui;
        QVERIFY(startClient(home, client, ui));

        QVERIFY(ui->click(QStringLiteral("nodeEntry"))[QLatin1String("ok")].toBool());
        QVERIFY(ui->waitForPage(QStringLiteral("NodeSelectionScreen")));
        QVERIFY(ui->waitForText(node));
        // Choosing a node connects to it.
        const QString logBefore = m_tunnel.accessLog();
        QElapsedTimer sinceTap;
        sinceTap.start();
        QVERIFY(ui->click(node)[QLatin1String("ok")].toBool());
        QVERIFY(ui->waitForPage(QStringLiteral("AccelerateHomeScreen")));
        QVERIFY(ui->waitForText(node));
        QVERIFY2(ui->waitForText(QStringLiteral("已加速"), 15s), qPrintable(seen(*ui)));

        QTRY_VERIFY2_WITH_TIMEOUT(health(*ui) == cause, qPrintable(seen(*ui)), 30000);
        qInfo("the cause showed %lld ms after the tap", qint64(sinceTap.elapsed()));

        // Meanwhile no page arrives, the server carries nothing, and the main form still says "已加速".
        QTRY_VERIFY_WITH_TIMEOUT(test::loopbackPortAccepts(10809, 500), 10000);
        const quint16 web = m_web.port();
        const QString path = QStringLiteral("/carries-nothing");
        for (int attempt = 0; attempt < 3; ++attempt)
            QVERIFY(fetch(tunnelPage(web, path), kHttpEntrance).isEmpty());
        QCOMPARE(m_web.hits(path), 0);
        QCOMPARE(m_tunnel.accessLog().count(carried(web)), logBefore.count(carried(web)));
        QVERIFY(ui->waitForText(QStringLiteral("已加速"), 1s));

        QVERIFY(quit(client, ui));
    }

    // A server that refuses clients whose clock is off (here: by more than a millisecond, which the
    // handshake's whole seconds always are), and a backend whose clock runs ten minutes ahead of this
    // machine's: the check blames the clock rather than the key.
    void aClockTheServerRefusesIsNamed()
    {
        test::LoopbackTunnel strict(test::buildtree::xrayServerExecutable(), 1ms);
        QString error;
        QVERIFY2(strict.start(&error), qPrintable(error));
        m_backend.reset();
        m_backend = std::make_unique<test::DevBackendProcess>(
            test::buildtree::devBackendExecutable(),
            QStringList{QStringLiteral("--port"), QStringLiteral("18680"), QStringLiteral("--clock-offset"),
                        QStringLiteral("600"), QStringLiteral("--node"), strict.link(kStrictClockNode)});
        QVERIFY2(m_backend->isRunning(), "the development backend did not start on its port");

        QTemporaryDir home;
        std::unique_ptr<test::ClientProcess> client;
        std::unique_ptr<test::AutomationClient> ui;
        QVERIFY(startClient(home, client, ui, test::ClientProcess::Output::Forwarded, kStrictClockNode));
        QVERIFY(ui->click(QStringLiteral("点击连接"))[QLatin1String("ok")].toBool());
        QVERIFY2(ui->waitForText(QStringLiteral("已加速"), 15s), qPrintable(seen(*ui)));
        QTRY_VERIFY2_WITH_TIMEOUT(health(*ui) == QStringLiteral("系统时间不准确，请校准时间后重试"),
                                  qPrintable(seen(*ui) + strict.diagnostics()), 30000);
        QVERIFY(quit(client, ui));
    }
};

QTEST_MAIN(TestRealTunnel)
#include "tst_realtunnel.moc"
