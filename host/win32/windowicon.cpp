/*
 * Loads the running executable's icon in the two sizes the system metrics ask for and sends both
 * to the window, as its large and its small icon.
 */
#include "win32/windowicon.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace velmora::win {

bool applyWindowIcon(void *window)
{
    const HINSTANCE self = GetModuleHandleW(nullptr);
    // Loaded once (shared) for the life of the process; each size picked from the icon's images.
    const auto load = [self](int metricX, int metricY) {
        return static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                             GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                             LR_SHARED));
    };
    const HICON big = load(SM_CXICON, SM_CYICON);
    const HICON small = load(SM_CXSMICON, SM_CYSMICON);
    // Both sizes must load before either is sent, so a failure leaves the window's present icons
    // as they were.
    if (!big || !small)
        return false;
    const HWND hwnd = static_cast<HWND>(window);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    return true;
}

} // namespace velmora::win
