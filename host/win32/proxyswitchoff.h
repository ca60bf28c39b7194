#pragma once
// Switches the per-user system proxy off with the same command lines at every exit: the window's
// teardown, the end of the session, a crash and the proxy guard, each only while the proxy still
// points at the core. Win32 and the standard library only.
//
// When the user had a proxy of their own before the client switched it on, the client prepares its
// values here (prepareProxyRestore), and the switch-off writes them back instead.

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::win {

// The user's own values of "ProxyEnable", "ProxyServer" and "ProxyOverride"; absent: not set at all.
struct ProxyRestore
{
    std::optional<std::uint32_t> enable;
    std::optional<std::wstring> server;
    std::optional<std::wstring> bypass;
};

// Builds the command line and the command processor's path ahead of time, so that switching off
// later allocates nothing (it may run from a crash handler). Safe to call more than once.
void prepareProxySwitchOff();

// Prepares the write-back of the user's own values (null: none, the plain switch-off again). Values
// too long to prepare leave the plain switch-off in place.
void prepareProxyRestore(const ProxyRestore *restore);
bool isProxyRestorePrepared();

// Only while the proxy is still ours ("ProxyEnable" not 0 and "ProxyServer" the core's entrance, read
// with the registry API into fixed buffers): a proxy the user or another program set since is left as
// it is. Then, without a prepared write-back: runs `reg add
// "HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings" /v ProxyEnable /t REG_DWORD /d 0
// /f` through the command processor, without a window, and waits for it. With one: runs the system's
// reg.exe three times, writing back (or, for an absent value, deleting) "ProxyEnable", "ProxyServer" and
// "ProxyOverride" in this order, each without a window and waited for. True when the proxy was not
// ours or every command ran and reported success.
bool switchProxyOff();

// Switched on and pointing at the core's entrance 127.0.0.1:10809. Allocates nothing.
bool isProxyOurs();

// The command lines a switch-off runs now, for the checks.
std::wstring switchOffCommandLines();

} // namespace velmora::win
