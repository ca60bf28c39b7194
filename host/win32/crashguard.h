#pragma once
// A client that dies of a crash still switches the system proxy off: every way a Windows process dies
// that can still run its own code runs the proxy switch-off first: an unhandled structured exception,
// std::terminate, abort() and SIGABRT, the C runtime's invalid-parameter and pure-call handlers (and,
// through the host's message handler, qFatal). Deaths that run no code of the process (killed,
// __fastfail, a fatal error in the core library's runtime) are the proxy guard's. Win32 and the
// standard library only.

namespace velmora::win {

// Installs the unhandled-exception filter (chaining to any earlier one), the terminate handler, the
// SIGABRT handler and the C runtime's invalid-parameter and pure-call handlers.
void installCrashGuard();

// The crash guard's switch-off, at most once per process, for other fatal paths (a fatal log message).
void switchProxyOffBeforeDeath();

} // namespace velmora::win
