/*
 * Raises a name change and then an alert on the item, so the new name is announced before the
 * alert that draws attention to it. The signal then carries the accessible name, or an empty text
 * without an accessible interface.
 */
#include "ui/announcer.h"

#include <QAccessible>
#include <QQuickItem>

namespace velmora {

void Announcer::announce(QQuickItem *item)
{
    if (!item)
        return;
    QAccessibleEvent nameChanged(item, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent alert(item, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(item);
    emit announced(item, interface ? interface->text(QAccessible::Name) : QString());
}

} // namespace velmora
