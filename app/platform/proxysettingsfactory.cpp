// The one place that picks the proxy settings reader for the platform.
#include "platform/proxysettings.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/windows/windowsproxysettings.h"
#else
#include "platform/linux/linuxproxysettings.h"
#endif

namespace velmora {

std::unique_ptr<ProxySettingsReader> ProxySettingsReader::createForPlatform()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsProxySettings>();
#else
    return std::make_unique<LinuxProxySettings>();
#endif
}

} // namespace velmora
