/*
 * Turns a JSON request into a search and runs it over the window's items. fromRequest returns
 * either a query holding at least one criterion or the text of the first problem it meets.
 * findItem then walks visibleItems in the order given, keeps the outermost matches and picks one
 * by index. Errors travel as the QString alternative of the variant, so a caller has to check
 * which alternative it holds.
 */
#include "automation/itemquery.h"

#include "automation/sceneitems.h"

#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace velmora::automation {

std::variant<ItemQuery, QString> ItemQuery::fromRequest(const QJsonObject &request, bool textLocates)
{
    ItemQuery query;
    if (request.contains(QLatin1String("objectName"))) {
        const QJsonValue name = request.value(QLatin1String("objectName"));
        if (!name.isString() || name.toString().isEmpty())
            return QStringLiteral("\"objectName\" must be a non-empty string");
        query.objectName = name.toString();
    }
    if (textLocates && request.contains(QLatin1String("text"))) {
        const QJsonValue text = request.value(QLatin1String("text"));
        if (!text.isString() || text.toString().trimmed().isEmpty())
            return QStringLiteral("\"text\" must be a non-empty string");
        // itemText trims the item's side too, so a request for " OK " still equals a button
        // showing "OK".
        query.text = text.toString().trimmed();
    }
    if (!query.objectName && !query.text)
        return textLocates ? QStringLiteral("\"objectName\" or \"text\" is required")
                           : QStringLiteral("\"objectName\" is required");
    if (request.contains(QLatin1String("index"))) {
        const QJsonValue index = request.value(QLatin1String("index"));
        // The default of -1 makes a non-number fail the range test as well. 2.0 passes as 2 and
        // 2.5 fails the floor test; the upper bound keeps the conversion to int in range.
        const double value = index.toDouble(-1);
        if (!index.isDouble() || value < 0 || value != std::floor(value) || value > 1e6)
            return QStringLiteral("\"index\" must be a non-negative integer");
        query.index = int(value);
    }
    return query;
}

QString ItemQuery::describe() const
{
    QStringList parts;
    if (objectName)
        parts << QStringLiteral("objectName \"%1\"").arg(*objectName);
    if (text)
        parts << QStringLiteral("text \"%1\"").arg(*text);
    return parts.join(QLatin1String(" and "));
}

std::variant<QQuickItem *, QString> findItem(QQuickWindow *window, const ItemQuery &query)
{
    QList<QQuickItem *> matches;
    QSet<const QQuickItem *> matched;
    const QList<QQuickItem *> items = visibleItems(window);
    for (QQuickItem *item : items) {
        if (query.objectName && item->objectName() != *query.objectName)
            continue;
        if (query.text && itemText(item) != *query.text)
            continue;
        // Relies on visibleItems listing a parent before its children, so a matching ancestor is
        // already in the set. Nested matches are inserted too but not appended: a button "OK" with
        // a label "OK" leaves one entry, and index 1 is out of range.
        bool insideMatch = false;
        for (const QQuickItem *up = item->parentItem(); up && !insideMatch; up = up->parentItem())
            insideMatch = matched.contains(up);
        matched.insert(item);
        if (!insideMatch)
            matches.append(item);
    }
    if (matches.isEmpty())
        return QStringLiteral("no visible item with %1").arg(query.describe());
    if (query.index >= matches.size())
        return QStringLiteral("index %1 is out of range: %2 visible item(s) with %3")
            .arg(query.index)
            .arg(matches.size())
            .arg(query.describe());
    return matches.at(query.index);
}

} // namespace velmora::automation
