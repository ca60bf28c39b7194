#pragma once
// Hands the top-level window's native messages to the host's Win32 handling (theme on colour-scheme
// changes, proxy switch-off at the end of the session) before Qt handles them. Windows only.

#include <QAbstractNativeEventFilter>

namespace velmora {

class WindowsMessageFilter final : public QAbstractNativeEventFilter
{
public:
    // `window` is the HWND of the window to watch.
    explicit WindowsMessageFilter(void *window);

    // Never consumes a message: Qt still handles every one.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void *m_window;
};

} // namespace velmora
