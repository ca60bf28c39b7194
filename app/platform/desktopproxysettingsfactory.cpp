// The one place that picks the desktop's proxy settings for the platform.
#include "platform/desktopproxysettings.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include "platform/linux/linuxdesktopproxysettings.h"
#endif

namespace velmora {

std::shared_ptr<DesktopProxySettings> DesktopProxySettings::createForPlatform()
{
#ifdef Q_OS_WIN
    return nullptr; // the registry commands of the system proxy are the whole of it
#else
    return LinuxDesktopProxySettings::detect();
#endif
}

} // namespace velmora
