/*
 * Puts the application's window on a test's root and acts on it as a person would. start() comes
 * first: it waits for the window, the landing page and an idle page stack, and the other methods
 * then work on that scene. Lookups walk the item tree afresh on each call, the popup overlay
 * before the page, so a returned pointer should be used before the page changes. Clicks and keys
 * go to the view as test events, while typed text goes straight to the field as an input method
 * commit.
 */
#include "screenshell.h"

#include "core/navigator.h"
#include "quickitems.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QtTest>

namespace velmora::test {

namespace {

// Popups live under an overlay item that is a direct child of the window's content item, so one
// level is enough. Null when there is no overlay, and the callers then search the page alone.
QQuickItem *overlayOf(QQuickItem *scene)
{
    const QList<QQuickItem *> children = scene->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

// Depth first, a parent before its children. An invisible item ends its branch, since its children
// cannot be visible either; a null item is accepted, so page() can be passed unchecked.
QQuickItem *findVisible(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

ScreenShell::ScreenShell(AppRoot &root, Navigator::Screen landing)
    : m_root(root)
    , m_landing(landing)
    , m_window(std::make_unique<HostWindow>())
{}

bool ScreenShell::start()
{
    if (!m_window->start(m_root) || !QTest::qWaitForWindowExposed(view()))
        return false;
    // Landing and settling are two conditions: the navigator may already name the landing page
    // while the stack is still busy showing it.
    return QTest::qWaitFor([this] { return m_root.navigator()->current() == m_landing; }, 10000) && settle();
}

bool ScreenShell::startOn(Navigator::Screen only)
{
    if (!start())
        return false;
    if (only != m_landing)
        m_root.navigator()->resetTo(only);
    return settle();
}

bool ScreenShell::open(Navigator::Screen screen)
{
    m_root.navigator()->push(screen);
    // An idle stack does not prove that the push has reached it, so the current item's screenName
    // has to match as well.
    return settle() && QTest::qWaitFor([this, screen] {
               QQuickItem *current = page();
               return current && current->property("screenName").toString() == Navigator::screenName(screen);
           });
}

bool ScreenShell::settle() const
{
    // The stack is looked up on each poll, so one that does not exist yet counts as unsettled
    // instead of failing at once.
    return QTest::qWaitFor([this] {
        QQuickItem *stack = findItem(scene(), QStringLiteral("pageStack"));
        return stack && !stack->property("busy").toBool();
    });
}

QQuickItem *ScreenShell::page() const
{
    QQuickItem *stack = findItem(scene(), QStringLiteral("pageStack"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

QQuickItem *ScreenShell::item(const QString &name) const
{
    // An open popup wins over the page when both hold an item of this name.
    if (QQuickItem *overlay = overlayOf(scene())) {
        if (QQuickItem *found = findVisible(overlay, name))
            return found;
    }
    return findVisible(page(), name);
}

QQuickItem *ScreenShell::text(const QString &text) const
{
    if (QQuickItem *overlay = overlayOf(scene())) {
        if (QQuickItem *found = findItemByText(overlay, text))
            return found;
    }
    if (QQuickItem *found = findItemByText(page(), text))
        return found;
    // Last resort: texts outside both the popups and the current page.
    return findItemByText(scene(), text);
}

QStringList ScreenShell::missing(const QStringList &expected) const
{
    QStringList absent;
    for (const QString &one : expected) {
        if (!text(one))
            absent.append(one);
    }
    return absent;
}

QString ScreenShell::barText() const
{
    QQuickItem *bar = findItem(scene(), QStringLiteral("messageBar"));
    if (!bar || !bar->isVisible())
        return {};
    return findItem(bar, QStringLiteral("messageBarText"))->property("text").toString();
}

void ScreenShell::click(QQuickItem *item) const
{
    // QVERIFY returns from this helper alone; the test function runs on with the failure recorded.
    QVERIFY(item);
    // Pending layout work is done first, or the middle would be computed from an old size. An item
    // of 100 by 40 is hit at its own (50, 20).
    item->ensurePolished();
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

void ScreenShell::clickAt(QPointF scenePoint) const
{
    QTest::mouseClick(view(), Qt::LeftButton, {}, scenePoint.toPoint());
}

void ScreenShell::type(QQuickItem *field, const QString &text) const
{
    QVERIFY(field);
    QVERIFY(field->inherits("QQuickTextInput"));
    field->forceActiveFocus(Qt::MouseFocusReason);
    // With everything selected, the commit below replaces the old text instead of adding to it.
    QMetaObject::invokeMethod(field, "selectAll");
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

void ScreenShell::press(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(view(), key, modifiers);
}

QQuickItem *ScreenShell::focused() const
{
    QQuickItem *item = view()->activeFocusItem();
    // The content item holds the active focus when no other item does, so it counts as no focus.
    return item == scene() ? nullptr : item;
}

QImage ScreenShell::picture(const QString &name) const
{
    // Only for the saved picture: lets the labels, borders and bars finish their short animations.
    if (!qEnvironmentVariableIsEmpty("VELMORA_SCREENSHOT_DIR"))
        QTest::qWait(400);
    return snapshot(name);
}

QImage ScreenShell::snapshot(const QString &name) const
{
    const QImage image = view()->grabWindow();
    // QVERIFY contains a bare return, which a function returning QImage cannot have; the lambda
    // gives it a void function. A null image is still returned after the failure.
    [&] { QVERIFY(!image.isNull()); }();
    const QByteArray out = qgetenv("VELMORA_SCREENSHOT_DIR");
    if (!out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

} // namespace velmora::test
