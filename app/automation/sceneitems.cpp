#include "automation/sceneitems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace velmora::automation {

namespace {

// Qt Quick Controls draw every open popup as a popup item inside the window's overlay; the popup
// object itself is the QObject parent of its popup item.
struct PopupLayer
{
    QQuickItem *item;
    QObject *popup;
    int order; // position among the overlay's children: later ones are drawn above earlier ones
};

QQuickItem *childInheriting(QQuickItem *parent, const char *className)
{
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits(className))
            return child;
    }
    return nullptr;
}

QQuickItem *overlayOf(QQuickWindow *window)
{
    return childInheriting(window->contentItem(), "QQuickOverlay");
}

// The page stack is the outermost StackView outside the overlay.
QQuickItem *pageStackIn(QQuickItem *item, const QQuickItem *overlay)
{
    if (item == overlay)
        return nullptr;
    if (item->inherits("QQuickStackView"))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *stack = pageStackIn(child, overlay))
            return stack;
    }
    return nullptr;
}

QList<PopupLayer> openPopupLayers(QQuickWindow *window)
{
    QList<PopupLayer> layers;
    QQuickItem *overlay = window ? overlayOf(window) : nullptr;
    if (!overlay)
        return layers;
    const QList<QQuickItem *> children = overlay->childItems();
    for (int i = 0; i < children.size(); ++i) {
        QQuickItem *item = children.at(i);
        QObject *popup = item->parent();
        // "opened": shown and not in its enter or exit transition, so its controls are where they stay.
        if (item->inherits("QQuickPopupItem") && popup && popup->inherits("QQuickPopup") &&
            popup->property("opened").toBool() && item->isVisible())
            layers.append({item, popup, i});
    }
    std::stable_sort(layers.begin(), layers.end(), [](const PopupLayer &a, const PopupLayer &b) {
        if (a.item->z() != b.item->z())
            return a.item->z() > b.item->z();
        return a.order > b.order;
    });
    return layers;
}

bool hasSize(const QQuickItem *item)
{
    return item->width() > 0 && item->height() > 0;
}

// Appends the visible items of a subtree, leaving out the subtree of `skip` and the children of
// `leaf`. QQuickItem::isVisible is the effective visibility (all ancestors visible), so an invisible
// item ends its subtree.
void collect(QQuickItem *item, QList<QQuickItem *> &out, const QQuickItem *skip = nullptr,
             const QQuickItem *leaf = nullptr)
{
    if (!item || item == skip || !item->isVisible())
        return;
    if (hasSize(item))
        out.append(item);
    if (item == leaf)
        return;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, out, skip, leaf);
}

} // namespace

QQuickItem *pageStack(QQuickWindow *window)
{
    return window ? pageStackIn(window->contentItem(), overlayOf(window)) : nullptr;
}

QList<QObject *> openPopups(QQuickWindow *window)
{
    QList<QObject *> popups;
    const QList<PopupLayer> layers = openPopupLayers(window);
    for (const PopupLayer &layer : layers)
        popups.append(layer.popup);
    return popups;
}

QList<QQuickItem *> visibleItems(QQuickWindow *window)
{
    QList<QQuickItem *> items;
    if (!window)
        return items;
    QQuickItem *content = window->contentItem();
    QQuickItem *overlay = overlayOf(window);
    QQuickItem *stack = pageStackIn(content, overlay);

    // 1. Window chrome placed in the popup layer above the popups (the message bar), then the open
    // popups, dialogs and sheets, which lie above everything else.
    const QList<PopupLayer> layers = openPopupLayers(window);
    if (overlay) {
        const QList<QQuickItem *> children = overlay->childItems();
        for (QQuickItem *child : children) {
            if (!child->inherits("QQuickPopupItem") && child->z() > 0)
                collect(child, items);
        }
    }
    for (const PopupLayer &layer : layers)
        collect(layer.item, items);

    // 2. The window chrome: every item outside the pages and outside the popups, such as the message
    // bar. The shell draws it over the pages, so it counts as visible above the current page (this is
    // how a test reads the message bar's "messageBarText"). The page stack itself belongs here too, so
    // a test can read its "busy" while a page is coming in; its pages do not.
    collect(content, items, overlay, stack);

    // 3. The current page of the stack; pages under it (and a page leaving in a transition) are not
    // what the user is looking at.
    if (stack) {
        auto *page = stack->property("currentItem").value<QQuickItem *>();
        collect(page, items);
    }
    return items;
}

QString itemText(const QQuickItem *item)
{
    const QVariant text = item->property("text");
    return text.isValid() ? text.toString().trimmed() : QString();
}

QString itemTypeName(const QQuickItem *item)
{
    QString name = QString::fromLatin1(item->metaObject()->className());
    // Types written in QML are classes named "<Type>_QMLTYPE_<n>" (or "_QML_<n>").
    for (const QLatin1String marker : {QLatin1String("_QMLTYPE_"), QLatin1String("_QML_")}) {
        if (const qsizetype at = name.indexOf(marker); at > 0)
            name.truncate(at);
    }
    if (const qsizetype at = name.lastIndexOf(QLatin1String("::")); at >= 0)
        name = name.mid(at + 2);
    // Qt Quick's own C++ types: "QQuickText" is "Text" in QML.
    if (name.startsWith(QLatin1String("QQuick")) && name.size() > 6 && name.at(6).isUpper())
        name = name.mid(6);
    return name;
}

} // namespace velmora::automation
