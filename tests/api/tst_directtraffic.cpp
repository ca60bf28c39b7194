// The client's own traffic goes direct. While connected the system proxy points at the client's own
// core, and Qt follows the system proxy by default: here every query of the process is handed a proxy
// on 127.0.0.1 that records each connection and answers 502, as the core's entrance would stand in the
// way. Backend requests, host-list fetches and subscription fetches must still reach their server
// directly and never the proxy. Qt never proxies a loopback name or address, so the servers are
// addressed as 0.0.0.0, which the system connects to this machine as well.
#include "api/apiclient.h"
#include "api/apidomainpool.h"
#include "core/deploymentsettings.h"
#include "core/preferences.h"
#include "offlinesettings.h"
#include "testbackend.h"
#include "tunnel/corehost.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// A proxy that refuses to carry anything and counts who came.
class RecordingProxy final : public QTcpServer
{
public:
    RecordingProxy()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++connections;
                socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    int connections = 0;
};

// What the system's proxy settings would say while connected: this proxy for every destination.
class EverythingThroughProxy final : public QNetworkProxyFactory
{
public:
    explicit EverythingThroughProxy(quint16 port)
        : m_port(port)
    {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &) override
    {
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_port)};
    }

private:
    quint16 m_port;
};

// Whether the request succeeds; a failure raised by the transport counts as none.
QCoro::Task<bool> succeeds(ApiClient &client, QString path)
{
    try {
        const ApiResponse<QJsonObject> response = co_await client.post<QJsonObject>(path, objectPayload);
        co_return response.success;
    } catch (const std::exception &) {
        co_return false;
    }
}

} // namespace

class TestDirectTraffic : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingProxy> m_proxy;
    std::unique_ptr<test::TestBackend> m_backend;
    QTemporaryDir m_dir;

    // The backend's base URL under an address Qt does not take for loopback.
    QString backendUrl() const { return QStringLiteral("http://0.0.0.0:%1").arg(m_backend->port()); }

    int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const test::RecordedRequest &request : m_backend->requests())
            count += request.path == path;
        return count;
    }

private slots:
    void init()
    {
        m_proxy = std::make_unique<RecordingProxy>();
        m_backend = std::make_unique<test::TestBackend>();
        QNetworkProxyFactory::setApplicationProxyFactory(new EverythingThroughProxy(m_proxy->serverPort()));
    }
    void cleanup()
    {
        QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
        m_backend.reset();
        m_proxy.reset();
    }

    // Shows that the proxy does stand in the way of a manager that follows the system's settings.
    void aManagerThatFollowsTheProxyReachesOnlyTheProxy()
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(backendUrl() + "/x"))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(m_proxy->connections, 1);
        QVERIFY(m_backend->requests().isEmpty());
    }

    void backendRequestsGoDirect()
    {
        m_backend->setReply(QStringLiteral("/server/app/getUserInfo"),
                            test::ScriptedReply::json(QJsonObject{{"code", 200}, {"data", QJsonObject{}}}));
        Preferences prefs(m_dir.filePath(QStringLiteral("preferences.json")));
        ApiDomainPool pool(prefs, backendUrl());
        ApiClient client(pool);
        QVERIFY(QCoro::waitFor(succeeds(client, QStringLiteral("/getUserInfo"))));
        QCOMPARE(requestsTo(QStringLiteral("/server/app/getUserInfo")), 1);
        QCOMPARE(m_proxy->connections, 0);
    }

    void hostListFetchesGoDirect()
    {
        m_backend->setReply(QStringLiteral("/r2/qrv_host.txt"), test::ScriptedReply::raw(200, "not a list"));
        DeploymentSettings settings = test::offlineSettings();
        settings.hostListUrls = {backendUrl() + QStringLiteral("/r2/qrv_host.txt")};
        Preferences prefs(m_dir.filePath(QStringLiteral("preferences.json")));
        ApiDomainPool pool(prefs, settings);
        QCoro::waitFor(pool.fetchAndSyncDomains());
        QCOMPARE(requestsTo(QStringLiteral("/r2/qrv_host.txt")), 1);
        QCOMPARE(m_proxy->connections, 0);
    }

    void subscriptionFetchesGoDirect()
    {
        const QByteArray document =
            QByteArray("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.5:443?sni=a.example#HK\n")
                .toBase64();
        m_backend->setReply(QStringLiteral("/sub/token"), test::ScriptedReply::raw(200, document));
        const DeploymentSettings settings = test::offlineSettings();
        CoreHost host(settings, m_dir.path());
        QVERIFY(QCoro::waitFor(host.initialize(std::nullopt, backendUrl() + QStringLiteral("/sub/token"))));
        QCOMPARE(requestsTo(QStringLiteral("/sub/token")), 1);
        QCOMPARE(host.links().names(), QStringList{QStringLiteral("HK")});
        QCOMPARE(m_proxy->connections, 0);
    }
};

QTEST_GUILESS_MAIN(TestDirectTraffic)
#include "tst_directtraffic.moc"
