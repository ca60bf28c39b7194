#pragma once
// The single top-level window and its UI engine. The outer window, frame included, is placed and sized
// in logical units; the user may make it smaller down to the size every page is laid out for. It is
// shown once its first frame is ready. When the window goes away it switches the system proxy off
// (giving the user's own proxy back and ending the proxy guard) before the engine is destroyed, so a
// closed client never leaves the proxy pointing at a dead local port.

#include <QQuickView>
#include <memory>

namespace velmora {

class AppRoot;

class HostWindow final
{
public:
    // The outer window at start, frame included, in logical units (Qt scales them by the DPI).
    static constexpr QRect kInitialFrame{10, 10, 1280, 720};
    // The smallest client area every page is laid out for: a maximised window on a 1366 × 768
    // laptop at 150 % still offers it.
    static constexpr QSize kMinimumSize{720, 480};

    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    // Runs the application's entry sequence in this window and shows it; false when the root could
    // not be created.
    bool start(AppRoot &root);
    // How the window first appears. Started by the autostart entry ("--minimized") it starts minimised,
    // or only as the notification-area icon where there is one. Call before start().
    enum class StartAs
    {
        Shown,
        Minimized,
        InTray
    };
    void setStartAs(StartAs startAs) { m_startAs = startAs; }
    QQuickView *view() const { return m_view.get(); }
    // Brings the window to the front: shown, restored from minimised, raised and activated. A second
    // start of the client (and the notification-area icon) hands over to this.
    void bringToFront();
    // Shown to the user: its first frame has been drawn (or the wait for it has ended).
    bool isRevealed() const { return m_revealed; }

    // Places the outer window at `frame`: its frame's top-left corner there and the client area as
    // large as the frame's margins leave (known once the native window exists, still hidden).
    static void placeFrame(QWindow &window, const QRect &frame);

private:
    void reveal();

    std::unique_ptr<QQuickView> m_view;
    AppRoot *m_root = nullptr;
    StartAs m_startAs = StartAs::Shown;
    bool m_revealed = false;
};

} // namespace velmora
