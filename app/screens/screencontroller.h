#pragma once
// The base of every page's controller: it finds the application root of the page's engine once (tests
// hand one in) and gives the controller the shared services a page asks for (navigation, message
// bars, dialogs) and the "still shown" check its coroutines make after every wait.

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class AppRoot;
class DialogService;
class MessageBar;
class Navigator;

class ScreenController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS // known to the QML tools as the base of every page's controller
        public :
        // True while the controller that made it lives; its page is gone once it is false.
        class Shown
    {
    public:
        explicit Shown(const ScreenController *screen)
            : m_screen(screen)
        {}
        explicit operator bool() const { return !m_screen.isNull(); }

    private:
        QPointer<const ScreenController> m_screen;
    };

    // Tests hand the root in directly; from QML it is the root of the page's engine.
    void setRoot(AppRoot *root);
    AppRoot *root() const { return m_root; }

    // Finds the engine's root unless one was handed in.
    void classBegin() override;
    void componentComplete() override {}

protected:
    explicit ScreenController(QObject *parent = nullptr);

    // Taken before a coroutine's first co_await and tested after each one.
    Shown stillShown() const { return Shown(this); }
    Navigator *navigator() const;
    MessageBar *bar() const;
    DialogService *dialogs() const;

    // The root is known (once per controller): connect to what the page follows.
    virtual void rootSet() {}

private:
    QPointer<AppRoot> m_root;
};

} // namespace velmora
