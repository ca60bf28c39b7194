#include "tunnel/proxyguard.h"

#include "base/log.h"

#include <QCoreApplication>

namespace velmora {

QStringList ProxyGuard::arguments(const Request &request)
{
    return {kModeArgument, QString::number(request.clientProcessId), request.preferencesFile};
}

std::optional<ProxyGuard::Request> ProxyGuard::parse(const QStringList &arguments)
{
    if (arguments.size() != 3 || arguments.at(0) != kModeArgument)
        return std::nullopt;
    bool number = false;
    const qint64 processId = arguments.at(1).toLongLong(&number);
    if (!number || processId <= 0)
        return std::nullopt;
    return Request{processId, arguments.at(2)};
}

ProxyGuard::ProxyGuard(QString program, QString preferencesFile)
    : m_program(std::move(program))
    , m_preferencesFile(std::move(preferencesFile))
{
    // The guard outlives a client that dies: it reads nothing from the client and writes into the
    // client's own output streams, never into a pipe that would break with the client.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
}

ProxyGuard::~ProxyGuard()
{
    stop();
}

bool ProxyGuard::start()
{
    if (isRunning())
        return true;
    m_process.setProgram(m_program);
    m_process.setArguments(arguments({QCoreApplication::applicationPid(), m_preferencesFile}));
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        logLine(QStringLiteral("代理守护启动失败: ") + m_process.errorString());
        return false;
    }
    return true;
}

void ProxyGuard::stop()
{
    if (!isRunning())
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace velmora
