#pragma once
// The window shows the executable's icon (resource 101) in its title bar, the taskbar and Alt+Tab.
// Win32 and the standard library only.

namespace velmora::win {

inline constexpr int kIconResource = 101;

// Gives `window` (an HWND) the icon of resource 101 of the running executable, large and small;
// false when the executable has no such icon.
bool applyWindowIcon(void *window);

} // namespace velmora::win
