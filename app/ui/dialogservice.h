#pragma once
// Modal dialogs decided in C++: a controller awaits `ask` with a DialogSpec (designated initialisers
// name the flags it sets) and gets the index of the chosen button, or -1 when the dialog was dismissed by
// a tap outside it (or replaced by another one). The shell draws the one open dialog; tests `choose`.

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <memory>

namespace velmora {

struct DialogSpec
{
    QString name; // objectName of the drawn dialog, e.g. "expiryDialog"
    QString title;
    QString text;
    QStringList buttons;        // left to right; the last one is the confirming button
    bool dangerConfirm = false; // the confirming button is red
    bool dismissable = true;    // a tap outside closes it with -1
    bool busy = false;          // a progress dialog: a spinner, no buttons, never dismissable
    QStringList details = {};   // smaller lines under the text
    QString warning = {};       // a last smaller line in red and bold
};

class DialogService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(bool dangerConfirm READ dangerConfirm NOTIFY changed)
    Q_PROPERTY(bool dismissable READ dismissable NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QStringList details READ details NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
public:
    using QObject::QObject;

    // Opens the dialog (answering an open one with -1 first) and waits for the choice.
    QCoro::Task<int> ask(DialogSpec request);
    // Opens a progress dialog that only `closeProgress` closes.
    void showProgress(const QString &name, const QString &text);
    void closeProgress();

    // The user chose the button at `index`.
    Q_INVOKABLE void choose(int index);
    // A tap outside: closes only dismissable dialogs.
    Q_INVOKABLE void dismiss();

    bool isOpen() const { return m_open; }
    QString name() const { return m_request.name; }
    QString title() const { return m_request.title; }
    QString text() const { return m_request.text; }
    QStringList buttons() const { return m_request.buttons; }
    bool dangerConfirm() const { return m_request.dangerConfirm; }
    bool dismissable() const { return m_request.dismissable && !m_request.busy; }
    bool busy() const { return m_request.busy; }
    QStringList details() const { return m_request.details; }
    QString warning() const { return m_request.warning; }

signals:
    void changed();
    void answered(int choice);

private:
    // The answer of one `ask`, handed to its coroutine exactly once.
    struct Pending
    {
        std::coroutine_handle<> waiter;
        int choice = -1;
        bool answered = false;
    };
    // Holds no ownership: GCC 12 mishandles awaiters with non-trivial members.
    struct ChoiceAwaiter
    {
        Pending *pending;
        bool await_ready() const noexcept { return pending->answered; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { pending->waiter = waiter; }
        void await_resume() const noexcept {}
    };

    void close(int choice);

    bool m_open = false;
    DialogSpec m_request;
    std::shared_ptr<Pending> m_pending;
};

} // namespace velmora
