/*
 * Reads strings from a file's version resource and splits the product version into version and
 * build number. The calls build on each other: executablePackageVersion finds the program's path,
 * packageVersionOf splits the text, and versionString fetches it from the resource. A step that
 * finds nothing returns no value, which is passed up unchanged.
 */
#include "platform/windows/versionresource.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <vector>

namespace velmora::win {

namespace {

std::string toUtf8(const wchar_t *wide, int length)
{
    if (length <= 0)
        return {};
    // The first call only measures; with an explicit length no terminating zero is counted or
    // written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace

std::optional<std::string> versionString(const std::wstring &filePath, const wchar_t *name)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(filePath.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(filePath.c_str(), 0, size, block.data()))
        return std::nullopt;

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    // VerQueryValueW hands out pointers into block, so block must live until the value has been
    // converted.
    Translation *translations = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations),
                        &translationBytes) ||
        translationBytes < sizeof(Translation))
        return std::nullopt;

    wchar_t path[128];
    std::swprintf(path, sizeof path / sizeof path[0], L"\\StringFileInfo\\%04x%04x\\%ls",
                  translations[0].language, translations[0].codePage, name);
    wchar_t *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void **>(&value), &length) || length == 0)
        return std::nullopt;
    // The length counts the terminating zero.
    return toUtf8(value, int(value[length - 1] == L'\0' ? length - 1 : length));
}

std::optional<PackageVersion> packageVersionOf(const std::wstring &filePath)
{
    const std::optional<std::string> text = versionString(filePath, L"ProductVersion");
    if (!text || text->empty())
        return std::nullopt;
    // Split at the first plus: in "1.1.0+110" it is at index 5, giving "1.1.0" and "110". "1.1.0+"
    // gives a version without a build number.
    const std::size_t plus = text->find('+');
    if (plus == std::string::npos)
        return PackageVersion{*text, std::nullopt};
    const std::string build = text->substr(plus + 1);
    return PackageVersion{text->substr(0, plus), build.empty() ? std::nullopt : std::optional(build)};
}

std::optional<PackageVersion> executablePackageVersion()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return std::nullopt;
        // A result equal to the buffer size means the path was cut off; one that fits is shorter,
        // as the terminating zero needs a place too.
        if (length < path.size()) {
            path.resize(length);
            return packageVersionOf(path);
        }
        path.resize(path.size() * 2); // a long path: try again with room for it
    }
}

} // namespace velmora::win
