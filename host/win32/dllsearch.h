#pragma once
// Where the process may load DLLs from by name. Win32 and the standard library only.

namespace velmora::win {

// Limits loading by name to the system folder and the application's folder, so that a DLL planted
// in the current folder (a download folder, say) or on PATH is never picked up. Call first in
// main(), before anything loads a library. False when the system refused.
bool restrictDllSearch();

} // namespace velmora::win
