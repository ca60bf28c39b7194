/*
 * Sorts window messages by two tests: a colour-scheme change re-themes the frame, and a session
 * that really ends runs the proxy switch-off.
 */
#include "win32/hostmessages.h"

#include "win32/proxyswitchoff.h"
#include "win32/windowtheme.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>

namespace velmora::win {

namespace {

bool isColourSchemeChange(unsigned message, std::intptr_t lParam)
{
    // Other setting changes may carry a null lParam, which wcscmp must not be given.
    if (message != WM_SETTINGCHANGE || lParam == 0)
        return false;
    return std::wcscmp(reinterpret_cast<const wchar_t *>(lParam), L"ImmersiveColorSet") == 0;
}

} // namespace

HostMessageAction handleHostMessage(void *window, unsigned message, std::uintptr_t wParam,
                                    std::intptr_t lParam)
{
    if (isColourSchemeChange(message, lParam)) {
        applyWindowTheme(window);
        return HostMessageAction::ThemeApplied;
    }
    // wParam FALSE: the session goes on (another program cancelled the shutdown).
    if (message == WM_ENDSESSION && wParam != 0) {
        // Blocks until the switch-off has run: once this message is answered, Windows may end the
        // process at any moment.
        switchProxyOff();
        return HostMessageAction::ProxySwitchedOff;
    }
    return HostMessageAction::None;
}

} // namespace velmora::win
