/*
 * Filters the window's key events to turn Enter into Space for the focused button, and follows its
 * focus changes to scroll the focused item into view. Both hooks are attached and removed together
 * in setWindow(), so one window is served at a time.
 */
#include "ui/keyboardnavigation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTimer>
#include <algorithm>

namespace velmora {

namespace {

// Space between a focused item and the edge of the area it was scrolled into.
constexpr qreal kScrollMargin = 16;

// The keypad's Enter carries KeypadModifier, which is therefore ignored; with Ctrl, Shift or Alt
// held the key does not count.
bool isEnterKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// In an area 400 high, an item from 380 to 420 gives min(36, 364), so the content moves by 36. One
// from 100 to 700 gives min(316, 84), which puts its top 16 below the edge.
void scrollFlickableTo(QQuickItem *flickable, const QQuickItem *item)
{
    const QRectF shown = item->mapRectToItem(flickable, QRectF(0, 0, item->width(), item->height()));
    const qreal height = flickable->height();
    qreal delta = 0;
    if (shown.top() < kScrollMargin)
        delta = shown.top() - kScrollMargin;
    else if (shown.bottom() > height - kScrollMargin)
        // An item taller than the area shows its top.
        delta = std::min(shown.bottom() - height + kScrollMargin, shown.top() - kScrollMargin);
    if (delta == 0)
        return;
    // A list view's origin can differ from 0, so the limits are counted from it.
    const qreal originY = flickable->property("originY").toReal();
    const qreal top = originY - flickable->property("topMargin").toReal();
    const qreal bottom = originY + flickable->property("contentHeight").toReal() +
                         flickable->property("bottomMargin").toReal() - height;
    const qreal contentY = flickable->property("contentY").toReal();
    // Content shorter than the area puts bottom above top, and std::clamp requires ordered limits.
    flickable->setProperty("contentY", std::clamp(contentY + delta, top, std::max(top, bottom)));
}

} // namespace

KeyboardNavigation::KeyboardNavigation(QObject *parent)
    : QObject(parent)
{}

KeyboardNavigation::~KeyboardNavigation()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void KeyboardNavigation::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_focusConnection);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        m_focusConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                    &KeyboardNavigation::onActiveFocusItemChanged);
    }
    emit windowChanged();
}

bool KeyboardNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isEnterKey(key))
        return false;
    QQuickItem *focus = m_window->activeFocusItem();
    if (!focus || !focus->inherits("QQuickAbstractButton") || !focus->isEnabled())
        return false;
    // Auto-repeats are swallowed without a Space, so holding Enter presses the button once. The
    // Space goes straight to the item and does not pass this filter again.
    if (!key->isAutoRepeat()) {
        // The button's own Space handling: pressed on the press, clicked (or toggled) on the release.
        QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(focus, &space);
    }
    return true;
}

void KeyboardNavigation::onActiveFocusItemChanged()
{
    // After the layouts have placed a page or row that has just come in.
    QPointer<QQuickItem> item = m_window->activeFocusItem();
    QTimer::singleShot(0, this, [item] {
        if (item)
            scrollIntoView(item);
    });
}

void KeyboardNavigation::scrollIntoView(QQuickItem *item)
{
    if (!item || item->width() <= 0 || item->height() <= 0)
        return;
    // Going outwards, each outer area measures the item where the inner scroll has left it.
    for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->inherits("QQuickFlickable"))
            scrollFlickableTo(ancestor, item);
    }
}

} // namespace velmora
