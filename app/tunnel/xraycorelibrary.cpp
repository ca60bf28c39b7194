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

struct FreeDeleter
{
    void operator()(char *buffer) const { std::free(buffer); }
};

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

void XrayCoreLibrary::load()
{
    if (m_library)
        return;
    auto library = std::make_unique<QLibrary>(m_path);
    if (!library->load())
        fail(library->errorString());
    m_library = std::move(library);
}

QFunctionPointer XrayCoreLibrary::resolve(const char *symbol)
{
    load();
    QFunctionPointer function = m_library->resolve(symbol);
    if (!function)
        fail(QStringLiteral("entry point %1 not found in %2").arg(QLatin1String(symbol), m_path));
    return function;
}

QByteArray XrayCoreLibrary::run(const QByteArray &request)
{
    if (!m_run)
        m_run = reinterpret_cast<RunFunction>(resolve("CGoRunXray"));

    // The core reads the request as a C string; the buffer lives outside Qt's containers so that its
    // lifetime is ours alone, and is released once the call has returned (or thrown).
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char *>(std::malloc(request.size() + 1)));
    if (!buffer)
        throw std::bad_alloc();
    std::memcpy(buffer.get(), request.constData(), request.size());
    buffer.get()[request.size()] = '\0';
    return resultOf("CGoRunXray", m_run(buffer.get()));
}

QByteArray XrayCoreLibrary::stop()
{
    if (!m_stop)
        m_stop = reinterpret_cast<StopFunction>(resolve("CGoStopXray"));
    return resultOf("CGoStopXray", m_stop());
}

} // namespace velmora
