// The host-name lookups of a latency run against a DNS server that holds every query unanswered: a
// run over such names gives each node up at its limit, resolves no more names at once than its gate
// allows, and a lookup of the client's own made meanwhile answers while the run's still hang. A name
// with two addresses is measured on the second when the first refuses. Runs in a network of its own
// (privateresolver.h), so the server can sit on port 53 of its loopback.

#include "privateresolver.h"
#include "tunnel/latencytester.h"
#include "tunnel/servernode.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace velmora;

namespace {

// Names in the private /etc/hosts only.
const char kOwnHost[] = "api.velmora.test";
const char kDualHost[] = "dual.velmora.test"; // ::1, then 127.0.0.1

struct Network
{
    QString error;
    bool needsPrivilege = false;
};

Network &network()
{
    static Network network;
    return network;
}

} // namespace

class TestLatencyLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (network().needsPrivilege)
            QSKIP(qPrintable(QStringLiteral("no namespaces for a private network here: ") + network().error));
        QVERIFY2(network().error.isEmpty(), qPrintable(network().error));
    }

    void unansweredNamesLeaveTheSharedLookupsFree()
    {
        HeldDnsServer dns;
        QVERIFY(dns.isListening());
        QList<LatencyTarget> targets;
        for (int n = 0; n < 40; ++n) {
            targets.append(
                {QString::number(n),
                 QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@unanswered-%1.test:443"
                                "?security=reality#%1")
                     .arg(n)});
        }
        LatencyTester tester;
        LatencyLimits limits = tester.limits();
        limits.perNode = std::chrono::milliseconds(300);
        tester.setLimits(limits);
        QSignalSpy batches(&tester, &LatencyTester::measured);
        QSignalSpy finished(&tester, &LatencyTester::finished);
        QVERIFY(tester.start(targets));
        QVERIFY(finished.wait(20000));
        int reports = 0;
        for (const QList<QVariant> &arguments : std::as_const(batches)) {
            for (const LatencyResult &result : arguments.at(0).value<QList<LatencyResult>>()) {
                QCOMPARE(result.latency, ServerNode::kTimedOut);
                ++reports;
            }
        }
        QCOMPARE(reports, targets.size());

        // Every node was given up while the names it asked for stay unanswered; a lookup made now, as
        // the client's API requests make theirs, still finds a thread.
        std::optional<QHostInfo> own;
        QObject receiver; // goes before `own` does
        QHostInfo::lookupHost(QLatin1String(kOwnHost), &receiver,
                              [&own](const QHostInfo &info) { own = info; });
        QTRY_VERIFY_WITH_TIMEOUT(own.has_value(), 10000);
        QCOMPARE(own->addresses(), QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)});
        QCOMPARE(dns.answered(), 0);
        // The names being resolved: the gate's allowance, never more.
        QCOMPARE(dns.names().size(), limits.lookups);
        dns.release();
    }

    // A name whose first address refuses (IPv6 first, nothing listening there) is measured on the next.
    void aNameIsTriedAddressByAddress()
    {
        QTcpServer v4;
        QVERIFY(v4.listen(QHostAddress::LocalHost));
        const QList<QHostAddress> addresses = QHostInfo::fromName(QLatin1String(kDualHost)).addresses();
        QCOMPARE(addresses.size(), 2);
        QCOMPARE(addresses.constLast(), QHostAddress(QHostAddress::LocalHost)); // the listening one last
        LatencyTester tester;
        QSignalSpy batches(&tester, &LatencyTester::measured);
        QSignalSpy finished(&tester, &LatencyTester::finished);
        QVERIFY(tester.start({{QStringLiteral("dual"),
                               QStringLiteral("vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@%1:%2#dual")
                                   .arg(QLatin1String(kDualHost))
                                   .arg(v4.serverPort())}}));
        QVERIFY(finished.wait(10000));
        QCOMPARE(batches.size(), 1);
        const QList<LatencyResult> results = batches.at(0).at(0).value<QList<LatencyResult>>();
        QCOMPARE(results.size(), 1);
        QVERIFY(results.at(0).latency >= 1);
    }
};

int main(int argc, char **argv)
{
    Network &entered = network();
    const QByteArray hosts = QByteArrayLiteral("127.0.0.1 localhost\n127.0.0.1 ") + kOwnHost + "\n::1 " +
                             kDualHost + "\n127.0.0.1 " + kDualHost + '\n';
    entered.error = enterPrivateNetwork(hosts, &entered.needsPrivilege);
    QCoreApplication application(argc, argv);
    TestLatencyLookups test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_latencylookups.moc"
