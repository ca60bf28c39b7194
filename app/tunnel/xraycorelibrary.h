#pragma once
// The Xray core library loaded at run time from the executable's directory, and its two entry points.
// Once loaded it stays loaded; a failed load is retried by the next call.

#include <QByteArray>
#include <QLibrary>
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

private:
    void load();
    QFunctionPointer resolve(const char *symbol);

    QString m_path;
    // Dropped after a failed load: a QLibrary that failed once does not find the file on a later
    // attempt (Qt 6.4), a fresh one does.
    std::unique_ptr<QLibrary> m_library;
    RunFunction m_run = nullptr;
    StopFunction m_stop = nullptr;
};

} // namespace velmora
