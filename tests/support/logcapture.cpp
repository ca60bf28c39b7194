/*
 * Collects debug messages by swapping in its own Qt message handler for the lifetime of a
 * LogCapture. The handler is a plain function, so the lines and the current capture live in
 * file-level variables guarded by one mutex.
 */
#include "logcapture.h"

#include <QMutex>

namespace velmora::test {

namespace {
QMutex mutex;
QStringList captured;
LogCapture *active = nullptr;
QtMessageHandler chained = nullptr;
} // namespace

LogCapture::LogCapture()
{
    // Held across the swap: a message from another thread waits here until the handler's state is
    // complete.
    QMutexLocker lock(&mutex);
    captured.clear();
    active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    chained = m_previous;
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&mutex);
    qInstallMessageHandler(m_previous);
    active = nullptr;
    chained = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&mutex);
        if (active && type == QtDebugMsg)
            captured.append(message);
    }
    // Runs after the lock is released, because the mutex is not recursive and the chained handler
    // may log itself.
    if (chained && qEnvironmentVariableIsSet("VELMORA_TEST_SHOW_LOG"))
        chained(type, context, message);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

bool LogCapture::anyLineContains(const QString &text) const
{
    const QStringList all = lines();
    for (const QString &line : all) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&mutex);
    captured.clear();
}

} // namespace velmora::test
