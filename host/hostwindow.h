#pragma once
// The single top-level window and its UI engine. When the window goes away it switches the system
// proxy off before the engine is destroyed, so a closed client never leaves the proxy pointing at a
// dead local port.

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
    QQuickView *view() const { return m_view.get(); }

private:
    std::unique_ptr<QQuickView> m_view;
};

} // namespace velmora
