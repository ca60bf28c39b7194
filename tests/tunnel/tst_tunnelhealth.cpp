// The live figures and the health verdict: speeds from counter readings (rising, a core restart, two
// readings at one moment), the session total, the stall watch, the unit texts, the classification of
// the core's log lines and the verdict from the evidence.
#include "tunnel/trafficmeter.h"
#include "tunnel/tunnelhealth.h"

#include <QtTest>

using namespace velmora;
using Verdict = TunnelHealth::Verdict;

// Registers Verdict with Qt's metatype system, which addColumn, the << of a row and QFETCH use to
// store a cell and check its type.
Q_DECLARE_METATYPE(Verdict)

namespace {

// One snapshot of the counters. up and down are running totals in bytes, not growth since the last
// reading, and rows fill them by position: {100, 1000, 0} is 100 up and 1000 down at 0 ms. The
// expected columns of ratesAndTotals_data come the other way round, down before up.
struct Reading
{
    qint64 up;
    qint64 down;
    qint64 atMs;
};

// Feeds the readings in list order into a fresh meter and returns it by value, so no row sees the
// state of another. Time comes only from atMs, so a ten second stall is tested without waiting.
TrafficMeter meterAfter(const QList<Reading> &readings)
{
    TrafficMeter meter;
    for (const Reading &reading : readings)
        meter.add({reading.up, reading.down}, reading.atMs);
    return meter;
}

} // namespace

// Qt Test runs each name_data slot first and then calls the slot of that name once per row. The
// meter tests go through meterAfter(), while the log and verdict tests hand plain values to static
// functions of TunnelHealth. Nothing here opens a connection or reads a clock.
class TunnelHealthTest final : public QObject
{
    Q_OBJECT

private slots:
    // Rates are in bytes per second and total adds both directions. When a counter falls, the new
    // reading itself counts as the growth: 8400 bytes from before the restart stay and 100 + 2000
    // are added.
    void ratesAndTotals_data()
    {
        QTest::addColumn<QList<Reading>>("readings");
        QTest::addColumn<double>("down");
        QTest::addColumn<double>("up");
        QTest::addColumn<qint64>("total");
        // A speed needs two readings, but the first one already counts in full: 100 + 1000 = 1100.
        QTest::newRow("one reading: no speed yet, its bytes count")
            << QList<Reading>{{100, 1000, 0}} << 0.0 << 0.0 << qint64(1100);
        // Download grows by 5000 - 1000 = 4000 and upload by 200 in 1 s. The total is the first
        // 1100 plus 4200.
        QTest::newRow("rising over one second")
            << QList<Reading>{{100, 1000, 0}, {300, 5000, 1000}} << 4000.0 << 200.0 << qint64(5300);
        // Growth is scaled to a full second: 1024 bytes in 500 ms make 2048 B/s, while the total
        // keeps the real 1536 bytes.
        QTest::newRow("rising over half a second")
            << QList<Reading>{{0, 0, 0}, {512, 1024, 500}} << 2048.0 << 1024.0 << qint64(1536);
        // The core restarted: its counters began again at 0 and now read 2000 / 100.
        QTest::newRow("a counter that went down")
            << QList<Reading>{{400, 8000, 0}, {100, 2000, 1000}} << 2000.0 << 100.0 << qint64(8400 + 2100);
        // The third reading comes 0 ms after the second, so no speed can be derived from the pair.
        // The 3000 B/s of the first interval must stay, yet the extra 1000 bytes still reach the
        // total.
        QTest::newRow("two readings at one moment keep the last speed")
            << QList<Reading>{{0, 0, 0}, {0, 3000, 1000}, {0, 4000, 1000}} << 3000.0 << 0.0 << qint64(4000);
        QTest::newRow("nothing moves")
            << QList<Reading>{{10, 10, 0}, {10, 10, 1000}} << 0.0 << 0.0 << qint64(20);
    }

    void ratesAndTotals()
    {
        QFETCH(QList<Reading>, readings);
        QFETCH(double, down);
        QFETCH(double, up);
        QFETCH(qint64, total);
        const TrafficMeter meter = meterAfter(readings);
        // QCOMPARE compares doubles with a relative tolerance, so a rate need not match to the
        // last bit, but an expected 0 leaves practically no room.
        QCOMPARE(meter.downloadRate(), down);
        QCOMPARE(meter.uploadRate(), up);
        QCOMPARE(meter.sessionBytes(), total);
    }

    void aResetStartsANewSession()
    {
        // Leaves a download rate of 5000 B/s and 5010 bytes in the meter, so the zeros checked
        // after reset() cannot pass by accident.
        TrafficMeter meter = meterAfter({{0, 0, 0}, {10, 5000, 1000}});
        meter.reset();
        QCOMPARE(meter.sessionBytes(), 0);
        QCOMPARE(meter.downloadRate(), 0.0);
        // This reading is below the old 5000. Only its own 100 bytes may count, with nothing left
        // over from the earlier session.
        meter.add({0, 100}, 5000);
        QCOMPARE(meter.sessionBytes(), 100);
    }

    void stalls_data()
    {
        QTest::addColumn<QList<Reading>>("readings");
        QTest::addColumn<bool>("stalled");
        QList<Reading> upOnly;
        // The upper bound is inclusive: 11 readings from 0 to 10000 ms, which makes exactly 10 s
        // between the first and the last.
        for (qint64 second = 0; second <= 10; ++second)
            upOnly.append({second * 100, 5000, second * 1000});
        QTest::newRow("upload grows, download still for 10 s") << upOnly << true;
        // mid(0, 10) drops the last reading and ends at 9000 ms. Together with the row before,
        // this puts the limit above 9 s and at no more than 10 s.
        QTest::newRow("only 9 s") << upOnly.mid(0, 10) << false;
        QList<Reading> idle;
        // Runs for 12 s, past the limit, so the result can only come from the upload standing
        // still.
        for (qint64 second = 0; second <= 12; ++second)
            idle.append({100, 5000, second * 1000});
        QTest::newRow("an idle tunnel is not stalled") << idle << false;
        QList<Reading> answered = upOnly;
        // Upload grows here too, from 1000 to 1200. The step in download from 5000 to 6000 is what
        // ends the stall.
        answered.append({1200, 6000, 11000});
        QTest::newRow("download came back") << answered << false;
    }

    void stalls()
    {
        QFETCH(QList<Reading>, readings);
        QFETCH(bool, stalled);
        QCOMPARE(meterAfter(readings).isStalled(), stalled);
    }

    // Checks that restartStallWatch() clears the verdict and counts a whole new period, instead of
    // reporting the same stall again at the next reading.
    void aStallIsWatchedAgainAfterAProbe()
    {
        QList<Reading> readings;
        for (qint64 second = 0; second <= 10; ++second)
            readings.append({second * 100, 0, second * 1000});
        TrafficMeter meter = meterAfter(readings);
        QVERIFY(meter.isStalled());
        meter.restartStallWatch();
        QVERIFY(!meter.isStalled());
        // 5 s after the last reading before the restart, with upload still growing: too early for
        // a new stall.
        meter.add({2000, 0}, 15000);
        QVERIFY(!meter.isStalled());
        // The new period runs from the reading at 10000 ms, not from the first one after the
        // restart. 20000 - 10000 reaches the 10 s limit, while 20000 - 15000 would not.
        meter.add({2100, 0}, 20000);
        QVERIFY(meter.isStalled());
    }

    void unitTexts_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << 512.0 << QStringLiteral("512 B/s");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("0 B/s");
        // Bytes are cut to a whole number. Rounding would show 1024 B/s, a figure that belongs to
        // the next unit.
        QTest::newRow("just below a kilobyte") << 1023.9 << QStringLiteral("1023 B/s");
        QTest::newRow("whole kilobytes") << 36.0 * 1024 << QStringLiteral("36 KB/s");
        // One decimal at most, with the half rounded up: 1.25 becomes 1.3. A whole value such as
        // 36 KB/s carries no ".0".
        QTest::newRow("one decimal") << 1.25 * 1024 * 1024 << QStringLiteral("1.3 MB/s");
        // 1048575 bytes are 1023.999 KB, which rounds to 1024 KB. The unit has to be settled after
        // rounding for this to read 1 MB/s.
        QTest::newRow("rounds up into the next unit") << 1024.0 * 1024 - 1 << QStringLiteral("1 MB/s");
        QTest::newRow("gigabytes") << 2.5 * 1024 * 1024 * 1024 << QStringLiteral("2.5 GB/s");
    }

    void unitTexts()
    {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QCOMPARE(TrafficMeter::rateText(rate), text);
    }

    void sizeTexts()
    {
        QCOMPARE(TrafficMeter::sizeText(0), QStringLiteral("0 B"));
        QCOMPARE(TrafficMeter::sizeText(qint64{20} * 1024 * 1024), QStringLiteral("20 MB"));
        // The product is 3650722201.6 and the cast drops the fraction. The value is beyond a
        // 32-bit int and still rounds to 3.4.
        QCOMPARE(TrafficMeter::sizeText(qint64(3.4 * 1024 * 1024 * 1024)), QStringLiteral("3.4 GB"));
    }

    // The true rows are failures of identity or encryption, worded by different layers of the
    // core. The false rows are ordinary lines or plain network errors, which must not be blamed on
    // the node's key.
    void logLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("rejection");
        QTest::newRow("the target's certificate")
            << QStringLiteral(
                   "[Error] transport/internet/reality: REALITY: received real certificate (potential "
                   "MITM or redirection)")
            << true;
        QTest::newRow("REALITY gave up")
            << QStringLiteral(
                   "[Info] app/proxyman/outbound: failed to process outbound traffic > proxy/vless/"
                   "outbound: failed to find an available destination > common/retry: [REALITY: "
                   "processed invalid connection] > common/retry: all retry attempts failed")
            << true;
        QTest::newRow("a certificate not verified")
            << QStringLiteral(
                   "[Info] app/proxyman/outbound: failed to process outbound traffic > common/retry: "
                   "[x509: certificate signed by unknown authority]")
            << true;
        QTest::newRow("a TLS alert") << QStringLiteral("... > remote error: tls: bad certificate") << true;
        QTest::newRow("refused") << QStringLiteral(
                                        "[Info] ... > dial tcp 127.0.0.1:9: connect: connection refused")
                                 << false;
        QTest::newRow("started") << QStringLiteral("[Warning] core: Xray 26.3.27 started") << false;
        QTest::newRow("the server side's own words")
            << QStringLiteral("[Info] transport/internet/tcp: REALITY: processed invalid connection from "
                              "127.0.0.1:55574: authentication failed")
            << true;
        // A bare search for "tls" would match this harmless address, so the alert text needs a
        // narrower pattern.
        QTest::newRow("a host name holding tls")
            << QStringLiteral("dialing TCP to tcp:tls.example.com:443") << false;
    }

    void logLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, rejection);
        QCOMPARE(TunnelHealth::isHandshakeRejection(line), rejection);
    }

    // The rows fix the order in which evidence counts: a successful probe, then reachability, then
    // a rejection in the log, and only then the clock. An empty optional means that this piece of
    // evidence was not obtained.
    void verdicts_data()
    {
        const QStringList rejected{
            QStringLiteral("[Info] ... [x509: certificate signed by unknown authority]")};
        const QStringList quiet{QStringLiteral("[Info] dialing TCP to tcp:1.2.3.4:443")};
        QTest::addColumn<bool>("probe");
        QTest::addColumn<std::optional<bool>>("reachable");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<std::optional<qint64>>("offset");
        QTest::addColumn<Verdict>("verdict");
        // The log shows a rejection and the clock is 10 minutes off, yet the probe outweighs both.
        QTest::newRow("the probe came back")
            << true << std::optional<bool>() << rejected << std::optional<qint64>(600000) << Verdict::Healthy;
        // With the node out of reach, neither the rejection line nor the clock may change the
        // verdict.
        QTest::newRow("node refuses") << false << std::optional(false) << rejected
                                      << std::optional<qint64>(600000) << Verdict::Unreachable;
        QTest::newRow("handshake refused")
            << false << std::optional(true) << rejected << std::optional<qint64>(1000) << Verdict::Rejected;
        QTest::newRow("handshake refused, clock unknown")
            << false << std::optional(true) << rejected << std::optional<qint64>() << Verdict::Rejected;
        // A positive offset means the local clock is behind, a negative one that it is ahead. Both
        // signs are tested because the size of the offset decides.
        QTest::newRow("handshake refused, clock 2 min behind")
            << false << std::optional(true) << rejected << std::optional<qint64>(120000)
            << Verdict::ClockSkewed;
        QTest::newRow("handshake refused, clock 2 min ahead")
            << false << std::optional(true) << rejected << std::optional<qint64>(-120000)
            << Verdict::ClockSkewed;
        // 90000 ms is still tolerated and 120000 ms is not, so the limit lies between these two.
        QTest::newRow("handshake refused, clock 90 s off")
            << false << std::optional(true) << rejected << std::optional<qint64>(90000) << Verdict::Rejected;
        // A wrong clock explains a refused handshake, not silence. Without a rejection line it is
        // left out of the verdict.
        QTest::newRow("a skewed clock alone")
            << false << std::optional(true) << quiet << std::optional<qint64>(600000) << Verdict::NoResponse;
        QTest::newRow("nothing comes back")
            << false << std::optional(true) << quiet << std::optional<qint64>() << Verdict::NoResponse;
    }

    void verdicts()
    {
        QFETCH(bool, probe);
        QFETCH(std::optional<bool>, reachable);
        QFETCH(QStringList, log);
        QFETCH(std::optional<qint64>, offset);
        QFETCH(Verdict, verdict);
        // The braces fill the evidence by position, so the order of these four values must follow
        // the order of its fields.
        QCOMPARE(TunnelHealth::diagnose({probe, reachable, log, offset}), verdict);
    }

    void texts()
    {
        QCOMPARE(TunnelHealth::lineText(Verdict::Healthy, 143), QStringLiteral("连接正常 · 延迟 143 ms"));
        // A failed check has no latency, so the text must stand without a figure.
        QCOMPARE(TunnelHealth::lineText(Verdict::Rejected, std::nullopt),
                 QStringLiteral("节点认证失败，请刷新节点列表"));
        QCOMPARE(TunnelHealth::barText(Verdict::ClockSkewed),
                 QStringLiteral("系统时间不准确，请校准时间后重试"));
        QCOMPARE(TunnelHealth::barText(Verdict::Unreachable), QStringLiteral("节点无法连接"));
        QCOMPARE(TunnelHealth::barText(Verdict::NoResponse), QStringLiteral("节点无响应"));
        // An empty text stands for nothing to report.
        QVERIFY(TunnelHealth::barText(Verdict::Healthy).isEmpty());
    }
};

// Creates no application object, which is enough because no test here needs an event loop.
QTEST_APPLESS_MAIN(TunnelHealthTest)
#include "tst_tunnelhealth.moc"
