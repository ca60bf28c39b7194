#pragma once
// A client that dies of a crash still switches the system proxy off: an unhandled structured
// exception or std::terminate runs the proxy switch-off before the process ends. Win32 and the
// standard library only.

namespace velmora::win {

// Installs the unhandled-exception filter (chaining to any earlier one) and the terminate handler.
void installCrashGuard();

} // namespace velmora::win
