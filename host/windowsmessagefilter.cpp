/*
 * Passes the native messages addressed to one watched window on to the host's Win32 handler, and
 * lets Qt go on with them afterwards.
 */
#include "windowsmessagefilter.h"

#include "win32/hostmessages.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QByteArray>

namespace velmora {

WindowsMessageFilter::WindowsMessageFilter(void *window)
    : m_window(window)
{}

bool WindowsMessageFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // Child windows have handles of their own, so their messages do not reach the handler.
    if (msg->hwnd == static_cast<HWND>(m_window))
        win::handleHostMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    return false;
}

} // namespace velmora
