// The tool runner behind the proxy switch: standard input is the null device (a tool that reads it
// gets end-of-file at once instead of waiting for ever), and a tool that does not end within the time
// limit is ended and reported as one that could not be started, so it cannot block later connects,
// disconnects and resets. The tools are scripts on PATH.

#include "faketools.h"
#include "logcapture.h"
#include "platform/processrunner.h"
#include "platform/windows/windowsproxysettingswriter.h"
#include "tunnel/systemproxy.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Replaces the fake `reg` by a script with this body (after the shebang line).
void scriptReg(const test::FakeTools &tools, const QByteArray &body)
{
    QFile script(tools.folder() + QStringLiteral("/reg"));
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\n" + body + "\n");
}

// Runs the tool to its end in the background, so a test can wait for it with a limit of its own.
QCoro::Task<> runInto(ProcessResult *result, bool *done)
{
    const QStringList arguments{QStringLiteral("add")};
    *result = co_await ProcessRunner::run(QStringLiteral("reg"), arguments);
    *done = true;
}

QCoro::Task<> switchOffInto(bool *switched, bool *done)
{
    SystemProxy proxy(nullptr, nullptr, std::make_shared<WindowsProxySettingsWriter>());
    *switched = co_await proxy.disable();
    *done = true;
}

} // namespace

class TestProcessRunner : public QObject
{
    Q_OBJECT

private slots:
    void init() { ProcessRunner::setTimeLimit(2s); }
    void cleanup() { ProcessRunner::setTimeLimit(ProcessRunner::kDefaultTimeLimit); }

    void theLimitIsThirtySeconds() { QCOMPARE(ProcessRunner::kDefaultTimeLimit, 30000ms); }

    void tools_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("exitCode");
        // `cat` ends at end-of-file: at once on the null device, never on an open pipe.
        const QByteArray readsInput = "cat > /dev/null; exit 4";
        const QByteArray neverEnds = "exec sleep 60";
        QTest::newRow("reads its input, waited for") << readsInput << false << true << 4;
        QTest::newRow("reads its input, blocking") << readsInput << true << true << 4;
        QTest::newRow("never ends, waited for") << neverEnds << false << false << -1;
        QTest::newRow("never ends, blocking") << neverEnds << true << false << -1;
    }
    void tools()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, blocking);
        QFETCH(bool, started);
        QFETCH(int, exitCode);
        test::FakeTools tools;
        scriptReg(tools, script);
        QElapsedTimer clock;
        clock.start();
        ProcessResult result;
        if (blocking) {
            result = ProcessRunner::runBlocking(QStringLiteral("reg"), {QStringLiteral("add")});
        } else {
            bool done = false;
            auto task = runInto(&result, &done);
            QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        }
        QVERIFY2(clock.elapsed() < 8000, "the tool held up its caller");
        QCOMPARE(result.started, started);
        QCOMPARE(result.exitCode, exitCode);
        if (!started)
            QVERIFY2(result.errorText.contains(QStringLiteral("did not finish within 2000 ms")),
                     qPrintable(result.errorText));
    }

    // A `reg` that hangs makes the switch report a failure, and the next one runs.
    void aHangingToolFailsTheSwitchInsteadOfBlockingIt()
    {
        test::FakeTools tools;
        scriptReg(tools, "exec sleep 60");
        test::LogCapture log;
        bool done = false;
        bool switched = true;
        auto task = switchOffInto(&switched, &done);
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QVERIFY(!switched);
        QVERIFY(log.anyLineContains(QStringLiteral("关闭系统代理失败: reg: did not finish within")));
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
