// The one place where the host's platform differences are decided.
#include "platformhost.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "win32/comapartment.h"
#include "win32/console.h"
#include "win32/crashguard.h"
#include "win32/dllsearch.h"
#include "win32/proxyswitchoff.h"
#include "win32/windowicon.h"
#include "win32/windowtheme.h"
#include "windowsmessagefilter.h"

#include <QGuiApplication>
#include <QWindow>
#else
#include "tunnel/systemproxy.h"
#endif

namespace velmora {

#ifdef Q_OS_WIN

struct PlatformHost::Windows
{
    win::ComApartment com;
    std::unique_ptr<WindowsMessageFilter> filter;
};

PlatformHost::PlatformHost()
{
    win::restrictDllSearch();
    win::attachConsole();
    m_windows = std::make_unique<Windows>();
    win::installCrashGuard();
}

PlatformHost::~PlatformHost()
{
    if (m_windows->filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_windows->filter.get());
}

void PlatformHost::watchWindow(QWindow &window)
{
    // winId() creates the native window (still hidden) if it does not exist yet.
    void *handle = reinterpret_cast<void *>(window.winId());
    win::applyWindowIcon(handle);
    win::applyWindowTheme(handle);
    m_windows->filter = std::make_unique<WindowsMessageFilter>(handle);
    QCoreApplication::instance()->installNativeEventFilter(m_windows->filter.get());
}

void PlatformHost::switchProxyOffAtTeardown()
{
    win::switchProxyOff();
}

#else

struct PlatformHost::Windows
{};

PlatformHost::PlatformHost() = default;
PlatformHost::~PlatformHost() = default;

void PlatformHost::watchWindow(QWindow &) {}

void PlatformHost::switchProxyOffAtTeardown()
{
    SystemProxy::switchOffBlocking();
}

#endif

} // namespace velmora
