#pragma once
// Device facts on Windows: registry values under HKLM and the build number from RtlGetVersion.
// Win32 and the standard library only, so it can be built and tested on its own with MinGW.

#include "platform/deviceinformation.h"

namespace velmora {

class WindowsDeviceInformation final : public DeviceInformation
{
public:
    // "MachineId" under HKLM\SOFTWARE\Microsoft\SQMClient; a missing key is a Failure.
    std::variant<std::optional<std::string>, Failure> machineId() const override;
    // "ProductName" under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion; any read error is "missing".
    std::optional<std::string> productName() const override;
    // "DisplayVersion" under the same key; absent on older Windows and on Wine.
    std::optional<std::string> displayVersion() const override;
    // dwBuildNumber from ntdll's RtlGetVersion, which, unlike GetVersionEx, is not shimmed.
    std::variant<std::uint32_t, Failure> buildNumber() const override;
};

} // namespace velmora
