/*
 * Starts a tool found on PATH with a fixed channel setup and turns its end into a ProcessResult,
 * either blocking the thread or as a coroutine. Both ways take the same path: locate, prepare,
 * start, wait under the shared time limit, then collect the output or an error text. A tool that
 * is not found, fails to start or overruns comes back with started false and exit code -1.
 */
#include "platform/processrunner.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>
#include <memory>

namespace velmora {

namespace {

// One limit for the whole process, atomic so that a run on one thread can read it while another
// sets it.
std::atomic<qint64> g_timeLimitMs{ProcessRunner::kDefaultTimeLimit.count()};

void prepare(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());
}

QString overtimeText(const QString &tool, std::chrono::milliseconds limit)
{
    return tool + QStringLiteral(": did not finish within %1 ms and was ended").arg(limit.count());
}

} // namespace

void ProcessRunner::setTimeLimit(std::chrono::milliseconds limit)
{
    g_timeLimitMs.store(limit.count());
}

std::chrono::milliseconds ProcessRunner::timeLimit()
{
    return std::chrono::milliseconds(g_timeLimitMs.load());
}

QString ProcessRunner::locate(const QString &tool)
{
    return QStandardPaths::findExecutable(tool);
}

ProcessResult ProcessRunner::runBlocking(const QString &tool, const QStringList &arguments)
{
    const QString program = locate(tool);
    if (program.isEmpty())
        return {false, -1, tool + QLatin1String(": not found on PATH"), {}};
    // Taken once, so that the wait and the error text use the same limit even if it is changed
    // meanwhile.
    const std::chrono::milliseconds limit = timeLimit();
    QProcess process;
    prepare(process, program, arguments);
    process.start();
    if (!process.waitForStarted())
        return {false, -1, process.errorString(), {}};
    if (!process.waitForFinished(int(limit.count()))) {
        process.kill();
        process.waitForFinished(5000);
        return {false, -1, overtimeText(tool, limit), {}};
    }
    return {true, process.exitCode(), {}, process.readAllStandardOutput()};
}

// The parameters are taken by value because the coroutine can outlive the call: a reference could
// dangle after the first suspension.
QCoro::Task<ProcessResult> ProcessRunner::run(QString tool, QStringList arguments)
{
    const QString program = locate(tool);
    if (program.isEmpty())
        co_return ProcessResult{false, -1, tool + QLatin1String(": not found on PATH"), {}};
    const std::chrono::milliseconds limit = timeLimit();
    QProcess process;
    prepare(process, program, arguments);
    auto coProcess = qCoro(process);
    if (!co_await coProcess.start())
        co_return ProcessResult{false, -1, process.errorString(), {}};
    bool overtime = false;
    // A short tool may have ended by the time the start resumes; its finished signal would then be
    // past, and waiting for it would never return.
    if (process.state() != QProcess::NotRunning) {
        // Killing the tool at the limit finishes it, which resumes the wait below.
        QTimer limitTimer;
        limitTimer.setSingleShot(true);
        QObject::connect(&limitTimer, &QTimer::timeout, &process, [&process, &overtime] {
            overtime = true;
            process.kill();
        });
        limitTimer.start(limit);
        co_await qCoro(&process, &QProcess::finished);
        limitTimer.stop();
    }
    if (overtime)
        co_return ProcessResult{false, -1, overtimeText(tool, limit), {}};
    co_return ProcessResult{true, process.exitCode(), {}, process.readAllStandardOutput()};
}

} // namespace velmora
