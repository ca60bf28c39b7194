#pragma once
// Keeps a shown window off the screen until its first frame is drawn: the Desktop Window Manager
// composes a cloaked window as usual but does not display it, so the user never sees it empty.
// Win32 and the standard library only.

namespace velmora::win {

// Cloaks or uncloaks `window` (an HWND); false when the system refuses (no DWM composition).
bool setWindowCloaked(void *window, bool cloaked);

} // namespace velmora::win
