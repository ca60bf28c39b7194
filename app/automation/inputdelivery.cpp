#include "automation/inputdelivery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace velmora::automation {

namespace {

ulong eventTime()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return ulong(clock.elapsed());
}

void sendMouse(QQuickWindow *window, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier);
    event.setTimestamp(eventTime());
    QCoreApplication::sendEvent(window, &event);
}

void sendKey(QQuickItem *item, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(item, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(item, &release);
}

} // namespace

QString clickItem(QQuickItem *item)
{
    QQuickWindow *window = item->window();
    if (!window || !window->isVisible())
        return QStringLiteral("the window is not shown");
    // A control shown a moment ago may not have been laid out yet (layouts place their children at
    // polish time, before the next frame); until then siblings overlap and the click would reach the
    // wrong one. Settle the layouts on the way down to the item first, as the next frame would.
    QList<QQuickItem *> chain;
    for (QQuickItem *ancestor = item; ancestor; ancestor = ancestor->parentItem())
        chain.prepend(ancestor);
    for (QQuickItem *link : std::as_const(chain))
        link->ensurePolished();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(QPointF(0, 0), QSizeF(window->size())).contains(centre))
        return QStringLiteral("the item's centre lies outside the window");
    // The QPointer guards against a press whose handler closes the window.
    const QPointer<QQuickWindow> guard(window);
    sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
    if (guard)
        sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    if (guard)
        sendMouse(window, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    return {};
}

QString typeInto(QQuickItem *field, const QString &text)
{
    if (!field->inherits("QQuickTextInput") && !field->inherits("QQuickTextEdit"))
        return QStringLiteral("\"%1\" is not a text field").arg(field->objectName());
    if (!field->isEnabled())
        return QStringLiteral("\"%1\" is disabled").arg(field->objectName());
    if (field->property("readOnly").toBool())
        return QStringLiteral("\"%1\" is read-only").arg(field->objectName());

    field->forceActiveFocus(Qt::MouseFocusReason);
    QMetaObject::invokeMethod(field, "selectAll");
    if (text.isEmpty()) {
        sendKey(field, Qt::Key_Backspace);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
    }
    return {};
}

} // namespace velmora::automation
