#pragma once
// The package version as the executable's version resource states it ("1.1.0+110" in ProductVersion).
// Win32 and the standard library only, so it can be built and tested on its own with MinGW.

#include <optional>
#include <string>

namespace velmora::win {

struct PackageVersion
{
    std::string version;                    // "1.1.0"
    std::optional<std::string> buildNumber; // "110"; absent when the text has no "+<build>"
};

// A string value ("ProductVersion", "ProductName", ...) of the file's version resource, in its first
// listed language, UTF-8; nothing when the file has no such value.
std::optional<std::string> versionString(const std::wstring &filePath, const wchar_t *name);

// The version and build of the file's "ProductVersion"; nothing when it has none.
std::optional<PackageVersion> packageVersionOf(const std::wstring &filePath);

// The same for the running program's executable.
std::optional<PackageVersion> executablePackageVersion();

} // namespace velmora::win
