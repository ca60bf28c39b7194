#pragma once
// The user's proxy settings on Linux. The client does not manage the desktop's proxy here yet (the
// `reg` tool it runs is normally absent), so the user's own settings are never touched and there is
// nothing to give back: the reader reports no values. A desktop implementation (gsettings, KDE's
// configuration) takes its place when the client learns to point the desktop's proxy at the core.

#include "platform/proxysettings.h"

namespace velmora {

class LinuxProxySettings final : public ProxySettingsReader
{
public:
    std::optional<ProxySettings> read() const override;
};

} // namespace velmora
