// Registry and version queries behind WindowsDeviceInformation.
#include "platform/windows/windowsdeviceinformation.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>

namespace velmora {

namespace {

// Both paths are relative to a root that openMachineKey chooses, so they carry no hive name and no
// leading backslash.
constexpr const wchar_t *kSqmClientKey = L"SOFTWARE\\Microsoft\\SQMClient";
constexpr const wchar_t *kCurrentVersionKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

std::string toUtf8(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    // Measured first, then converted into a string of exactly that size. The length is passed
    // explicitly, so no terminating zero ends up in the result.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// Closes the key when it leaves scope.
struct KeyHandle
{
    // Stays null until openMachineKey stores a key here, and the destructor skips a null. Hand the
    // struct on by pointer: a copy would close the same key twice.
    HKEY key = nullptr;
    ~KeyHandle()
    {
        if (key)
            RegCloseKey(key);
    }
};

// Reads a REG_SZ value of an open key; returns the Win32 error code of the read.
LONG readString(HKEY key, const wchar_t *name, std::wstring *value)
{
    for (;;) {
        DWORD bytes = 0;
        // Without a buffer this only asks for the size in bytes. A missing value or one of another
        // type ends here with its error code, and the caller's string is left as it was.
        LONG status = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
        if (status != ERROR_SUCCESS)
            return status;
        // One character more than reported: 10 bytes give 10 / 2 + 1 = 6 characters, so 12 bytes
        // are offered to the second read.
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = DWORD(buffer.size() * sizeof(wchar_t));
        status = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
        if (status == ERROR_MORE_DATA)
            continue; // the value grew between the two reads
        if (status != ERROR_SUCCESS)
            return status;
        value->assign(buffer.data()); // RRF_RT_REG_SZ guarantees the terminating zero
        return ERROR_SUCCESS;
    }
}

// HKLM\<path> in the 64-bit view, so that a 32-bit build reads the same values as a 64-bit one; or
// HKCU\<testRoot>\<path> when a test root is set.
LONG openMachineKey(const std::wstring &testRoot, const wchar_t *path, KeyHandle *handle)
{
    if (testRoot.empty())
        return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &handle->key);
    // The machine path is kept whole below the test root: a root of T gives
    // T\SOFTWARE\Microsoft\SQMClient.
    const std::wstring underTestRoot = testRoot + L"\\" + path;
    return RegOpenKeyExW(HKEY_CURRENT_USER, underTestRoot.c_str(), 0, KEY_QUERY_VALUE, &handle->key);
}

// A key that cannot be opened and a value that cannot be read both give no value; the error code
// is dropped here, unlike in machineId.
std::optional<std::string> currentVersionValue(const std::wstring &testRoot, const wchar_t *name)
{
    KeyHandle handle;
    if (openMachineKey(testRoot, kCurrentVersionKey, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value;
    if (readString(handle.key, name, &value) != ERROR_SUCCESS)
        return std::nullopt;
    return toUtf8(value);
}

} // namespace

WindowsDeviceInformation::WindowsDeviceInformation(std::wstring testRoot)
    : m_testRoot(std::move(testRoot))
{}

// There are three outcomes: the text, an empty optional when the key exists but holds no such
// value, and a Failure carrying the Win32 error code for everything else.
std::variant<std::optional<std::string>, DeviceInformation::Failure>
WindowsDeviceInformation::machineId() const
{
    KeyHandle handle;
    const LONG opened = openMachineKey(m_testRoot, kSqmClientKey, &handle);
    if (opened != ERROR_SUCCESS)
        return Failure{"cannot open HKLM\\SOFTWARE\\Microsoft\\SQMClient (error " + std::to_string(opened) +
                       ")"};
    std::wstring value;
    const LONG status = readString(handle.key, L"MachineId", &value);
    // Only the missing value counts as an answer; a missing key has already returned a Failure
    // above, though its error code can be the same.
    if (status == ERROR_FILE_NOT_FOUND)
        return std::optional<std::string>();
    if (status != ERROR_SUCCESS)
        return Failure{"cannot read MachineId (error " + std::to_string(status) + ")"};
    return std::optional<std::string>(toUtf8(value));
}

std::optional<std::string> WindowsDeviceInformation::productName() const
{
    return currentVersionValue(m_testRoot, L"ProductName");
}

std::optional<std::string> WindowsDeviceInformation::displayVersion() const
{
    return currentVersionValue(m_testRoot, L"DisplayVersion");
}

// RtlGetVersion reports the real build whatever the program's manifest declares, which
// GetVersionEx does not. It is looked up at run time in ntdll, so no import library is needed for
// it.
std::variant<std::uint32_t, DeviceInformation::Failure> WindowsDeviceInformation::buildNumber() const
{
    using RtlGetVersionFunction = LONG(WINAPI *)(PRTL_OSVERSIONINFOW);
    // ntdll is loaded in every Windows process; this call adds no reference, so there is nothing
    // to release.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const FARPROC address = ntdll ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    if (!address)
        return Failure{"RtlGetVersion is not available"};
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void *>(address));
    RTL_OSVERSIONINFOW info{};
    // The size must be set before the call, as it tells the system which layout of the structure
    // it is filling.
    info.dwOSVersionInfoSize = sizeof info;
    const LONG status = rtlGetVersion(&info);
    if (status != 0)
        return Failure{"RtlGetVersion failed (status " + std::to_string(status) + ")"};
    return std::uint32_t(info.dwBuildNumber);
}

} // namespace velmora
