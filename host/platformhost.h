#pragma once
// What the host does for the operating system around the window, in one place: on Windows the DLL
// search limits, the console, COM, the crash guard, the window's theme and the messages that must
// switch the proxy off; elsewhere nothing beyond the proxy switch-off at close.

#include <memory>

class QWindow;

namespace velmora {

class PlatformHost final
{
public:
    // Construct first in main(), before anything else runs or loads a library.
    PlatformHost();
    ~PlatformHost();
    PlatformHost(const PlatformHost &) = delete;
    PlatformHost &operator=(const PlatformHost &) = delete;

    // Themes the window's frame and follows it (colour-scheme changes, the end of the session).
    // Call before the window is first shown, so the first frame already has the right frame.
    void watchWindow(QWindow &window);

    // The window's teardown: switches the system proxy off and waits. Windows runs the command line
    // through the command processor; elsewhere the `reg` tool is run directly, as at start-up.
    static void switchProxyOffAtTeardown();

private:
    struct Windows;
    std::unique_ptr<Windows> m_windows; // null off Windows
};

} // namespace velmora
