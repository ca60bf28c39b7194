// The window frame's theme from "AppsUseLightTheme", and the colour-scheme change that re-applies it,
// on a real window.
#include "check.h"
#include "scratch.h"
#include "win32/hostmessages.h"
#include "win32/windowtheme.h"

#include <windows.h>

using velmora::win::HostMessageAction;
using velmora::win::WindowTheme;
using namespace velmora::check;

namespace {

// A plain top-level window; nothing is shown.
HWND makeWindow()
{
    // The initialiser of this static runs once, so the window class is registered on the first
    // call and later calls only reuse its name; registering the same name again in one process
    // would fail.
    static const wchar_t *className = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VelmoraThemeCheck";
        RegisterClassW(&windowClass);
        return L"VelmoraThemeCheck";
    }();
    return CreateWindowExW(0, className, L"check", WS_OVERLAPPEDWINDOW, 10, 10, 320, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

CHECK_CASE(themeFollowsTheValue)
{
    struct Row
    {
        const char *name;
        bool key;
        std::optional<std::uint32_t> dword;
        const wchar_t *text; // a value of the wrong type
        std::optional<unsigned long> read;
        WindowTheme applied;
    };
    // The row with 2 shows that light is not tied to the value 1. In the last three rows nothing
    // usable can be read, so the read is empty and the window must be left as it is.
    const Row rows[] = {
        {"0: dark", true, 0u, nullptr, 0ul, WindowTheme::Dark},
        {"1: light", true, 1u, nullptr, 1ul, WindowTheme::Light},
        {"2: light", true, 2u, nullptr, 2ul, WindowTheme::Light},
        {"value absent: unchanged", true, std::nullopt, nullptr, std::nullopt, WindowTheme::Unchanged},
        {"key absent: unchanged", false, std::nullopt, nullptr, std::nullopt, WindowTheme::Unchanged},
        {"text value: unchanged", true, std::nullopt, L"0", std::nullopt, WindowTheme::Unchanged},
    };
    const HWND window = makeWindow();
    REQUIRE(window != nullptr);
    for (const Row &row : rows) {
        std::printf("  row: %s\n", row.name);
        // Made anew for each row and created in the registry only when `key` is set, so the "key
        // absent" row reads a path this test did not create.
        const ScratchKey key(L"theme");
        if (row.key)
            REQUIRE(createUserKey(key.path()));
        if (row.dword)
            REQUIRE(setUserDword(key.path(), L"AppsUseLightTheme", *row.dword));
        // Stores "0" as a string: a reader that converted text would report 0 and turn the frame
        // dark, while the row expects no value.
        if (row.text)
            REQUIRE(setUserString(key.path(), L"AppsUseLightTheme", row.text));
        CHECK_EQ(velmora::win::readAppsUseLightTheme(key.path()), row.read);
        CHECK_EQ(velmora::win::applyWindowTheme(window, key.path()), row.applied);
    }
    DestroyWindow(window);
}

CHECK_CASE(onlyTheColourSchemeChangeReappliesTheTheme)
{
    const HWND window = makeWindow();
    REQUIRE(window != nullptr);
    // WM_SETTINGCHANGE carries a pointer to the name of the changed area in its LPARAM, hence the
    // cast.
    const auto settingChange = [&](const wchar_t *area) {
        return velmora::win::handleHostMessage(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area));
    };
    CHECK_EQ(settingChange(L"ImmersiveColorSet"), HostMessageAction::ThemeApplied);
    CHECK_EQ(settingChange(L"Environment"), HostMessageAction::None);
    // The message may also arrive without an area name, so the handler has to accept a null
    // pointer before comparing text.
    CHECK_EQ(settingChange(nullptr), HostMessageAction::None);
    CHECK_EQ(velmora::win::handleHostMessage(window, WM_SIZE, 0, 0), HostMessageAction::None);
    DestroyWindow(window);
}
