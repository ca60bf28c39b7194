#pragma once
// The embedded web view as the web page's logic drives it. While the controller is active the page
// creates the browser view (loading Qt WebEngine the first time) and reports when it is ready and when
// a load has ended; the logic awaits those reports. Disposing ends the view: steps still waiting
// resume from the event loop, and the controller deletes itself afterwards.

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class WebViewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the web page's controller")
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
public:
    enum class State
    {
        Creating, // the page is creating the browser view
        Ready,    // the view exists and has loaded nothing yet
        Loading,  // the view was asked for `url` and has not finished it
        Loaded,   // the load of `url` has ended (succeeded, failed or stopped)
        Disposed, // the view is gone; nothing more happens
    };
    Q_ENUM(State)

    explicit WebViewController(QObject *parent = nullptr);

    State state() const { return m_state; }
    // The page shows a browser view while this is true.
    bool isActive() const { return m_state != State::Disposed; }
    // The address the view is asked to show; empty until a load is asked for.
    QUrl url() const { return m_url; }

    // Completes once the view exists, or once the controller is disposed.
    QCoro::Task<> initialise();
    // Asks the view for the address; completes once that load has ended, or once the controller is
    // disposed. Asks nothing before the view is ready or after disposal.
    QCoro::Task<> load(QUrl url);
    // Ends the view; the object deletes itself once the steps waiting on it have resumed. Later calls
    // do nothing.
    void dispose();

    // From the page: the browser view has been created.
    Q_INVOKABLE void reportReady();
    // From the page: a load of the view has ended.
    Q_INVOKABLE void reportLoadEnded();
    // From the page: a link or script asked for a new window. A web page (http or https) opens in this
    // view instead; any other address is dropped.
    Q_INVOKABLE void followNewWindow(const QUrl &url);

signals:
    void activeChanged();
    void urlChanged();
    void stateChanged();

private:
    void setState(State state);
    // Completes once the state is no longer `state`.
    QCoro::Task<> waitWhile(State state);

    State m_state = State::Creating;
    int m_waiters = 0;
    QUrl m_url;
};

} // namespace velmora
