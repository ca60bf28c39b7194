/*
 * Starts the backend and learns its address from its own output, since port 0 leaves the choice of
 * port open until it listens. Standard output gathers in m_output, which the constructor and
 * waitForLine both search from the beginning, so a line split across two reads still matches and
 * earlier text still counts.
 */
#include "devbackendprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace velmora::test {

DevBackendProcess::DevBackendProcess(const QString &executable, const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(executable, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    if (!m_process.waitForStarted(10000))
        return;
    // The closing line break keeps a half-arrived port from matching: "...:54" has to wait for
    // "321\n".
    static const QRegularExpression listening(
        QStringLiteral("dev-backend listening on (http://127\\.0\\.0\\.1:\\d+)\n"));
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
        if (match.hasMatch()) {
            m_baseUrl = match.captured(1);
            return;
        }
    }
}

QString DevBackendProcess::waitForLine(const QString &pattern, int timeoutMs)
{
    const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Reading and matching come before the exit test, so the last lines of an ended process
        // are still found.
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = expression.match(QString::fromUtf8(m_output));
        if (match.hasMatch())
            return match.captured(1);
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

DevBackendProcess::~DevBackendProcess()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace velmora::test
