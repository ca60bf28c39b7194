/*
 * Operates the window over a RegistrationRig's root: it brings up the sign-in page, finds items,
 * clicks and types into them, and reads the resulting texts and messages. start() comes first,
 * since the lookups need the window's scene and page stack. What item() or text() returns is meant
 * to be passed on to click() or type(), which fail the test on null.
 */
#include "registrationshell.h"

#include "core/navigator.h"
#include "quickitems.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QtTest>

namespace velmora::test {

namespace {

// The layer of open popups, drawn above the page.
QQuickItem *overlayOf(QQuickItem *scene)
{
    const QList<QQuickItem *> children = scene->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

// An item of an open popup: only visible ones count, as a closed popup keeps its items.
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

// Keeps only a reference to the rig, so the rig has to outlive the shell. The window is tied to
// the root later, in start().
RegistrationShell::RegistrationShell(RegistrationRig &rig)
    : m_rig(rig)
    , m_window(std::make_unique<HostWindow>())
{}

bool RegistrationShell::start()
{
    // The order matters: waiting for exposure makes sense only once the window has started, and a
    // failed start returns at once.
    if (!m_window->start(*m_rig.root) || !QTest::qWaitForWindowExposed(view()))
        return false;
    return QTest::qWaitFor(
               [this] { return m_rig.root->navigator()->current() == Navigator::Screen::LoginScreen; },
               10000) &&
           settle();
}

bool RegistrationShell::settle() const
{
    return QTest::qWaitFor([this] {
        QQuickItem *stack = findItem(scene(), QStringLiteral("pageStack"));
        // A missing stack is not settled; the wait goes on until it exists and is idle, or
        // qWaitFor's time runs out.
        return stack && !stack->property("busy").toBool();
    });
}

QQuickItem *RegistrationShell::page() const
{
    QQuickItem *stack = findItem(scene(), QStringLiteral("pageStack"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

QQuickItem *RegistrationShell::item(const QString &name) const
{
    if (QQuickItem *overlay = overlayOf(scene())) {
        if (QQuickItem *found = findVisible(overlay, name))
            return found;
    }
    // The page is searched with findItem(), not findVisible(), so this step makes no visibility
    // check of its own.
    return findItem(page(), name);
}

QQuickItem *RegistrationShell::text(const QString &text) const
{
    if (QQuickItem *overlay = overlayOf(scene())) {
        if (QQuickItem *found = findItemByText(overlay, text))
            return found;
    }
    if (QQuickItem *found = findItemByText(page(), text))
        return found;
    // The window's own layer, such as the message bar.
    return findItemByText(scene(), text);
}

QStringList RegistrationShell::missing(const QStringList &expected) const
{
    // Keeps the order of `expected`; an empty result means that every text was found.
    QStringList absent;
    for (const QString &one : expected) {
        if (!text(one))
            absent.append(one);
    }
    return absent;
}

QString RegistrationShell::barText() const
{
    QQuickItem *bar = findItem(scene(), QStringLiteral("messageBar"));
    // A hidden bar reads as empty, so the text of a message that has gone is not returned.
    if (!bar || !bar->isVisible())
        return {};
    return findItem(bar, QStringLiteral("messageBarText"))->property("text").toString();
}

void RegistrationShell::click(QQuickItem *item) const
{
    QVERIFY(item);
    // Brings pending layout up to date before the size is read: an item 100 wide and 40 high is
    // clicked at its own point (50, 20).
    item->ensurePolished();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view(), Qt::LeftButton, {}, centre.toPoint());
}

void RegistrationShell::type(QQuickItem *field, const QString &text) const
{
    QVERIFY(field);
    // Needs the text input itself or a control derived from it, such as TextField; an item that
    // merely wraps one fails here.
    QVERIFY(field->inherits("QQuickTextInput"));
    field->forceActiveFocus(Qt::MouseFocusReason);
    // Selecting the old text makes the commit below replace it instead of adding to it: "abc"
    // becomes "x", not "abcx".
    QMetaObject::invokeMethod(field, "selectAll");
    // Sent as one input method commit rather than key by key, so characters without a key of their
    // own go in the same way.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

void RegistrationShell::picture(const QString &name) const
{
    const QByteArray out = qgetenv("VELMORA_SCREENSHOT_DIR");
    // Only for the saved picture: lets the labels, borders and bars finish their short animations.
    if (!out.isEmpty())
        QTest::qWait(400);
    const QImage image = view()->grabWindow();
    QVERIFY(!image.isNull());
    if (!out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace velmora::test
