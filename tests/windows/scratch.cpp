/*
 * Gives the checks registry keys and temporary folders that clean up after themselves. Both
 * fixture classes clear their place on construction as well as on destruction, so leftovers of a
 * run that was cut short do not reach the next one. The free functions keep no state and work on
 * whatever path below HKCU they are given.
 */
#include "scratch.h"

#include <windows.h>

#include <atomic>

namespace velmora::check {

namespace {
const std::wstring kChecksRoot = L"Software\\VelmoraChecks";
} // namespace

ScratchKey::ScratchKey(const std::wstring &name)
    : m_path(kChecksRoot + L"\\" + name)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

ScratchKey::~ScratchKey()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

bool createUserKey(const std::wstring &path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool setUserString(const std::wstring &path, const wchar_t *name, const std::wstring &value)
{
    // The registry wants bytes with the terminator included: "abc" takes (3 + 1) * 2 = 8.
    const DWORD bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name, REG_SZ, value.c_str(), bytes) ==
           ERROR_SUCCESS;
}

bool setUserDword(const std::wstring &path, const wchar_t *name, std::uint32_t value)
{
    const DWORD data = value;
    return RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name, REG_DWORD, &data, sizeof data) ==
           ERROR_SUCCESS;
}

bool deleteUserValue(const std::wstring &path, const wchar_t *name)
{
    const LONG status = RegDeleteKeyValueW(HKEY_CURRENT_USER, path.c_str(), name);
    // A value that was not there counts as deleted, so callers can clean up without looking first.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::optional<std::uint32_t> userDword(const std::wstring &path, const wchar_t *name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<std::wstring> userString(const std::wstring &path, const wchar_t *name)
{
    // Room for 1023 characters and the terminator; a longer string gives nullopt, not a cut-off
    // one.
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

ScratchFolder::ScratchFolder()
{
    static std::atomic<int> counter{0};
    // In process 4120 the first folder ends in velmora-check-4120-0 and the next in -1, so
    // fixtures alive together never share one.
    m_path = std::filesystem::temp_directory_path() /
             (L"velmora-check-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder()
{
    // With an error code a failed removal does not throw; an exception leaving a destructor would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace velmora::check
