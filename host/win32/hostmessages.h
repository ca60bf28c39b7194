#pragma once
// What the host does with its top-level window's messages besides what Qt does with them. Win32 and
// the standard library only.

#include <cstdint>

namespace velmora::win {

enum class HostMessageAction
{
    None,
    ThemeApplied,     // the colour scheme changed ("ImmersiveColorSet"): the frame follows it
    ProxySwitchedOff, // the session ends: Windows ends programs at sign-out and shutdown without
                      // destroying their windows, so the window's teardown would never run
};

// Acts on one message of `window` (an HWND); never consumes it, Qt still handles it afterwards.
HostMessageAction handleHostMessage(void *window, unsigned message, std::uintptr_t wParam,
                                    std::intptr_t lParam);

} // namespace velmora::win
