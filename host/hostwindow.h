#pragma once
// The single top-level window and its UI engine. When the window goes away it switches the system
// proxy off (giving the user's own proxy back and ending the proxy guard) before the engine is
// destroyed, so a closed client never leaves the proxy pointing at a dead local port.

#include <QQuickView>
#include <memory>

namespace velmora {

class AppRoot;

class HostWindow final
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    // Runs the application's entry sequence in this window and shows it; false when the root could
    // not be created.
    bool start(AppRoot &root);
    // Started by the autostart entry ("--minimized"): the window starts minimised. Call before start().
    void setStartMinimized(bool minimized) { m_startMinimized = minimized; }
    QQuickView *view() const { return m_view.get(); }
    // Brings the window to the front: shown, restored from minimised, raised and activated. A second
    // start of the client hands over to this.
    void bringToFront();

private:
    std::unique_ptr<QQuickView> m_view;
    AppRoot *m_root = nullptr;
    bool m_startMinimized = false;
};

} // namespace velmora
