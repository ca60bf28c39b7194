// The one place that picks the proxy settings writer for the platform.
#include "platform/proxysettingswriter.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/windows/windowsproxysettingswriter.h"
#endif

namespace velmora {

std::shared_ptr<ProxySettingsWriter> ProxySettingsWriter::createForPlatform()
{
#ifdef Q_OS_WIN
    return std::make_shared<WindowsProxySettingsWriter>();
#else
    return nullptr; // no registry: the desktop's own proxy is the whole of it
#endif
}

} // namespace velmora
