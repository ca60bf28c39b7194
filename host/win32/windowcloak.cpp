#include "win32/windowcloak.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <dwmapi.h>

namespace velmora::win {

namespace {
// DWMWA_CLOAK, named here because older SDKs lack it.
constexpr DWORD kCloak = 13;
} // namespace

bool setWindowCloaked(void *window, bool cloaked)
{
    const BOOL value = cloaked ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(static_cast<HWND>(window), kCloak, &value, sizeof value));
}

} // namespace velmora::win
