#pragma once
// The seam to the user's own per-user proxy settings: what they are right now, read before the
// client points the proxy at its core, so that every switch-off can give them back. On Windows these
// are the three values under HKCU\...\Internet Settings; a desktop on another platform maps its own
// settings onto the same three. Standard library only, so the Windows implementation builds without
// Qt.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

// Each value absent when it is not set at all.
struct ProxySettings
{
    std::optional<std::uint32_t> enable; // "ProxyEnable": 0 off, anything else on
    std::optional<std::string> server;   // "ProxyServer", UTF-8
    std::optional<std::string> bypass;   // "ProxyOverride", UTF-8

    bool operator==(const ProxySettings &) const = default;
};

class ProxySettingsReader
{
public:
    virtual ~ProxySettingsReader() = default;

    // The values as they are now; std::nullopt when the place that holds them cannot be read at all
    // (then nothing is remembered and the switch-off is the plain one).
    virtual std::optional<ProxySettings> read() const = 0;

    static std::unique_ptr<ProxySettingsReader> createForPlatform();
};

} // namespace velmora
