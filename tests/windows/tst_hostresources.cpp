// torvik's resources, compiled into this check from the same resource script: the version that the
// package information reads, the names in the file's properties, icon 101 and the manifest's UTF-8
// code page.
#include "check.h"
#include "platform/windows/versionresource.h"
#include "scratch.h"
#include "win32/windowicon.h"

#include <windows.h>

#include <fstream>
#include <vector>

using velmora::win::PackageVersion;
using namespace velmora::check;

// Reads back the resources of the running program and compares them with the EXPECTED_ macros,
// which the build has to define as string literals. The version is read through the velmora::win
// helpers and then once more with the plain Win32 calls, as the numeric field is separate from the
// strings. The icon is checked first as a resource and then on a live window.
CHECK_CASE(packageVersionIsTheBuildsVersion)
{
    const auto own = velmora::win::executablePackageVersion();
    REQUIRE(own.has_value());
    CHECK_EQ(own->version, std::string(EXPECTED_VERSION));
    CHECK_EQ(own->buildNumber, std::optional<std::string>(EXPECTED_BUILD));
    CHECK_EQ(velmora::win::versionString(selfPath(), L"ProductVersion"),
             std::optional<std::string>(EXPECTED_VERSION "+" EXPECTED_BUILD));
    CHECK_EQ(velmora::win::versionString(selfPath(), L"ProductName"),
             std::optional<std::string>(EXPECTED_NAME));
    CHECK_EQ(velmora::win::versionString(selfPath(), L"OriginalFilename"),
             std::optional<std::string>("torvik.exe"));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT size = 0;
    // Has to outlive fixed, because VerQueryValueW returns a pointer into this block and not a
    // copy.
    std::vector<unsigned char> block(GetFileVersionInfoSizeW(selfPath().c_str(), nullptr));
    REQUIRE(GetFileVersionInfoW(selfPath().c_str(), 0, DWORD(block.size()), block.data()));
    // The single backslash asks for the root block with the numeric version, not for the strings
    // read above.
    REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &size));
    CHECK_EQ(LOWORD(fixed->dwProductVersionLS), WORD(std::stoi(EXPECTED_BUILD)));
}

CHECK_CASE(filesWithoutAVersionHaveNone)
{
    const ScratchFolder folder;
    const std::filesystem::path junk = folder.path() / "junk.exe";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is examined.
    std::ofstream(junk) << "MZ but nothing else";
    CHECK(!velmora::win::packageVersionOf(junk.wstring()).has_value());
    CHECK(!velmora::win::packageVersionOf((folder.path() / "missing.exe").wstring()).has_value());
    // A library of ours without a version resource.
    const std::filesystem::path core = std::filesystem::path(selfPath()).parent_path() / "libXray.dll";
    if (std::filesystem::exists(core))
        CHECK(!velmora::win::packageVersionOf(core.wstring()).has_value());
}

CHECK_CASE(iconIsResource101)
{
    const HMODULE self = GetModuleHandleW(nullptr);
    CHECK(FindResourceW(self, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr);
    // LoadImageW scales an image when the size asked for is not stored, so this shows that each
    // size can be loaded, not that each one is in the file.
    for (const int side : {16, 32, 48, 256}) {
        // Loaded without LR_SHARED, so the handle belongs to this code and is destroyed below.
        const HANDLE icon = LoadImageW(self, MAKEINTRESOURCEW(101), IMAGE_ICON, side, side, 0);
        CHECK(icon != nullptr);
        if (icon)
            DestroyIcon(static_cast<HICON>(icon));
    }
}

CHECK_CASE(windowShowsIcon101)
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"check", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    REQUIRE(window != nullptr);
    // No icon is set at first, so the icons found afterwards come from applyWindowIcon.
    CHECK(SendMessageW(window, WM_GETICON, ICON_BIG, 0) == 0);
    CHECK(velmora::win::applyWindowIcon(window));
    CHECK(SendMessageW(window, WM_GETICON, ICON_BIG, 0) != 0);
    CHECK(SendMessageW(window, WM_GETICON, ICON_SMALL, 0) != 0);
    DestroyWindow(window);
}

CHECK_CASE(manifestMakesUtf8TheCodePage)
{
    CHECK(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), RT_MANIFEST) != nullptr);
    // Finding the manifest does not show that its setting took effect, so the code page of the
    // process is checked too.
    CHECK_EQ(GetACP(), UINT(CP_UTF8));
}
