// Reads /etc/machine-id and os-release for LinuxDeviceInformation.
#include "platform/linux/linuxdeviceinformation.h"

#include <fstream>
#include <sstream>

namespace velmora {

namespace {

std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    // Without this, text made only of blanks would pass npos to substr(), which throws.
    if (first == std::string::npos)
        return {};
    // For "  ab\n" the first kept place is 2 and the last is 3, so 3 - 2 + 1 = 2 characters are
    // taken.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Gives std::nullopt only when the file cannot be opened; an empty file gives an empty string.
// osReleaseValue() relies on the difference to choose its file.
std::optional<std::string> readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// os-release values are shell-style: optionally quoted, with \ escaping \ " $ ` inside double quotes.
std::string unquote(const std::string &raw)
{
    // The size check comes first because a lone quote is its own matching end, and size() - 2
    // would then wrap around.
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') || raw.back() != raw.front())
        return raw;
    const std::string inner = raw.substr(1, raw.size() - 2);
    if (raw.front() == '\'')
        return inner;
    std::string value;
    for (size_t i = 0; i < inner.size(); ++i) {
        // Skips the backslash and keeps whatever follows it, so `a\$b` becomes `a$b` and `\\`
        // becomes one backslash. A backslash at the very end has nothing to escape and is kept.
        if (inner[i] == '\\' && i + 1 < inner.size())
            ++i;
        value += inner[i];
    }
    return value;
}

} // namespace

LinuxDeviceInformation::LinuxDeviceInformation()
    : LinuxDeviceInformation({"/etc/machine-id", "/var/lib/dbus/machine-id"},
                             {"/etc/os-release", "/usr/lib/os-release"})
{}

LinuxDeviceInformation::LinuxDeviceInformation(std::vector<std::string> machineIdFiles,
                                               std::vector<std::string> osReleaseFiles)
    : m_machineIdFiles(std::move(machineIdFiles))
    , m_osReleaseFiles(std::move(osReleaseFiles))
{}

std::variant<std::optional<std::string>, DeviceInformation::Failure> LinuxDeviceInformation::machineId() const
{
    for (const std::string &path : m_machineIdFiles) {
        const auto content = readFile(path);
        if (!content)
            continue;
        // systemd writes "uninitialized" until the first boot has completed.
        const std::string id = trimmed(*content);
        // An unusable id does not end the search; the next file is tried, just as when this one
        // cannot be opened.
        if (!id.empty() && id != "uninitialized")
            return std::optional<std::string>(id);
    }
    // Joins the paths tried for the log, as in "no machine id in /etc/machine-id,
    // /var/lib/dbus/machine-id".
    std::string places;
    for (const std::string &path : m_machineIdFiles)
        places += (places.empty() ? "" : ", ") + path;
    return Failure{"no machine id in " + places};
}

std::optional<std::string> LinuxDeviceInformation::productName() const
{
    // A PRETTY_NAME that is present but empty still counts as found; NAME is used only when there
    // is no such line.
    if (auto pretty = osReleaseValue("PRETTY_NAME"))
        return pretty;
    return osReleaseValue("NAME");
}

std::optional<std::string> LinuxDeviceInformation::displayVersion() const
{
    return osReleaseValue("VERSION_ID");
}

std::variant<std::uint32_t, DeviceInformation::Failure> LinuxDeviceInformation::buildNumber() const
{
    return std::uint32_t(0);
}

std::optional<std::string> LinuxDeviceInformation::osReleaseValue(const std::string &name) const
{
    for (const std::string &path : m_osReleaseFiles) {
        const auto content = readFile(path);
        if (!content)
            continue; // only the first file that exists counts
        std::istringstream lines(*content);
        std::string line;
        while (std::getline(lines, line)) {
            line = trimmed(line);
            // Only the first '=' separates name and value, so a value may contain others.
            const auto equals = line.find('=');
            if (line.empty() || line.front() == '#' || equals == std::string::npos)
                continue;
            // The whole text before '=' must be the name. When NAME is sought, a PRETTY_NAME line
            // has its '=' at 11, not 4, and is passed over. The first matching line wins.
            if (line.compare(0, equals, name) == 0 && equals == name.size())
                return unquote(line.substr(equals + 1));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace velmora
