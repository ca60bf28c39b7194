#pragma once
// The Xray core library loaded at run time from the executable's directory, and its entry points:
// start and stop, the tunnel's traffic counters, the core's log lines and a probe through the tunnel.
// Once loaded it stays loaded; a failed load is retried by the next call. Calls of one entry point must
// not overlap; calls of different ones may come from different threads (the library serialises them).

#include <QByteArray>
#include <QLibrary>
#include <QMutex>
#include <QString>
#include <memory>

namespace velmora {

class XrayCoreLibrary final
{
public:
    // The core's C entry points: a NUL-terminated UTF-8 request in, a NUL-terminated UTF-8 result out.
    // The result buffer belongs to the core.
    using RunFunction = char *(*)(char *request);
    using StopFunction = char *(*)();
    using RequestFunction = char *(*)(char *request);
    using QueryFunction = char *(*)();

    // "libXray.dll" on Windows, "libXray.so" elsewhere.
    static QString fileName();

    // `path` is the full path of the library file; nothing is loaded before the first call.
    explicit XrayCoreLibrary(QString path);
    ~XrayCoreLibrary();
    XrayCoreLibrary(const XrayCoreLibrary &) = delete;
    XrayCoreLibrary &operator=(const XrayCoreLibrary &) = delete;

    // Calls CGoRunXray with a copy of `request` in a NUL-terminated buffer allocated with malloc and
    // freed after the call. Throws std::runtime_error when the library or the entry point cannot be
    // found or the core returns a null pointer.
    QByteArray run(const QByteArray &request);
    // Calls CGoStopXray; throws like run().
    QByteArray stop();
    // CGoQueryTraffic: the tunnel's counters of the running core. Throws like run().
    QByteArray queryTraffic();
    // CGoReadLog: the core's log lines since the last read. Throws like run().
    QByteArray readLog();
    // CGoProbe: an HTTP GET through the tunnel's outbound; blocks up to the request's limit. Throws
    // like run().
    QByteArray probe(const QByteArray &request);

private:
    void load();
    // The entry point in `slot` once the library is loaded; throws when the library lacks it.
    template<typename Function> Function entryPoint(Function XrayCoreLibrary::*slot, const char *symbol);
    QByteArray callWithRequest(const char *symbol, RequestFunction function, const QByteArray &request);

    QString m_path;
    // Dropped after a failed load: a QLibrary that failed once does not find the file on a later
    // attempt (Qt 6.4), a fresh one does.
    std::unique_ptr<QLibrary> m_library;
    QMutex m_loading;
    RunFunction m_run = nullptr;
    StopFunction m_stop = nullptr;
    QueryFunction m_traffic = nullptr;
    QueryFunction m_log = nullptr;
    RequestFunction m_probe = nullptr;
};

} // namespace velmora
