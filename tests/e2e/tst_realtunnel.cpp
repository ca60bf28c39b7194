// The real client with the real core carries traffic: a VLESS + REALITY server on 127.0.0.1 is the
// first node of the development backend's subscription; after "点击连接" pages arrive through the
// client's HTTP and SOCKS entrances by way of the server, private addresses go direct, global mode
// still carries, and a disconnect closes the entrances. A node with a wrong public key starts but
// carries nothing.
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "fakedesktop.h"
#include "loopbacktunnel.h"
#include "loopbackwebserver.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const QString kGoodNode = QStringLiteral("本地 隧道");
const QString kWrongKeyNode = QStringLiteral("本地 错误密钥");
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
                     test::ClientProcess::Output output = test::ClientProcess::Output::Forwarded)
    {
        client = std::make_unique<test::ClientProcess>(test::buildtree::torvikExecutable(), home.path(),
                                                       QString(), output);
        ui = std::make_unique<test::AutomationClient>(client->socket());
        return ui->connectToServer(20s) && ui->waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s) &&
               ui->waitForText(kGoodNode, 15s);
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
                        m_tunnel.link(kWrongKeyNode, kWrongKey)});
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

    // The core starts with any well-formed key, so the client shows "已加速"; the REALITY handshake
    // then fails, no page arrives and the server carries nothing, and the check after the connect says
    // why under the button and on the message bar.
    void aWrongPublicKeyConnectsButCarriesNothing()
    {
        QTemporaryDir home;
        std::unique_ptr<test::ClientProcess> client;
        std::unique_ptr<test::AutomationClient> ui;
        QVERIFY(startClient(home, client, ui));

        QVERIFY(ui->click(QStringLiteral("nodeEntry"))[QLatin1String("ok")].toBool());
        QVERIFY(ui->waitForPage(QStringLiteral("NodeSelectionScreen")));
        QVERIFY(ui->waitForText(kWrongKeyNode));
        // Choosing a node connects to it.
        const QString logBefore = m_tunnel.accessLog();
        QVERIFY(ui->click(kWrongKeyNode)[QLatin1String("ok")].toBool());
        QVERIFY(ui->waitForPage(QStringLiteral("AccelerateHomeScreen")));
        QVERIFY(ui->waitForText(kWrongKeyNode));
        QVERIFY2(ui->waitForText(QStringLiteral("已加速"), 15s), qPrintable(seen(*ui)));
        QTRY_VERIFY_WITH_TIMEOUT(test::loopbackPortAccepts(10809, 500), 10000);

        const quint16 web = m_web.port();
        for (int attempt = 0; attempt < 3; ++attempt)
            QVERIFY(fetch(tunnelPage(web, QStringLiteral("/wrong-key")), kHttpEntrance).isEmpty());
        QCOMPARE(m_web.hits(QStringLiteral("/wrong-key")), 0);
        QCOMPARE(m_tunnel.accessLog().count(carried(web)), logBefore.count(carried(web)));
        // What the user sees meanwhile: the main form still says "已加速", and the cause beside it.
        QVERIFY(ui->waitForText(QStringLiteral("已加速"), 1s));
        const QString rejected = QStringLiteral("节点认证失败，请刷新节点列表");
        QTRY_VERIFY2_WITH_TIMEOUT(
            ui->property(QStringLiteral("connectionHealth"), QStringLiteral("text")).toString() == rejected,
            qPrintable(seen(*ui)), 30000);

        QVERIFY(ui->request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(client->process().waitForFinished(15000));
    }
};

QTEST_MAIN(TestRealTunnel)
#include "tst_realtunnel.moc"
