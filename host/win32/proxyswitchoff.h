#pragma once
// Switches the per-user system proxy off with the same command line at every exit: the window's
// teardown, the end of the session and a crash. Win32 and the standard library only.

namespace velmora::win {

// Builds the command line and the command processor's path ahead of time, so that switching off
// later allocates nothing (it may run from a crash handler). Safe to call more than once.
void prepareProxySwitchOff();

// Runs `reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings" /v ProxyEnable
// /t REG_DWORD /d 0 /f` through the command processor, without a window, and waits for it. True when
// it ran and reported success; callers ignore the result.
bool switchProxyOff();

} // namespace velmora::win
