// The latency test against real sockets on loopback: a listening port (IPv4, IPv6 and by host name)
// gives a figure, a closed port, a port that never answers, a link without a port and a malformed one
// give a failure; every node is reported exactly once, in batches, and the fast ones while the slow
// ones are still waiting; thousands of addresses that fail at once end in one `finished`; no more than
// the allowed number of connections are open at once; a cancelled run reports nothing more.

#include "silentport.h"
#include "tunnel/latencytester.h"
#include "tunnel/servernode.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace velmora;
using test::SilentPort;

namespace {

QString link(const QString &hostAndPort, const QString &name = QStringLiteral("node"))
{
    return QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@%1?security=reality#%2")
        .arg(hostAndPort, name);
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // closed again when the server goes
}

// Connections from this machine still waiting for an answer from 127.0.0.1:<port>.
int handshakesWaitingFor(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    table.open(QIODevice::ReadOnly);
    const QByteArray remote = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    int waiting = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(2) == remote && fields.at(3) == "02") // SYN_SENT
            ++waiting;
    }
    return waiting;
}

QHash<QString, int> collect(const QList<QList<QVariant>> &batches, int *reports)
{
    QHash<QString, int> latencies;
    *reports = 0;
    for (const QList<QVariant> &arguments : batches) {
        for (const LatencyResult &result : arguments.at(0).value<QList<LatencyResult>>()) {
            latencies.insert(result.name, result.latency);
            ++*reports;
        }
    }
    return latencies;
}

} // namespace

class TestLatency : public QObject
{
    Q_OBJECT

private slots:
    void realSocketsGiveFiguresOrFailures()
    {
        QTcpServer v4;
        QVERIFY(v4.listen(QHostAddress::LocalHost));
        QTcpServer v6;
        const bool hasV6 = v6.listen(QHostAddress::LocalHostIPv6);
        SilentPort silent;
        QVERIFY(silent.port() != 0);
        const quint16 closed = closedPort();

        QList<LatencyTarget> targets{
            {QStringLiteral("v4"), link(QStringLiteral("127.0.0.1:%1").arg(v4.serverPort()))},
            {QStringLiteral("by name"), link(QStringLiteral("localhost:%1").arg(v4.serverPort()))},
            {QStringLiteral("closed"), link(QStringLiteral("127.0.0.1:%1").arg(closed))},
            {QStringLiteral("silent"), link(QStringLiteral("127.0.0.1:%1").arg(silent.port()))},
            {QStringLiteral("no port"), link(QStringLiteral("127.0.0.1"))},
            {QStringLiteral("malformed"), QStringLiteral("vless://[::1:443#x")},
            {QStringLiteral("no link"), QString()},
        };
        if (hasV6)
            targets.append({QStringLiteral("v6"), link(QStringLiteral("[::1]:%1").arg(v6.serverPort()))});

        LatencyTester tester;
        tester.setLimits({std::chrono::milliseconds(800), 3, std::chrono::milliseconds(50)});
        QSignalSpy batches(&tester, &LatencyTester::measured);
        QSignalSpy finished(&tester, &LatencyTester::finished);
        QVERIFY(tester.start(targets));
        QVERIFY(!tester.start(targets)); // one run at a time
        QVERIFY(finished.wait(10000));
        QVERIFY(!tester.isRunning());

        int reports = 0;
        const QHash<QString, int> latencies = collect(batches, &reports);
        QCOMPARE(reports, targets.size());
        QVERIFY(latencies.value(QStringLiteral("v4")) >= 1);
        QVERIFY(latencies.value(QStringLiteral("by name")) >= 1);
        if (hasV6)
            QVERIFY(latencies.value(QStringLiteral("v6")) >= 1);
        for (const char *failed : {"closed", "silent", "no port", "malformed", "no link"})
            QCOMPARE(latencies.value(QLatin1String(failed)), ServerNode::kTimedOut);
        // Batches, not one signal per node.
        QVERIFY(batches.size() < targets.size());
        QCOMPARE(finished.size(), 1);
    }

    // Addresses whose connection fails inside connectToHost itself (no route to multicast, a link-local
    // address without its interface), in runs large enough to exhaust the thread's stack were each
    // failure to start the next connection from within.
    void addressesFailingAtOnce_data()
    {
        QTest::addColumn<QString>("hostAndPort");
        QTest::addColumn<int>("count");
        const QList<std::pair<const char *, QString>> addresses{
            {"multicast", QStringLiteral("224.0.0.1:443")},
            {"IPv6 multicast", QStringLiteral("[ff02::1]:443")},
            {"IPv6 link-local", QStringLiteral("[fe80::1]:443")},
        };
        for (const auto &[label, address] : addresses) {
            for (const int count : {1, 20, 20000})
                QTest::addRow("%s x%d", label, count) << address << count;
        }
    }

    void addressesFailingAtOnce()
    {
        QFETCH(QString, hostAndPort);
        QFETCH(int, count);
        QList<LatencyTarget> targets;
        targets.reserve(count);
        for (int n = 0; n < count; ++n)
            targets.append({QString::number(n), link(hostAndPort)});
        LatencyTester tester;
        QSignalSpy batches(&tester, &LatencyTester::measured);
        QSignalSpy finished(&tester, &LatencyTester::finished);
        QVERIFY(tester.start(targets));
        QVERIFY(finished.wait(120000));
        QTest::qWait(50); // anything the run still sent
        QCOMPARE(finished.size(), 1);
        int reports = 0;
        const QHash<QString, int> latencies = collect(batches, &reports);
        QCOMPARE(reports, count);
        QCOMPARE(latencies.size(), count);
        for (const int latency : latencies)
            QCOMPARE(latency, ServerNode::kTimedOut);
    }

    // Five listening nodes among sixteen that never answer: the five arrive while the others still
    // wait for their limit, not all together at the end.
    void fastNodesArriveBeforeTheSlowOnes()
    {
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        SilentPort silent;
        QVERIFY(silent.port() != 0);
        QList<LatencyTarget> targets;
        QStringList fast;
        for (int n = 0; n < 21; ++n) {
            const bool answers = n % 4 == 0 && fast.size() < 5;
            const QString name = (answers ? QStringLiteral("fast %1") : QStringLiteral("silent %1")).arg(n);
            if (answers)
                fast.append(name);
            const quint16 port = answers ? listening.serverPort() : silent.port();
            targets.append({name, link(QStringLiteral("127.0.0.1:%1").arg(port))});
        }
        QCOMPARE(fast.size(), 5);

        LatencyTester tester;
        tester.setLimits({std::chrono::seconds(60), 16, std::chrono::milliseconds(100)});
        QSignalSpy batches(&tester, &LatencyTester::measured);
        QSignalSpy finished(&tester, &LatencyTester::finished);
        QVERIFY(tester.start(targets));
        int reports = 0;
        QTRY_COMPARE_WITH_TIMEOUT(collect(batches, &reports).size(), 5, 20000);
        const QHash<QString, int> latencies = collect(batches, &reports);
        QCOMPARE(reports, 5);
        for (const QString &name : fast)
            QVERIFY2(latencies.value(name) >= 1, qPrintable(name));
        QCOMPARE(finished.size(), 0);
        tester.cancel();
    }

    // Twenty nodes that never answer with sixteen allowed: sixteen handshakes wait, never more; the
    // rest follow as those are given up, and a cancel ends the run without another word.
    void atMostTheAllowedConnectionsAtOnce()
    {
        SilentPort silent;
        QVERIFY(silent.port() != 0);
        QList<LatencyTarget> targets;
        for (int n = 0; n < 20; ++n)
            targets.append({QString::number(n), link(QStringLiteral("127.0.0.1:%1").arg(silent.port()))});
        LatencyTester tester;
        tester.setLimits({std::chrono::milliseconds(1500), 16, std::chrono::milliseconds(50)});
        QSignalSpy batches(&tester, &LatencyTester::measured);
        QSignalSpy finished(&tester, &LatencyTester::finished);
        QVERIFY(tester.start(targets));
        QTRY_COMPARE(handshakesWaitingFor(silent.port()), 16);
        int most = 0;
        for (int sample = 0; sample < 10; ++sample) {
            most = std::max(most, handshakesWaitingFor(silent.port()));
            QTest::qWait(20);
        }
        QCOMPARE(most, 16);
        tester.cancel();
        QVERIFY(!tester.isRunning());
        QTest::qWait(100);
        QCOMPARE(batches.size(), 0);
        QCOMPARE(finished.size(), 0);
        // A new run after a cancel is taken.
        QVERIFY(tester.start({}));
        QVERIFY(finished.wait(2000));
    }
};

QTEST_GUILESS_MAIN(TestLatency)
#include "tst_latency.moc"
