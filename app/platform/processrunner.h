#pragma once
// Runs command-line tools such as `reg`, `powershell` and `gsettings`: never through a shell, the tool
// looked up on PATH, arguments passed one by one exactly as given, standard input closed (the null
// device) and a time limit after which the tool is ended, so a tool that waits for input or never
// exits cannot hold up what runs after it. What the tool writes to its standard output is kept.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>

namespace velmora {

struct ProcessResult
{
    bool started = false; // false when the tool was not found, could not be started or was ended
                          // at the time limit
    int exitCode = -1;
    QString errorText; // why it did not run to its end
    QByteArray output; // what the tool wrote to its standard output
};

class ProcessRunner final
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30000};

    // Runs the tool and waits for it to end, blocking the calling thread. For the few places that
    // must finish before anything else happens (start-up, window teardown, the proxy guard).
    static ProcessResult runBlocking(const QString &tool, const QStringList &arguments);
    // Runs the tool and resumes when it has ended.
    static QCoro::Task<ProcessResult> run(QString tool, QStringList arguments);

    // The limit for every later run (30 s unless a test shortens it).
    static void setTimeLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds timeLimit();

private:
    static QString locate(const QString &tool);
};

} // namespace velmora
