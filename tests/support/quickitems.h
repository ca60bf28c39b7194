#pragma once
// Finding items of a loaded QML scene through the visual item tree (pages inside a StackView are not
// QObject children of the root).

#include <QQuickItem>
#include <QString>

namespace velmora::test {

// The first item, depth first, whose objectName is `name`.
QQuickItem *findItem(QQuickItem *root, const QString &name);
// The first visible item whose `text` property equals `text`.
QQuickItem *findItemByText(QQuickItem *root, const QString &text);

} // namespace velmora::test
