// The one place that picks the autostart entry for the platform.
#include "platform/autostart.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/windows/registryautostart.h"
#else
#include "platform/linux/xdgautostart.h"
#endif

namespace velmora {

std::shared_ptr<AutostartEntry> AutostartEntry::createForPlatform()
{
#ifdef Q_OS_WIN
    return std::make_shared<RegistryAutostart>();
#else
    return std::make_shared<XdgAutostart>();
#endif
}

} // namespace velmora
