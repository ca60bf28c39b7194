#pragma once
// The seam to the operating system's device facts that make up the device identity. Standard
// library only, so the Windows implementation builds without Qt.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace velmora {

class DeviceInformation
{
public:
    // A query that could not be answered at all, with the reason for the log.
    struct Failure
    {
        std::string reason;
    };

    virtual ~DeviceInformation() = default;

    // The machine identifier as stored (on Windows a GUID in braces), UTF-8; std::nullopt when the
    // value is missing; a Failure when the place that holds it is missing.
    virtual std::variant<std::optional<std::string>, Failure> machineId() const = 0;
    // The operating system's product name, UTF-8, if it can be read.
    virtual std::optional<std::string> productName() const = 0;
    // The feature-update version ("23H2"), UTF-8, if it can be read.
    virtual std::optional<std::string> displayVersion() const = 0;
    // The build number from the operating system's version query.
    virtual std::variant<std::uint32_t, Failure> buildNumber() const = 0;

    static std::unique_ptr<DeviceInformation> createForPlatform();
};

} // namespace velmora
