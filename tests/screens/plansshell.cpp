/*
 * Drives the window over a PlansRig's root and reads back what it shows. start() has to succeed
 * first, as the other calls work on the window's scene and its page stack; start() and open() both
 * end their page changes through settle(). Lookups try the popup layer before the page, so an open
 * popup wins over a page item with the same name or text.
 */
#include "plansshell.h"

#include "core/navigator.h"
#include "quickitems.h"

#include <QtTest>

namespace velmora::test {

namespace {

// Looks for the popup layer by class name among the scene's direct children. Null means there is
// none, and the callers go on to the page.
QQuickItem *overlayOf(QQuickItem *scene)
{
    const QList<QQuickItem *> children = scene->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

// Depth-first, first match wins. A hidden item rules out its whole branch, and null counts as
// hidden, so page() can be passed in unchecked.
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

PlansShell::PlansShell(PlansRig &rig)
    : m_rig(rig)
    , m_window(std::make_unique<HostWindow>())
{}

bool PlansShell::start()
{
    if (!m_window->start(*m_rig.root) || !QTest::qWaitForWindowExposed(view()))
        return false;
    // Allows 10 seconds instead of qWaitFor's default 5, then waits for the page change itself to
    // end.
    return QTest::qWaitFor(
               [this] { return m_rig.root->navigator()->current() == Navigator::Screen::LoginScreen; },
               10000) &&
           settle();
}

bool PlansShell::open(Navigator::Screen screen)
{
    m_rig.root->navigator()->push(screen);
    // An idle stack alone does not prove the new page is there, so the current page's screen name
    // is compared too.
    return settle() && QTest::qWaitFor([this, screen] {
               QQuickItem *current = page();
               return current && current->property("screenName").toString() == Navigator::screenName(screen);
           });
}

bool PlansShell::settle() const
{
    return QTest::qWaitFor([this] {
        // Looked up again on each poll, so a stack that does not exist yet counts as still busy.
        QQuickItem *stack = findItem(scene(), QStringLiteral("pageStack"));
        return stack && !stack->property("busy").toBool();
    });
}

QQuickItem *PlansShell::page() const
{
    QQuickItem *stack = findItem(scene(), QStringLiteral("pageStack"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

QQuickItem *PlansShell::item(const QString &name) const
{
    if (QQuickItem *overlay = overlayOf(scene())) {
        if (QQuickItem *found = findVisible(overlay, name))
            return found;
    }
    return findVisible(page(), name);
}

QQuickItem *PlansShell::text(const QString &text) const
{
    if (QQuickItem *overlay = overlayOf(scene())) {
        if (QQuickItem *found = findItemByText(overlay, text))
            return found;
    }
    if (QQuickItem *found = findItemByText(page(), text))
        return found;
    // The whole scene comes last, for items outside the page such as the message bar.
    return findItemByText(scene(), text);
}

QStringList PlansShell::missing(const QStringList &expected) const
{
    QStringList absent;
    for (const QString &one : expected) {
        if (!text(one))
            absent.append(one);
    }
    return absent;
}

QString PlansShell::barText() const
{
    QQuickItem *bar = findItem(scene(), QStringLiteral("messageBar"));
    if (!bar || !bar->isVisible())
        return {};
    return findItem(bar, QStringLiteral("messageBarText"))->property("text").toString();
}

void PlansShell::click(QQuickItem *item) const
{
    // A null item fails the test and leaves this helper; the calling test function itself runs on.
    QVERIFY(item);
    item->ensurePolished();
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

void PlansShell::clickAt(QPointF scenePoint) const
{
    QTest::mouseClick(view(), Qt::LeftButton, {}, scenePoint.toPoint());
}

void PlansShell::picture(const QString &name) const
{
    // Grabbed even when nothing will be saved, so each call also checks that the window can be
    // rendered.
    const QImage image = view()->grabWindow();
    QVERIFY(!image.isNull());
    if (const QByteArray out = qgetenv("VELMORA_SCREENSHOT_DIR"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace velmora::test
