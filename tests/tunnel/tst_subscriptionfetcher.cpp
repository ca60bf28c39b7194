// SubscriptionFetcher against a real HTTP server on 127.0.0.1: Base64 and plain bodies in their
// charsets, refused statuses and schemes, a connection refused and a server that never answers; the
// personal URL never reaches the log.
#include "logcapture.h"
#include "tunnel/subscriptionfetcher.h"

#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <vector>

using velmora::LinkTable;
using velmora::SubscriptionFetcher;
using velmora::test::LogCapture;

namespace {

using namespace std::chrono_literals;

// The personal part of every subscription URL; it must never appear in a log line.
const QString kToken = QStringLiteral("tok-SECRET-7f3a9c");

// The name goes in unescaped, so its non-ASCII characters travel in the body's own charset and a
// body decoded wrongly shows up as wrong names.
QString link(const QString &name)
{
    return QStringLiteral(
               "vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.11:443?security=reality&sni=a.example"
               "&pbk=Zk3L&sid=ab12#") +
           name;
}

const QStringList kNames = {QStringLiteral("香港 01"), QStringLiteral("日本 东京 01")};
// Built from kNames, so it has to stay below it: these constants are initialised in the order they
// are written.
const QString kDocument = link(kNames[0]) + QStringLiteral("\r\n") + link(kNames[1]) + QStringLiteral("\r\n");

QHttpServerResponse reply(const QByteArray &contentType, const QByteArray &body)
{
    return QHttpServerResponse(contentType, body);
}

} // namespace

// Most tests let SubscriptionFetcher fetch from a local server; server and client share one thread
// and take turns while the event loop runs inside the wait. An outcome is checked by the returned
// optional and the log lines and, where it matters, by the count of requests the handlers saw.
class SubscriptionFetcherTest final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row, so each starts with its own server
    // and a count of zero.
    void init()
    {
        m_server = std::make_unique<QHttpServer>();
        m_requests = 0;
        // Wraps a handler so that it counts the request first. make is a plain function pointer,
        // so the handlers passed here can capture nothing; the stall route needs this and the
        // responder and is registered separately.
        auto route = [this](const QString &path, QHttpServerResponse (*make)()) {
            m_server->route(QStringLiteral("/sub/%1/").arg(kToken) + path, [this, make] {
                ++m_requests;
                return make();
            });
        };
        route(QStringLiteral("base64"),
              [] { return reply("text/plain; charset=utf-8", kDocument.toUtf8().toBase64()); });
        route(QStringLiteral("utf16"), [] {
            return reply("text/plain; charset=utf-16le",
                         QByteArray(reinterpret_cast<const char *>(kDocument.utf16()), kDocument.size() * 2));
        });
        route(QStringLiteral("nocharset"), [] { return reply("text/plain", kDocument.toUtf8()); });
        route(QStringLiteral("badutf8"),
              [] { return reply("text/plain; charset=utf-8", "vless://\xff\xfe"); });
        route(QStringLiteral("forbidden"),
              [] { return QHttpServerResponse(QHttpServerResponse::StatusCode::Forbidden); });
        // Keeps the connection open and never answers.
        m_server->route(QStringLiteral("/sub/%1/stall").arg(kToken),
                        [this](QHttpServerResponder &&responder) {
                            ++m_requests;
                            // Kept beyond the handler's return, so the request stays open and
                            // unanswered until cleanup().
                            m_stalled.push_back(std::move(responder));
                        });
        // Port 0 lets the system choose a free port; listen() returns the one it got, or 0 on
        // failure.
        m_port = m_server->listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    void cleanup()
    {
        // The responders belong to connections of the server, so they go before it.
        m_stalled.clear();
        m_server.reset();
    }

    void decodesBodyInItsCharset_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Base64") << QStringLiteral("base64") << kNames;
        QTest::newRow("plain UTF-16LE") << QStringLiteral("utf16") << kNames;
        // Without a charset the body is read as UTF-8 when it is valid UTF-8, as servers mean it.
        QTest::newRow("plain, no charset: UTF-8") << QStringLiteral("nocharset") << kNames;
    }

    void decodesBodyInItsCharset()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        LogCapture log;
        const std::optional<LinkTable> links = fetch(url(path));
        QVERIFY(links);
        QCOMPARE(links->names(), names);
        QCOMPARE(links->link(names[0]), std::optional(link(names[0])));
        // The whole log is compared, so one extra line fails too; the 2 is the number of nodes in
        // kDocument.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("解析到 2 个节点")});
        QVERIFY(!log.anyLineContains(kToken));
    }

    void failuresKeepThePreviousTable_data()
    {
        // "{server}" stands for scheme, address and port of this test's server, "{token}" for Token.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("requests");
        QTest::newRow("status 403") << "{server}/sub/{token}/forbidden"
                                    << "订阅拉取失败: 403" << 1;
        // No route matches this path, so the server answers 404 by itself and the counter, which
        // only the handlers raise, stays 0.
        QTest::newRow("status 404") << "{server}/sub/{token}/nothing-here"
                                    << "订阅拉取失败: 404" << 0;
        QTest::newRow("invalid in its charset") << "{server}/sub/{token}/badutf8"
                                                << "订阅解析失败: reply body is not valid utf-8 text" << 1;
        QTest::newRow("ftp scheme") << "ftp://127.0.0.1/sub/{token}/base64"
                                    << "订阅解析失败: unsupported URL scheme: ftp" << 0;
        QTest::newRow("file scheme") << "file:///tmp/sub/{token}"
                                     << "订阅解析失败: unsupported URL scheme: file" << 0;
        QTest::newRow("no scheme") << "127.0.0.1/sub/{token}"
                                   << "订阅解析失败: not an http(s) URL" << 0;
    }

    void failuresKeepThePreviousTable()
    {
        QFETCH(QString, address);
        QFETCH(QString, line);
        QFETCH(int, requests);
        // Filled in here and not in the rows: replace() changes address in place, and the port is
        // that of the server init() started for this row.
        address.replace(QStringLiteral("{server}"), QStringLiteral("http://127.0.0.1:%1").arg(m_port))
            .replace(QStringLiteral("{token}"), kToken);
        LogCapture log;
        QVERIFY(!fetch(address));
        QCOMPARE(log.lines(), QStringList{line});
        QCOMPARE(m_requests, requests);
        QVERIFY(!log.anyLineContains(kToken));
    }

    void connectionRefusedIsLoggedWithoutUrl()
    {
        QTcpServer closed; // a port that was free a moment ago and has no listener now
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // Read before close(), after which serverPort() would give 0.
        const quint16 port = closed.serverPort();
        closed.close();
        LogCapture log;
        QVERIFY(!fetch(QStringLiteral("http://127.0.0.1:%1/sub/%2/base64").arg(port).arg(kToken)));
        QCOMPARE(log.lines().size(), 1);
        // Only the prefix is fixed; what follows is the network error's own text.
        QVERIFY2(log.lines().first().startsWith(QStringLiteral("订阅解析失败: ")),
                 qPrintable(log.lines().first()));
        QVERIFY(!log.anyLineContains(kToken));
    }

    // Status 200, then the connection drops before the announced length: no partial table.
    void truncatedBodyIsANetworkFailure()
    {
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 100000\r\n\r\n";
        // Written on a bare socket because the reply has to be wrong: it announces 100000 bytes,
        // sends one complete link line and closes. That line alone would parse, so a fetcher that
        // ignored the early end would return a table with one node.
        connect(&raw, &QTcpServer::newConnection, &raw, [&raw, head] {
            QTcpSocket *client = raw.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, client, [client, head] {
                client->readAll();
                client->write(head + link(kNames[0]).toUtf8() + "\n");
                client->disconnectFromHost();
            });
        });
        LogCapture log;
        QVERIFY(!fetch(QStringLiteral("http://127.0.0.1:%1/sub/%2").arg(raw.serverPort()).arg(kToken)));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("订阅解析失败: Connection closed")});
    }

    // A body past the cap is cut off while it downloads, whether its length is announced or not; the
    // server never gets to send the rest.
    void anOversizedBodyIsAbortedWhileItDownloads_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("length announced") << true;
        QTest::newRow("length not announced") << false;
    }
    void anOversizedBodyIsAbortedWhileItDownloads()
    {
        QFETCH(bool, announced);
        // 100 MiB, far above the cap of 16777216 bytes (16 MiB) named in the expected log line.
        constexpr qint64 kTotal = 100LL * 1024 * 1024;
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        qint64 sent = 0;
        connect(&raw, &QTcpServer::newConnection, &raw, [&] {
            QTcpSocket *client = raw.nextPendingConnection();
            auto more = [client, &sent] {
                const QByteArray chunk(qsizetype{1024} * 1024, 'A');
                // Writes 1 MiB pieces but stops once 2 MiB wait in the socket; bytesWritten calls
                // it again. So sent stays close to what the client has taken and can show when it
                // stopped reading.
                while (client->state() == QAbstractSocket::ConnectedState && sent < kTotal &&
                       client->bytesToWrite() < 2 * chunk.size()) {
                    client->write(chunk);
                    sent += chunk.size();
                }
            };
            connect(client, &QTcpSocket::bytesWritten, client, more);
            connect(client, &QTcpSocket::readyRead, client, [client, more, announced] {
                client->readAll();
                // Without Content-Length the body ends when the connection does, which Connection:
                // close announces, so the size can be noticed only by counting what arrives.
                client->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n" +
                    (announced ? "Content-Length: " + QByteArray::number(kTotal) + "\r\n" : QByteArray()) +
                    "\r\n");
                more();
            });
        });
        LogCapture log;
        QVERIFY(!fetch(QStringLiteral("http://127.0.0.1:%1/sub/%2").arg(raw.serverPort()).arg(kToken)));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("订阅解析失败: reply larger than 16777216 bytes")});
        // The cut is expected near 16 MiB; half of the total, 50 MiB, leaves room for what the
        // buffers on both sides still hold.
        QVERIFY2(sent < kTotal / 2, qPrintable(QString::number(sent)));
    }

    void stalledServerHitsTimeLimit()
    {
        QNetworkAccessManager network;
        const SubscriptionFetcher fetcher(&network, 300ms);
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        // Waited for with a bound of its own, so a missing limit fails here instead of hanging.
        std::optional<std::optional<LinkTable>> outcome;
        // The outer optional tells whether the task has finished, the inner one what it returned.
        // The wait below runs the event loop until the outer one is set.
        auto task =
            fetcher.fetch(url(QStringLiteral("stall"))).then([&outcome](std::optional<LinkTable> links) {
                outcome = std::move(links);
            });
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5000);
        const qint64 elapsed = clock.elapsed();
        QVERIFY(!*outcome);
        QVERIFY2(elapsed >= 300, qPrintable(QString::number(elapsed)));
        // The request did reach a handler, so the limit ended a wait for the reply and not a
        // failed connection.
        QCOMPARE(m_requests, 1);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("订阅解析失败: request timed out after 300 ms")});
        QVERIFY(!log.anyLineContains(kToken));
    }

    void defaultLimitIsThirtySeconds() { QCOMPARE(SubscriptionFetcher::kDefaultTimeLimit, 30000ms); }

private:
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/sub/%2/%3").arg(m_port).arg(kToken, path);
    }

    // Fetches with the default limit.
    static std::optional<LinkTable> fetch(const QString &address)
    {
        // Can be local because waitFor() returns only when the fetch is finished. Meanwhile it
        // runs the event loop, which also serves the test server's side in this same thread.
        QNetworkAccessManager network;
        const SubscriptionFetcher fetcher(&network);
        return QCoro::waitFor(fetcher.fetch(address));
    }

    std::unique_ptr<QHttpServer> m_server;
    std::vector<QHttpServerResponder> m_stalled;
    quint16 m_port = 0;
    int m_requests = 0;
};

// Gives the tests an application object without a GUI; sockets, server and timers need its event
// loop.
QTEST_GUILESS_MAIN(SubscriptionFetcherTest)
#include "tst_subscriptionfetcher.moc"
