#pragma once
// What a screen reader is told about an item: its accessible name and role, read through the same
// accessibility interface Qt hands to Narrator (UI Automation) and Orca (AT-SPI).

#include <QString>

class QQuickItem;

namespace velmora::automation {

// The item's accessible name; empty when it has none.
QString accessibleName(QQuickItem *item);

// The item's accessible role as Qt names it ("Button", "CheckBox", "EditableText"); empty when the
// item has no accessibility interface.
QString accessibleRole(QQuickItem *item);

} // namespace velmora::automation
