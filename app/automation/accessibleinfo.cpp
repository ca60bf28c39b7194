/*
 * Asks Qt for the accessibility interface of a Quick item and reads the name or role from it; a
 * null item or one without an interface gives the empty text.
 */
#include "automation/accessibleinfo.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QQuickItem>

namespace velmora::automation {

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *interface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return interface ? interface->text(QAccessible::Name) : QString();
}

QString accessibleRole(QQuickItem *item)
{
    QAccessibleInterface *interface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!interface)
        return {};
    // valueToKey() returns null for a role value the enum has no key for, which fromLatin1() turns
    // into an empty text.
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(interface->role()));
}

} // namespace velmora::automation
