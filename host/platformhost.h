#pragma once
// What the host does for the operating system around the window, in one place: on Windows the DLL
// search limits, the console, COM, the crash guard (with the user's own proxy prepared for it), the
// window's theme and the messages that must switch the proxy off; elsewhere nothing beyond the proxy
// switch-off at close. Also the proxy guard mode of the same executable.

#include <memory>

class QString;
class QWindow;

namespace velmora {

class SystemProxy;

class PlatformHost final
{
public:
    // Construct first in main(), before anything else runs or loads a library. Elsewhere than Windows
    // it ignores SIGPIPE: a write into a closed pipe or socket (the core library's log into a standard
    // output whose reader has gone) fails with an error instead of ending the process.
    PlatformHost();
    ~PlatformHost();
    PlatformHost(const PlatformHost &) = delete;
    PlatformHost &operator=(const PlatformHost &) = delete;

    // Themes the window's frame and follows it (colour-scheme changes, the end of the session).
    // Call before the window is first shown, so the first frame already has the right frame.
    void watchWindow(QWindow &window);
    // Keeps the crash guard's and the session end's switch-off in step with the user's own proxy
    // values the system proxy remembers (Windows; elsewhere the switch-offs read them themselves).
    void followSystemProxy(SystemProxy &proxy);

    // Elsewhere than Windows a session ends its programs with SIGTERM (SIGHUP when the terminal goes):
    // these quit the application in order, so the window's teardown switches the proxy off. On
    // Windows the window's messages do this (WM_ENDSESSION). Call once the application object exists.
    static void quitOnSessionEnd();

    // Keeps the shown window invisible to the user until its first frame is ready, then shows it: on
    // Windows the frame is cloaked (the compositor draws it but does not display it); elsewhere the
    // window shows at once, with the theme's background until its first frame.
    static void veilWindow(QWindow &window);
    static void revealWindow(QWindow &window);

    // The window's teardown: switches the system proxy off (the user's own values written back) and
    // waits, then ends the proxy guard. Windows runs the command lines itself; elsewhere the system
    // proxy's own blocking switch-off runs (the desktop's settings given back), as at start-up.
    static void switchProxyOffAtTeardown(SystemProxy &proxy);

    // The per-user single-instance lock, held until the returned object goes or the process ends,
    // however it ends (a lock the system releases, never one that could go stale): a named mutex on
    // Windows, an advisory lock on `lockFile` elsewhere. Null when another process holds it.
    static std::shared_ptr<void> takeInstanceLock(const QString &lockFile, const QString &name);
    // The folder for the single-instance socket: the user's own runtime folder (XDG_RUNTIME_DIR, which
    // no other user can enter) where there is one; else empty, the system's own place for local sockets
    // (the session's named pipes on Windows, the shared temporary folder elsewhere).
    static QString instanceSocketFolder();

    // Whether the command line asks for the proxy guard mode ("--proxy-guard" first).
    static bool isProxyGuardMode(int argc, char *argv[]);
    // The proxy guard mode: no window and no Qt Quick. Waits for the client process named on the
    // command line to end and then runs the same switch-off as the teardown (nothing when the client
    // ended the guard first). The process's exit code.
    static int runProxyGuard(int argc, char *argv[]);

private:
    struct Windows;
    std::unique_ptr<Windows> m_windows; // null off Windows
};

} // namespace velmora
