/*
 * Answers each request for proxy settings with std::nullopt.
 */
#include "platform/linux/linuxproxysettings.h"

namespace velmora {

std::optional<ProxySettings> LinuxProxySettings::read() const
{
    return std::nullopt;
}

} // namespace velmora
