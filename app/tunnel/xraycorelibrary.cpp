/*
 * Binds the core's C functions at run time and wraps them in calls that take and return
 * QByteArray. Each public call goes through entryPoint(), which loads the library on first use,
 * then calls the core and copies its answer in resultOf(). The mutex covers only the loading, so a
 * slow call into the core does not hold up the others.
 */
#include "tunnel/xraycorelibrary.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace velmora {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Memory from malloc must go back through free; unique_ptr's default delete would be undefined
// behaviour.
struct FreeDeleter
{
    void operator()(char *buffer) const { std::free(buffer); }
};

// Copies the text up to its NUL and leaves the core's buffer alone. An empty string is a valid
// result; only a null pointer is an error.
QByteArray resultOf(const char *entryPoint, const char *result)
{
    if (!result)
        fail(QStringLiteral("%1 returned no result").arg(QLatin1String(entryPoint)));
    return QByteArray(result);
}

} // namespace

QString XrayCoreLibrary::fileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("libXray.dll");
#else
    return QStringLiteral("libXray.so");
#endif
}

XrayCoreLibrary::XrayCoreLibrary(QString path)
    : m_path(std::move(path))
{}

XrayCoreLibrary::~XrayCoreLibrary() = default;

// m_library is set last and marks success. If loading throws, it stays null and the next call
// starts with a fresh QLibrary. A missing symbol does not fail the load: its pointer stays null
// and entryPoint() reports it when that function is wanted.
void XrayCoreLibrary::load()
{
    const QMutexLocker locker(&m_loading);
    if (m_library)
        return;
    auto library = std::make_unique<QLibrary>(m_path);
    if (!library->load())
        fail(library->errorString());
    // Every entry point is looked up once, here, so later calls from other threads only read them.
    m_run = reinterpret_cast<RunFunction>(library->resolve("CGoRunXray"));
    m_stop = reinterpret_cast<StopFunction>(library->resolve("CGoStopXray"));
    m_traffic = reinterpret_cast<QueryFunction>(library->resolve("CGoQueryTraffic"));
    m_log = reinterpret_cast<QueryFunction>(library->resolve("CGoReadLog"));
    m_probe = reinterpret_cast<RequestFunction>(library->resolve("CGoProbe"));
    m_library = std::move(library);
}

// Takes a pointer to the member, not its value, because the caller's arguments are evaluated
// before load() has filled the member in.
template<typename Function>
Function XrayCoreLibrary::entryPoint(Function XrayCoreLibrary::*slot, const char *symbol)
{
    load();
    const Function function = this->*slot;
    if (!function)
        fail(QStringLiteral("entry point %1 not found in %2").arg(QLatin1String(symbol), m_path));
    return function;
}

// One extra byte holds the NUL, so a 10-byte request allocates 11. The core sees the request only
// up to the first NUL inside it.
QByteArray XrayCoreLibrary::callWithRequest(const char *symbol, RequestFunction function,
                                            const QByteArray &request)
{
    // The core reads the request as a C string; the buffer lives outside Qt's containers so that its
    // lifetime is ours alone, and is released once the call has returned (or thrown).
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char *>(std::malloc(request.size() + 1)));
    if (!buffer)
        throw std::bad_alloc();
    std::memcpy(buffer.get(), request.constData(), request.size());
    buffer.get()[request.size()] = '\0';
    // The result is copied before the buffer is released, so it stays valid even if it points into
    // the request.
    return resultOf(symbol, function(buffer.get()));
}

QByteArray XrayCoreLibrary::run(const QByteArray &request)
{
    return callWithRequest("CGoRunXray", entryPoint(&XrayCoreLibrary::m_run, "CGoRunXray"), request);
}

QByteArray XrayCoreLibrary::stop()
{
    return resultOf("CGoStopXray", entryPoint(&XrayCoreLibrary::m_stop, "CGoStopXray")());
}

QByteArray XrayCoreLibrary::queryTraffic()
{
    return resultOf("CGoQueryTraffic", entryPoint(&XrayCoreLibrary::m_traffic, "CGoQueryTraffic")());
}

QByteArray XrayCoreLibrary::readLog()
{
    return resultOf("CGoReadLog", entryPoint(&XrayCoreLibrary::m_log, "CGoReadLog")());
}

QByteArray XrayCoreLibrary::probe(const QByteArray &request)
{
    return callWithRequest("CGoProbe", entryPoint(&XrayCoreLibrary::m_probe, "CGoProbe"), request);
}

} // namespace velmora
