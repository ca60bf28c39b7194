#pragma once
// Device facts on Linux for development and tests: the systemd machine id and the os-release
// names. There is no Windows build number here; it is reported as 0.

#include "platform/deviceinformation.h"

#include <string>
#include <vector>

namespace velmora {

class LinuxDeviceInformation final : public DeviceInformation
{
public:
    // The standard places: /etc/machine-id, then /var/lib/dbus/machine-id; /etc/os-release, then
    // /usr/lib/os-release.
    LinuxDeviceInformation();
    // Other files in the same roles, tried in order (tests).
    LinuxDeviceInformation(std::vector<std::string> machineIdFiles, std::vector<std::string> osReleaseFiles);

    // The first non-empty, initialised machine id. Having none is a Failure, not an empty id: an
    // empty id would tie every such machine to one guest account, the fallback id does not.
    std::variant<std::optional<std::string>, Failure> machineId() const override;
    // PRETTY_NAME, else NAME, of the first os-release file that exists.
    std::optional<std::string> productName() const override;
    // VERSION_ID of the same file.
    std::optional<std::string> displayVersion() const override;
    // Always 0: a kernel version is no Windows build and must not turn "10" into "11".
    std::variant<std::uint32_t, Failure> buildNumber() const override;

private:
    std::optional<std::string> osReleaseValue(const std::string &name) const;

    std::vector<std::string> m_machineIdFiles;
    std::vector<std::string> m_osReleaseFiles;
};

} // namespace velmora
