#pragma once
// What a person can see in the window, in the order they see it from the top: the items of the open
// popups (the topmost popup first), then the window chrome (everything outside the pages and the
// popups: the shell, the page stack item itself, the message bar), then the current page of the page
// stack (the outermost StackView). Automation reads and finds items only among these.

#include <QList>
#include <QString>

class QObject;
class QQuickItem;
class QQuickWindow;

namespace velmora::automation {

// The page stack: the outermost StackView outside the popup layer; null when there is none.
QQuickItem *pageStack(QQuickWindow *window);

// The open popups, dialogs and sheets of the window, topmost first.
QList<QObject *> openPopups(QQuickWindow *window);

// Every visible item, topmost layer first; inside a layer in the order of the item tree (depth first,
// a parent before its children), which for rows, columns and repeaters is the order as shown.
// Visible: the item and all its ancestors are visible and it has a non-zero size.
QList<QQuickItem *> visibleItems(QQuickWindow *window);

// The item's `text` property, trimmed; empty when it has none.
QString itemText(const QQuickItem *item);

// The item's type as written in QML ("Button", "Text", "ConnectButton"), from its class name.
QString itemTypeName(const QQuickItem *item);

} // namespace velmora::automation
