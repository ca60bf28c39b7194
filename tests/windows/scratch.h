#pragma once
// Registry and file fixtures for the Windows checks: a private key under HKCU that is removed before
// and after use, value helpers, and a private temporary folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora::check {

// HKCU\Software\VelmoraChecks\<name>, removed with everything below it on creation and destruction.
class ScratchKey final
{
public:
    explicit ScratchKey(const std::wstring &name);
    ~ScratchKey();
    ScratchKey(const ScratchKey &) = delete;
    ScratchKey &operator=(const ScratchKey &) = delete;

    // The path below HKCU.
    const std::wstring &path() const { return m_path; }

private:
    std::wstring m_path;
};

// Values under HKCU\<path>; the key is created as needed. Each returns false on failure.
bool createUserKey(const std::wstring &path);
bool setUserString(const std::wstring &path, const wchar_t *name, const std::wstring &value);
bool setUserDword(const std::wstring &path, const wchar_t *name, std::uint32_t value);
bool deleteUserValue(const std::wstring &path, const wchar_t *name);
std::optional<std::uint32_t> userDword(const std::wstring &path, const wchar_t *name);
std::optional<std::wstring> userString(const std::wstring &path, const wchar_t *name);

// A new empty folder under the temporary folder, removed with its contents on destruction.
class ScratchFolder final
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace velmora::check
