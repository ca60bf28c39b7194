#include "platform/linux/linuxproxysettings.h"

namespace velmora {

std::optional<ProxySettings> LinuxProxySettings::read() const
{
    return ProxySettings{};
}

} // namespace velmora
