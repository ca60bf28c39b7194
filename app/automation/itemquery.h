#pragma once
// Which item a request means: an objectName (exact), a visible text (exact after trimming) or both,
// and the 0-based "index" among the visible matches, topmost first.

#include <QJsonObject>
#include <QString>
#include <optional>
#include <variant>

class QQuickItem;
class QQuickWindow;

namespace velmora::automation {

struct ItemQuery
{
    std::optional<QString> objectName;
    std::optional<QString> text;
    int index = 0;

    // Reads "objectName", "text" (when `textLocates`; "type" uses "text" for the content instead) and
    // "index" from a request; the error text when they are missing or malformed.
    static std::variant<ItemQuery, QString> fromRequest(const QJsonObject &request, bool textLocates);

    QString describe() const;
};

// The visible item the query means, or the error text when there is none. Parts of a matching control
// that repeat its text (a Button's label repeats the Button's text) are that control, not further
// matches, so "index" counts controls as a person counts them.
std::variant<QQuickItem *, QString> findItem(QQuickWindow *window, const ItemQuery &query);

} // namespace velmora::automation
