// The tunnel monitor on the real core against a real server on loopback: the counters of a page
// fetched through the tunnel, and the check's verdict for a working node, a node that is down, a wrong
// key (with the clock right and with it far off) and a node whose traffic never comes back.
#include "buildtree.h"
#include "core/deploymentsettings.h"
#include "loopbacktunnel.h"
#include "loopbackwebserver.h"
#include "offlinesettings.h"
#include "tunnel/corehost.h"
#include "tunnel/linktable.h"
#include "tunnel/systemproxy.h"
#include "tunnel/tunnelmonitor.h"
#include "tunnel/xraycorelibrary.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using Verdict = TunnelHealth::Verdict;
using namespace std::chrono_literals;

namespace {

// The "key" and "clock" rows pass this to link() as its second argument, which the link of the
// working node leaves out.
const QString kWrongKey = QStringLiteral("2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I");

// One GET through the core's HTTP entrance, retried while the entrance comes up; the body's size.
qint64 fetchThroughTunnel(const QUrl &url)
{
    QNetworkAccessManager network;
    // The proxy is set on this manager alone, so the request has to pass the core's local port
    // 10809 and does not depend on the proxy settings of the machine.
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 10809));
    for (int attempt = 0; attempt < 20; ++attempt) {
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        QSignalSpy done(reply, &QNetworkReply::finished);
        // Runs the event loop until the reply finishes, for at most 10 s. Without it the request
        // would make no progress.
        done.wait(10000);
        const QByteArray body = reply->readAll();
        const bool ok = reply->error() == QNetworkReply::NoError;
        // The caller owns the reply, so each attempt releases its own. The body and the error are
        // read before this.
        reply->deleteLater();
        if (ok)
            return body.size();
        QTest::qWait(250);
    }
    // Cannot be mistaken for a size, since an empty body gives 0.
    return -1;
}

} // namespace

// The tunnel server, the web server and the silent listener serve the whole run, while init()
// builds a new CoreHost for every test and data row. A test creates its monitor, ties follow() to
// coreStarted, connects, and waits for isChecking() to turn false before it reads the verdict.
class TestTunnelMonitor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home; // the executable's folder: the core library and the geo files
    DeploymentSettings m_settings = test::offlineSettings();
    // Each host gets the address of this object. It is declared before m_host and is therefore
    // destroyed after it.
    SystemProxy m_noProxy{nullptr, nullptr, nullptr};
    test::LoopbackWebServer m_web;
    test::LoopbackTunnel m_tunnel{test::buildtree::xrayServerExecutable()};
    QTcpServer m_silent; // takes connections and never answers
    std::unique_ptr<CoreHost> m_host;
    // Empty means the clock offset is unknown. The monitor reads it through a callback, so a later
    // change is seen too.
    std::optional<qint64> m_clockOffsetMs;

    QString probeUrl() const { return QStringLiteral("http://127.0.0.1:%1/generate_204").arg(m_web.port()); }

    // Builds a monitor on the current host, with waits short enough for a test. It holds a
    // reference to *m_host, so init() must have run and the monitor must go first. As a local of
    // the test it does, because cleanup() resets the host only after the test function has
    // returned.
    std::unique_ptr<TunnelMonitor> monitor(const QString &url,
                                           std::chrono::milliseconds probeTimeout = 3000ms,
                                           std::chrono::milliseconds rejectionWait = 12000ms)
    {
        return std::make_unique<TunnelMonitor>(TunnelMonitorContext{
            *m_host, [this] { return m_clockOffsetMs; }, url, probeTimeout, 2000ms, rejectionWait, 200ms});
    }

    // Gives the host a table with the single node "n" and connects to it. The name must be the
    // same in all three places. waitFor keeps the event loop running until the connect is done,
    // and its result tells whether the core came up, not whether the node answers.
    bool connectTo(const QString &link)
    {
        LinkTable links;
        links.insert(QStringLiteral("n"), link);
        m_host->adoptLinks(links, QStringLiteral("n"));
        return QCoro::waitFor(m_host->connect(QStringLiteral("n")));
    }

private slots:
    // Runs once and lays out the folder that each CoreHost is later given as its home.
    void initTestCase()
    {
        QVERIFY(
            QFile::link(test::buildtree::realCoreLibrary(), m_home.filePath(XrayCoreLibrary::fileName())));
        const QString geo =
            m_home.filePath(QStringLiteral("data/") + CoreHost::kAssetFolder + QStringLiteral("/assets/geo"));
        // QFile::copy does not create folders, so the path has to exist before the two files go
        // in.
        QVERIFY(QDir().mkpath(geo));
        for (const char *name : {"geoip.dat", "geosite.dat"})
            QVERIFY(
                QFile::copy(test::buildtree::realCoreGeoDirectory() + QLatin1Char('/') + QLatin1String(name),
                            geo + QLatin1Char('/') + QLatin1String(name)));
        QString error;
        QVERIFY2(m_tunnel.start(&error), qPrintable(error));
        // No port is given, so the system picks a free one, and the test asks serverPort() for it.
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));
    }

    void init()
    {
        // The offset outlives a row. Without the reset, the two minutes of the "clock" row would
        // carry over into the next one.
        m_clockOffsetMs.reset();
        m_host = std::make_unique<CoreHost>(m_settings, m_home.path());
        m_host->setSystemProxy(&m_noProxy);
        QVERIFY(QCoro::waitFor(m_host->initialize(std::nullopt, std::nullopt)));
    }

    // Runs after a failed check as well, because QVERIFY only returns from the test function. The
    // core is stopped before its host is destroyed.
    void cleanup()
    {
        QCoro::waitFor(m_host->disconnect());
        m_host.reset();
    }

    void aWorkingTunnelIsHealthyAndCounted()
    {
        auto watcher = monitor(probeUrl());
        // Must come before connectTo(): coreStarted is emitted during the connect, and a monitor
        // tied to it later would never start to follow.
        QObject::connect(m_host.get(), &CoreHost::coreStarted, watcher.get(), &TunnelMonitor::follow);
        QVERIFY(connectTo(m_tunnel.link(QStringLiteral("n"))));
        QVERIFY(watcher->isFollowing());
        // The first check starts without being asked for. The macro keeps the event loop running
        // while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(!watcher->isChecking(), 10000);
        QCOMPARE(watcher->verdict(), Verdict::Healthy);
        QVERIFY(watcher->latencyMs().has_value());
        // Shows that the probe reached the web server, so the verdict does not rest on the
        // monitor's word alone.
        QVERIFY(m_web.hits(QStringLiteral("/generate_204")) >= 1);

        const QUrl page(QStringLiteral("http://%1:%2/bytes/300000")
                            .arg(test::LoopbackTunnel::kWebHost)
                            .arg(m_web.port()));
        QCOMPARE(fetchThroughTunnel(page), 300000);
        // The counters are polled, so the figure may trail the fetch. It may also exceed 300000,
        // because the answer to the probe and the response headers travel the same way.
        QTRY_VERIFY_WITH_TIMEOUT(watcher->traffic().sessionDownload() >= 300000, 5000);
        QVERIFY(watcher->traffic().sessionUpload() > 0);

        // Stopped: nothing polls, the figures are gone.
        QObject::connect(m_host.get(), &CoreHost::coreStopped, watcher.get(), &TunnelMonitor::stop);
        QVERIFY(QCoro::waitFor(m_host->disconnect()));
        // Checked without a wait: stop() has to have run by the time the disconnect is finished.
        QVERIFY(!watcher->isFollowing());
        QCOMPARE(watcher->traffic().sessionBytes(), 0);
        QCOMPARE(watcher->verdict(), Verdict::Unknown);
    }

    void aFailedCheckNamesItsCause_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("node down") << QStringLiteral("down") << Verdict::Unreachable;
        QTest::newRow("wrong key") << QStringLiteral("key") << Verdict::Rejected;
        QTest::newRow("wrong key, clock 2 min off") << QStringLiteral("clock") << Verdict::ClockSkewed;
        QTest::newRow("nothing comes back") << QStringLiteral("silent") << Verdict::NoResponse;
    }
    // Starts from a working link and probe address and spoils one thing per row, so the verdict
    // can be traced to that fault alone.
    void aFailedCheckNamesItsCause()
    {
        QFETCH(QString, fault);
        QFETCH(Verdict, verdict);
        QString link = m_tunnel.link(QStringLiteral("n"));
        QString url = probeUrl();
        std::chrono::milliseconds rejectionWait = 12000ms;
        if (fault == u"down") {
            // The link names a free port instead of the server's own, so nothing is expected to
            // listen there.
            link = m_tunnel.link(QStringLiteral("n"), {}, test::freeLoopbackPort());
        } else if (fault == u"key" || fault == u"clock") {
            // Both rows use the same bad key and differ only in the offset: 2000 ms leaves the
            // blame with the key, -120000 ms moves it to the clock.
            link = m_tunnel.link(QStringLiteral("n"), kWrongKey);
            if (fault == u"clock")
                m_clockOffsetMs = -120000;
            else
                m_clockOffsetMs = 2000; // within the limit
        } else {
            // Here the node works and the probe's target stays silent. No rejection line is to be
            // expected, so the wait for one is cut from 12 s to 1 s.
            url = QStringLiteral("http://127.0.0.1:%1/").arg(m_silent.serverPort());
            rejectionWait = 1000ms;
        }
        // The web server counts over the whole run, including the healthy test, so only a
        // difference from this value says something about the row.
        const int hitsBefore = m_web.hits(QStringLiteral("/generate_204"));
        auto watcher = monitor(url, 2000ms, rejectionWait);
        QObject::connect(m_host.get(), &CoreHost::coreStarted, watcher.get(), &TunnelMonitor::follow);
        QVERIFY(connectTo(link));
        // Leaves room for the waits of the check one after another: 2 s, 2 s and up to 12 s.
        QTRY_VERIFY_WITH_TIMEOUT(!watcher->isChecking(), 25000);
        // Used in place of QCOMPARE so that a failure also prints the verdict's text and what the
        // tunnel server reported.
        QVERIFY2(watcher->verdict() == verdict,
                 qPrintable(TunnelHealth::lineText(watcher->verdict(), std::nullopt) + QLatin1Char('\n') +
                            m_tunnel.diagnostics()));
        QVERIFY(!watcher->latencyMs().has_value());
        QCOMPARE(m_web.hits(QStringLiteral("/generate_204")), hitsBefore); // nothing got through
    }
};

// Network replies, timers and coroutines need an application object with an event loop, but no
// GUI.
QTEST_GUILESS_MAIN(TestTunnelMonitor)
#include "tst_tunnelmonitor.moc"
