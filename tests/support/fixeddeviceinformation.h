#pragma once
// Device information with fixed answers, for tests that need a known identity or the fallback one.

#include "platform/deviceinformation.h"

namespace velmora::test {

class FixedDeviceInformation final : public DeviceInformation
{
public:
    // A readable Windows 11 machine.
    FixedDeviceInformation() = default;
    // A machine whose identifier cannot be read: the identity falls back to the time-based record.
    static std::shared_ptr<FixedDeviceInformation> unreadable();

    std::variant<std::optional<std::string>, Failure> machineId() const override;
    std::optional<std::string> productName() const override { return std::string("Windows 10 Pro"); }
    std::optional<std::string> displayVersion() const override { return std::string("23H2"); }
    std::variant<std::uint32_t, Failure> buildNumber() const override { return std::uint32_t(22631); }

private:
    bool m_readable = true;
};

} // namespace velmora::test
