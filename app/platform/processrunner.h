#pragma once
// Runs command-line tools such as `reg` and `powershell`: never through a shell, the tool looked up
// on PATH, arguments passed one by one exactly as given.

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace velmora {

struct ProcessResult
{
    bool started = false; // false when the tool was not found or could not be started
    int exitCode = -1;
    QString errorText; // why it could not be started
};

class ProcessRunner final
{
public:
    // Runs the tool and waits for it to end, blocking the calling thread. For the few places that
    // must finish before anything else happens (start-up, window teardown).
    static ProcessResult runBlocking(const QString &tool, const QStringList &arguments);
    // Runs the tool and resumes when it has ended.
    static QCoro::Task<ProcessResult> run(QString tool, QStringList arguments);

private:
    static QString locate(const QString &tool);
};

} // namespace velmora
