#include "platform/processrunner.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QProcess>
#include <QStandardPaths>

namespace velmora {

QString ProcessRunner::locate(const QString &tool)
{
    return QStandardPaths::findExecutable(tool);
}

ProcessResult ProcessRunner::runBlocking(const QString &tool, const QStringList &arguments)
{
    const QString program = locate(tool);
    if (program.isEmpty())
        return {false, -1, tool + QLatin1String(": not found on PATH")};
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return {false, -1, process.errorString()};
    process.waitForFinished(-1);
    return {true, process.exitCode(), {}};
}

QCoro::Task<ProcessResult> ProcessRunner::run(QString tool, QStringList arguments)
{
    const QString program = locate(tool);
    if (program.isEmpty())
        co_return ProcessResult{false, -1, tool + QLatin1String(": not found on PATH")};
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    auto coProcess = qCoro(process);
    if (!co_await coProcess.start())
        co_return ProcessResult{false, -1, process.errorString()};
    if (process.state() != QProcess::NotRunning)
        co_await qCoro(&process, &QProcess::finished);
    co_return ProcessResult{true, process.exitCode(), {}};
}

} // namespace velmora
