#pragma once
// The client's side of the proxy guard: while the proxy points at the core, a small watcher process
// (this executable again, started in its guard mode with no window) waits for the client to end and,
// should it die without switching the proxy off (killed, a fatal error in the core library), runs
// the same switch-off. A normal disconnect or exit ends the guard first. The guard's own side is in
// the host (host/proxyguardmode.*).

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class ProxyGuard final
{
public:
    static inline const QString kModeArgument = QStringLiteral("--proxy-guard");

    // What the guard is told: the process to watch and the preference file that holds the user's
    // own proxy values, if any, at the moment it ends.
    struct Request
    {
        qint64 clientProcessId = 0;
        QString preferencesFile;
    };
    // The guard mode's command line after the program: "--proxy-guard" <process id> <file>.
    static QStringList arguments(const Request &request);
    // The request when `arguments` (after the program) asks for the guard mode, else nothing.
    static std::optional<Request> parse(const QStringList &arguments);

    ProxyGuard(QString program, QString preferencesFile);
    ~ProxyGuard(); // ends the guard

    // Starts the guard for this process (once; true when it runs).
    bool start();
    // Ends the guard without a switch-off.
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }

private:
    QString m_program;
    QString m_preferencesFile;
    QProcess m_process;
};

} // namespace velmora
