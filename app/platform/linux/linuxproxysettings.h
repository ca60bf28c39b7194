#pragma once
// The user's proxy settings on Linux: there is no registry, so nothing can be read and the registry
// commands (their tools are normally absent here) run as they are. The desktop's own proxy is read and
// given back through DesktopProxySettings.

#include "platform/proxysettings.h"

namespace velmora {

class LinuxProxySettings final : public ProxySettingsReader
{
public:
    std::optional<ProxySettings> read() const override;
};

} // namespace velmora
