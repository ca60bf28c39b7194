// Device facts from the registry and the version query, formed into the identity texts by the same
// rules as on a user's machine: each case lays out its own keys under a private test root.
#include "check.h"
#include "platform/devicefacts.h"
#include "platform/windows/windowsdeviceinformation.h"
#include "scratch.h"

#include <windows.h>

#include <cstdlib>

using velmora::DeviceFacts;
using velmora::DeviceInformation;
using velmora::WindowsDeviceInformation;
using namespace velmora::check;

namespace {

// Runs DeviceFacts::read over made-up registries and WindowsDeviceInformation against the running
// system. A Layout says which values exist, lay() writes them below a ScratchKey, and WithBuild
// joins a registry reader on that root with a chosen build number, so the expected texts do not
// depend on the machine. The last two cases use the default-constructed reader instead and compare
// it with what the system itself reports.
const std::wstring kSqmClient = L"SOFTWARE\\Microsoft\\SQMClient";
const std::wstring kCurrentVersion = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// The registry facts as read from the test root, with the build number a case needs.
class WithBuild final : public DeviceInformation
{
public:
    // The registry reader is bound to the given root, while the build is kept as passed in, so a
    // row can sit on either side of 22000 whatever system runs the check.
    WithBuild(const std::wstring &root, std::uint32_t build)
        : m_registry(root)
        , m_build(build)
    {}
    // Three outcomes pass through: an id, an empty optional when only the value is missing, and a
    // Failure when the SQMClient key itself is missing.
    std::variant<std::optional<std::string>, Failure> machineId() const override
    {
        return m_registry.machineId();
    }
    std::optional<std::string> productName() const override { return m_registry.productName(); }
    std::optional<std::string> displayVersion() const override { return m_registry.displayVersion(); }
    // Holds a number in every case, so a failed reading in the table cannot come from the build.
    std::variant<std::uint32_t, Failure> buildNumber() const override { return m_build; }

private:
    WindowsDeviceInformation m_registry;
    std::uint32_t m_build;
};

// The defaults describe a complete machine, and a row names just the member it changes. A null
// pointer leaves the value unwritten, which is not the same as writing an empty string.
struct Layout
{
    // When false, machineId is ignored, since there is no key to hold it.
    bool sqmKey = true;
    const wchar_t *machineId = L"{8A2B0C1D-1111-2222-3333-444455556666}"; // nullptr: value missing
    const wchar_t *productName = L"Windows 10 Pro";
    const wchar_t *displayVersion = L"22H2";
};

void lay(const ScratchKey &key, const Layout &layout)
{
    // The paths are relative to HKLM on a real machine. Here they hang below the scratch key, as
    // in root\SOFTWARE\Microsoft\SQMClient, where a reader given that root has to look.
    const std::wstring sqm = key.path() + L"\\" + kSqmClient;
    const std::wstring current = key.path() + L"\\" + kCurrentVersion;
    // Created even if both of its values are left out, so that those rows test a missing value and
    // not a missing key.
    REQUIRE(createUserKey(current));
    if (layout.sqmKey)
        REQUIRE(createUserKey(sqm));
    if (layout.sqmKey && layout.machineId)
        REQUIRE(setUserString(sqm, L"MachineId", layout.machineId));
    if (layout.productName)
        REQUIRE(setUserString(current, L"ProductName", layout.productName));
    if (layout.displayVersion)
        REQUIRE(setUserString(current, L"DisplayVersion", layout.displayVersion));
}

} // namespace

CHECK_CASE(factsFollowTheWindowsRules)
{
    struct Row
    {
        const char *name;
        Layout layout;
        std::uint32_t build;
        std::string deviceId, deviceModel, userAgent;
    };
    const std::string bare = "8A2B0C1D-1111-2222-3333-444455556666";
    // Build 22000 is the first at which 10 becomes 11, and both occurrences in "Windows 10 Pro for
    // Workstations 10" change; 21999 keeps the name. A missing value gives empty text in its place
    // and does not fail the reading.
    const Row rows[] = {
        {"braces removed", {}, 19045, bare, "Windows 10 Pro", "Windows 22H2 (Build 19045)"},
        {"MachineId missing: empty id",
         {.machineId = nullptr},
         19045,
         "",
         "Windows 10 Pro",
         "Windows 22H2 (Build 19045)"},
        {"build 22000: 10 becomes 11",
         {.productName = L"Windows 10 Pro for Workstations 10"},
         22000,
         bare,
         "Windows 11 Pro for Workstations 11",
         "Windows 22H2 (Build 22000)"},
        {"build 21999: unchanged", {}, 21999, bare, "Windows 10 Pro", "Windows 22H2 (Build 21999)"},
        {"DisplayVersion missing: two blanks",
         {.displayVersion = nullptr},
         19045,
         bare,
         "Windows 10 Pro",
         "Windows  (Build 19045)"},
        {"ProductName missing: empty model",
         {.productName = nullptr},
         22631,
         bare,
         "",
         "Windows 22H2 (Build 22631)"},
        {"Chinese product name",
         {.productName = L"Windows 10 家庭中文版"},
         22631,
         bare,
         "Windows 11 家庭中文版",
         "Windows 22H2 (Build 22631)"},
    };
    for (const Row &row : rows) {
        std::printf("  row: %s\n", row.name);
        // Lives for one row. With a key shared by all rows, a value written earlier could stand in
        // for one that this row leaves out.
        const ScratchKey key(L"device");
        lay(key, row.layout);
        const auto facts = DeviceFacts::read(WithBuild(key.path(), row.build));
        // Must come before the std::get calls, which throw when the variant holds the Failure.
        REQUIRE(std::holds_alternative<DeviceFacts>(facts));
        CHECK_EQ(std::get<DeviceFacts>(facts).deviceId, row.deviceId);
        CHECK_EQ(std::get<DeviceFacts>(facts).deviceModel, row.deviceModel);
        CHECK_EQ(std::get<DeviceFacts>(facts).userAgent, row.userAgent);
    }
}

CHECK_CASE(missingSqmClientKeyFailsTheWholeReading)
{
    const ScratchKey key(L"device");
    // CurrentVersion is still laid out in full, so the absent SQMClient key is the one thing wrong
    // with this layout.
    lay(key, {.sqmKey = false});
    const WindowsDeviceInformation information(key.path());
    const auto id = information.machineId();
    REQUIRE(std::holds_alternative<DeviceInformation::Failure>(id));
    CHECK(std::get<DeviceInformation::Failure>(id).reason.find("SQMClient") != std::string::npos);
    // The failure has to carry through to the caller; it must not turn into the empty id that a
    // missing MachineId value gives.
    CHECK(std::holds_alternative<DeviceInformation::Failure>(DeviceFacts::read(information)));
}

CHECK_CASE(buildNumberComesFromTheVersionQuery)
{
    const auto build = WindowsDeviceInformation().buildNumber();
    REQUIRE(std::holds_alternative<std::uint32_t>(build));
    CHECK(std::get<std::uint32_t>(build) > 0);
    // Under Wine the prefix is set to report a Windows version whose build differs from the
    // registry's CurrentBuildNumber, so this tells the query from the registry.
    if (const char *expected = std::getenv("VELMORA_CHECK_OS_BUILD"))
        CHECK_EQ(std::get<std::uint32_t>(build), std::uint32_t(std::strtoul(expected, nullptr, 10)));
}

CHECK_CASE(machineValuesAreReadFromLocalMachine)
{
    // The default reader looks in HKLM, the test root nowhere else.
    wchar_t expected[256];
    // RegGetValueW counts in bytes, not characters: 256 wide characters of two bytes make 512.
    DWORD size = sizeof expected;
    REQUIRE(RegGetValueW(HKEY_LOCAL_MACHINE, kCurrentVersion.c_str(), L"ProductName", RRF_RT_REG_SZ, nullptr,
                         expected, &size) == ERROR_SUCCESS);
    const WindowsDeviceInformation information;
    // The name is expected exactly as stored, even on build 22000 or later, so the change from 10
    // to 11 belongs to DeviceFacts::read and not to the reader.
    CHECK_EQ(information.productName(), std::optional<std::string>(toUtf8(expected)));
    // Wine has neither DisplayVersion nor the SQMClient key: the reading of a machine without them.
    if (std::getenv("VELMORA_CHECK_UNDER_WINE")) {
        CHECK(!information.displayVersion().has_value());
        CHECK(std::holds_alternative<DeviceInformation::Failure>(information.machineId()));
    }
}
