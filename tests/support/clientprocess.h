#pragma once
// The real client as a child process for end-to-end tests: its own home (preferences live there), its
// own temporary folder (its automation socket lives there), offscreen (or on the platform that
// VELMORA_CLIENT_PLATFORM names). The client loads the core
// library beside its executable; a test that wants another one (the stand-in core) hands it in, and
// the client then runs from a copy of its executable in <home>/client-bin beside that library.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmora::test {

class ClientProcess final
{
public:
    enum class Output
    {
        Forwarded,  // the client's log to this process's error stream, its output to client.log
        LogFile,    // both into client.log, where log() reads them
        ClosedPipe, // its log into client.log; its output a pipe whose reader has gone (POSIX)
    };

    // `coreLibrary` set: the client runs from a copy of the executable beside that core library.
    // `arguments` follow the program on its command line.
    ClientProcess(const QString &executable, const QString &home, const QString &coreLibrary = {},
                  Output output = Output::Forwarded, const QStringList &arguments = {});
    ~ClientProcess();
    ClientProcess(const ClientProcess &) = delete;
    ClientProcess &operator=(const ClientProcess &) = delete;

    // The development profile's automation socket inside the private temporary folder.
    QString socket() const { return m_home + QStringLiteral("/velmora-automation-dev"); }
    QProcess &process() { return m_process; }
    // What the client wrote to client.log so far (its log too with Output::LogFile).
    QString log() const;
    // The preference file a client wrote under `home`, or empty when there is none yet.
    static QString preferencesFile(const QString &home);

private:
    QString m_home;
    QProcess m_process;
};

} // namespace velmora::test
