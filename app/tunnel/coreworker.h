#pragma once
// Runs the core library's blocking calls off the UI thread. Starts and stops go one at a time through
// one worker thread, in the order they were asked for; probes go through a second one, so a probe that
// waits for its time limit never holds up a stop. The awaiting coroutine resumes on its own thread.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QThreadPool>
#include <functional>

namespace velmora {

struct CoreCall
{
    QByteArray result;
    QString error; // the call threw: its message; empty when it returned

    bool failed() const { return !error.isEmpty(); }
};

class CoreWorker final
{
public:
    CoreWorker();
    // Waits for the calls still running: the library must not be unloaded under them.
    ~CoreWorker();
    CoreWorker(const CoreWorker &) = delete;
    CoreWorker &operator=(const CoreWorker &) = delete;

    // A start or a stop of the core.
    QCoro::Task<CoreCall> lifecycle(std::function<QByteArray()> call);
    // A probe through the running core.
    QCoro::Task<CoreCall> probe(std::function<QByteArray()> call);

private:
    QThreadPool m_lifecycle;
    QThreadPool m_probes;
};

} // namespace velmora
