/*
 * Searches a visual item tree depth first, testing each parent before its children and stopping at
 * the first match.
 */
#include "quickitems.h"

#include <QVariant>

namespace velmora::test {

namespace {

template<typename Match> QQuickItem *findFirst(QQuickItem *item, const Match &match)
{
    // Lets callers pass a null root and get null back.
    if (!item)
        return nullptr;
    if (match(item))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findFirst(child, match))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return findFirst(root, [&](QQuickItem *item) { return item->objectName() == name; });
}

QQuickItem *findItemByText(QQuickItem *root, const QString &text)
{
    return findFirst(root, [&](QQuickItem *item) {
        // isVisible() is also false when a parent is hidden, so text on hidden pages is skipped.
        return item->isVisible() && item->property("text").toString() == text;
    });
}

} // namespace velmora::test
