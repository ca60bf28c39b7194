#include "screens/web/webviewcontroller.h"

#include "platform/urllauncher.h"

#include <QCoroSignal>

namespace velmora {

WebViewController::WebViewController(QObject *parent)
    : QObject(parent)
{}

void WebViewController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

QCoro::Task<> WebViewController::waitWhile(State state)
{
    ++m_waiters;
    while (m_state == state)
        co_await qCoro(this, &WebViewController::stateChanged);
    --m_waiters;
    if (m_state == State::Disposed && m_waiters == 0)
        deleteLater();
}

QCoro::Task<> WebViewController::initialise()
{
    return waitWhile(State::Creating);
}

QCoro::Task<> WebViewController::load(QUrl url)
{
    if (m_state == State::Ready || m_state == State::Loaded) {
        m_url = std::move(url);
        setState(State::Loading);
        emit urlChanged();
    }
    return waitWhile(State::Loading);
}

void WebViewController::dispose()
{
    if (m_state == State::Disposed)
        return;
    m_state = State::Disposed;
    emit activeChanged();
    // The waiting steps may belong to an owner that is in its destructor now: they resume later, from
    // the event loop, and this object goes once the last of them has.
    QMetaObject::invokeMethod(this, &WebViewController::stateChanged, Qt::QueuedConnection);
    if (m_waiters == 0)
        deleteLater();
}

void WebViewController::reportReady()
{
    if (m_state == State::Creating)
        setState(State::Ready);
}

void WebViewController::reportLoadEnded()
{
    if (m_state == State::Loading)
        setState(State::Loaded);
}

void WebViewController::followNewWindow(const QUrl &url)
{
    if ((m_state != State::Loading && m_state != State::Loaded) || !UrlLauncher::isWebAddress(url))
        return;
    m_url = url;
    emit urlChanged();
}

} // namespace velmora
