// ApiClient's failover against real servers on 127.0.0.1: dead domains, stalled domains, and TLS
// failures that must not fail over.
#include "apiclientrig.h"
#include "logcapture.h"
#include "testbackend.h"
#include "testbackendtls.h"

#include <QSet>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// Dead domains whose masked forms differ, so log lines tell them apart.
QStringList distinctDeadDomains(int count)
{
    // Draws closed addresses until enough of them have different masks. An address whose mask was
    // already seen is thrown away and another is drawn, so the loop may run more than count times.
    QStringList domains;
    QSet<QString> masks;
    while (domains.size() < count) {
        const QString domain = TestBackend::closedBaseUrl();
        if (!masks.contains(ApiDomainPool::maskedDomain(domain))) {
            masks.insert(ApiDomainPool::maskedDomain(domain));
            domains.append(domain);
        }
    }
    return domains;
}

// The lines of the failover story, with the varying socket error text cut off.
QStringList failoverLines(const LogCapture &log)
{
    QStringList story;
    for (const QString &line : log.lines()) {
        if (line.startsWith(QLatin1String("Network error on domain ")) ||
            line.startsWith(QLatin1String("Timeout on domain ")))
            story.append(line.section(QStringLiteral(": "), 0, 0));
        else if (line.startsWith(QLatin1String("Switching to next domain: ")) ||
                 line.startsWith(QLatin1String("All API domains failed")))
            story.append(line);
    }
    return story;
}

} // namespace

class ApiFailoverTest final : public QObject
{
    Q_OBJECT

private slots:
    void failoverVisitsEveryDeadDomainOnceFromTheCurrentOne()
    {
        const QStringList dead = distinctDeadDomains(3);
        // Starts at position 1 of 3, so the expected path is 1, 2, 0. Starting at 0 would not show
        // that the search wraps round the end of the list.
        Rig rig(dead, 1);
        // Sets a token so that the last check has something to look for: it must not turn up in a
        // log line even when each domain fails.
        rig.client.setTokens(kToken, QString());
        LogCapture log;

        const auto outcome = run(rig.client.post(kPath, {}, RequestBody{{"k", "v"}}));

        QCOMPARE(outcome.text(),
                 QStringLiteral(
                     "NetworkException: ApiException: 网络连接失败，请检查网络设置 (statusCode: null)"));
        const auto masked = [&dead](int i) { return ApiDomainPool::maskedDomain(dead[i]); };
        // Three errors but only two switches: after the last domain there is nothing left to
        // switch to, and the summary line follows directly.
        QCOMPARE(failoverLines(log), (QStringList{
                                         QStringLiteral("Network error on domain ") + masked(1),
                                         QStringLiteral("Switching to next domain: ") + masked(2),
                                         QStringLiteral("Network error on domain ") + masked(2),
                                         QStringLiteral("Switching to next domain: ") + masked(0),
                                         QStringLiteral("Network error on domain ") + masked(0),
                                         QStringLiteral("All API domains failed after 3 attempts"),
                                     }));
        // The pool stays on the last domain tried, position 0, and does not return to 1. That
        // position is also saved, although no domain answered.
        QCOMPARE(rig.pool.currentIndex(), 0);
        QCOMPARE(rig.savedIndex(), std::optional<qint64>(0));
        QVERIFY(!log.anyLineContains(kToken));
    }

    void deadDomainFailsOverToOneThatAnswers()
    {
        TestBackend live;
        live.setReply(kServerPath,
                      ScriptedReply::json({{QStringLiteral("code"), 200}, {QStringLiteral("msg"), "ok"}}));
        const QString dead = TestBackend::closedBaseUrl();
        // The dead domain is current and last in the list, so reaching the live one at position 0
        // takes a wrap round the end.
        Rig rig({live.baseUrl(), dead}, 1);
        LogCapture log;

        const auto outcome = run(rig.client.post(kPath, {}, RequestBody{{"k", "v"}}));

        QCOMPARE(outcome.text(),
                 QStringLiteral("ApiResponse(success: true, message: ok, code: 200, data: null)"));
        // The dead domain cannot record anything, so the one request here is the repeat after the
        // failover.
        QCOMPARE(live.requests().size(), 1);
        QCOMPARE(live.requests().first().body, QByteArray(R"({"k":"v"})")); // the same request, repeated
        QCOMPARE(rig.savedIndex(), std::optional<qint64>(0));
    }

    void stalledDomainTimesOutAndFailsOver()
    {
        TestBackend stalled;
        // The delay is five times the attempt limit set below, so this reply cannot arrive in
        // time.
        stalled.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}).after(10s));
        TestBackend live;
        live.setReply(kServerPath,
                      ScriptedReply::json({{QStringLiteral("code"), 200}, {QStringLiteral("msg"), "ok"}}));
        Rig rig({stalled.baseUrl(), live.baseUrl()});
        rig.client.setAttemptLimit(2s); // a live domain answers well within it, the stalled one never
        LogCapture log;

        const auto outcome = run(rig.client.post(kPath));

        QCOMPARE(outcome.text(),
                 QStringLiteral("ApiResponse(success: true, message: ok, code: 200, data: null)"));
        // The full story is compared, so a stall has to be logged as a timeout and not as a
        // network error, with a single switch after it.
        QCOMPARE(
            failoverLines(log),
            (QStringList{
                QStringLiteral("Timeout on domain ") + ApiDomainPool::maskedDomain(stalled.baseUrl()),
                QStringLiteral("Switching to next domain: ") + ApiDomainPool::maskedDomain(live.baseUrl()),
            }));
        // The stalled server did receive the request, once: a timeout moves on to the next domain
        // and does not retry the same one.
        QCOMPARE(stalled.requests().size(), 1);
        QCOMPARE(rig.savedIndex(), std::optional<qint64>(1));
    }

    void lastStalledDomainRaisesTimeout()
    {
        TestBackend stalled;
        stalled.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}).after(10s));
        // With a single domain there is no next one, so the timeout itself becomes the result. It
        // must surface as RequestTimeoutException, not as the NetworkException that dead domains
        // give.
        Rig rig({stalled.baseUrl()});
        rig.client.setAttemptLimit(2s); // a live domain answers well within it, the stalled one never
        LogCapture log;

        const auto outcome = run(rig.client.post(kPath));

        QCOMPARE(
            outcome.text(),
            QStringLiteral("RequestTimeoutException: ApiException: 请求超时，请稍后重试 (statusCode: null)"));
        QVERIFY(log.contains(QStringLiteral("All API domains failed after 1 attempts")));
    }

    void tls_data()
    {
        QTest::addColumn<bool>("trustTestCa");
        QTest::newRow("test CA trusted") << true;
        QTest::newRow("untrusted CA: unexpected error, no failover") << false;
    }

    // Both rows use the same two servers and differ only in whether the client knows the test CA.
    // The fallback would answer with success, so a wrong failover would show in its request list.
    void tls()
    {
        QFETCH(bool, trustTestCa);
        TestBackend secure(TestBackend::Transport::Https);
        secure.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        TestBackend fallback;
        fallback.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        Rig rig({secure.baseUrl(), fallback.baseUrl()});
        // Has to happen before the request is sent, because the certificate is checked during the
        // handshake.
        if (trustTestCa)
            rig.client.setAdditionalCaCertificates({TestBackendTls::instance().caCertificate()});
        LogCapture log;

        const auto outcome = run(rig.client.post(kPath));

        // Holds for both rows: with a trusted CA the first domain answers, and with an untrusted
        // one the error must stop the request there.
        QVERIFY(fallback.requests().isEmpty());
        QCOMPARE(rig.pool.currentIndex(), 0);
        if (trustTestCa) {
            // The message is empty because the scripted reply has a code but no msg.
            QCOMPARE(outcome.text(),
                     QStringLiteral("ApiResponse(success: true, message: , code: 200, data: null)"));
            QCOMPARE(secure.requests().size(), 1);
            return;
        }
        // Only the start and the end of the error are compared, since the TLS text between them
        // varies.
        QVERIFY2(outcome.error.startsWith(QStringLiteral("ApiException: ApiException: 未知错误: ")),
                 qPrintable(outcome.text()));
        QVERIFY(outcome.error.endsWith(QStringLiteral("(statusCode: null)")));
        // The handshake fails before any HTTP data is sent, so the server has no request to
        // record.
        QVERIFY(secure.requests().isEmpty());
        // A single line rules out failover lines as well: no network error, no switch and no
        // summary.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith(QStringLiteral("Unexpected error: ")),
                 qPrintable(log.lines().first()));
    }
};

// The servers and the client run in this one process and share the event loop of the application
// object created here.
QTEST_GUILESS_MAIN(ApiFailoverTest)
#include "tst_apifailover.moc"
