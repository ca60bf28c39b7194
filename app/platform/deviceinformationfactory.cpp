// The one place that picks the device information for the platform.
#include "platform/deviceinformation.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/windows/windowsdeviceinformation.h"
#else
#include "platform/linux/linuxdeviceinformation.h"
#endif

namespace velmora {

std::unique_ptr<DeviceInformation> DeviceInformation::createForPlatform()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsDeviceInformation>();
#else
    return std::make_unique<LinuxDeviceInformation>();
#endif
}

} // namespace velmora
