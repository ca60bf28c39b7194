#pragma once
// One membership plan, read from an element of the "/goods/list" array. The list converts as a whole:
// a price that is not an integer or a member of the wrong type fails all of it.

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace velmora {

struct Plan
{
    // The type of an automatically renewed plan; every other type is a one-time plan.
    static inline const QString kSubscribe = QStringLiteral("subscribe");

    QString id;            // "id" in its text form (a number becomes its decimal text); empty when absent
    QString goodTitle;     // "goodTitle"; empty when absent
    qint64 amount = 0;     // "amount", price in hundredths of a yuan; a number or a text of one
    QString goodInfo;      // "goodInfo"; empty when absent
    QString type;          // "type"; "normal" when absent
    int giftHours = 0;     // "giftHours"; 0 when absent or not an integer
    int giftHoursType = 0; // "giftHoursType"; same rule (1 and 2 name kinds of bonus)
    bool selected = false; // the screens' choice; false when loaded

    bool isSubscription() const { return type == kSubscribe; }

    // One element; other members (such as "appleProductId") are ignored, null counts as absent.
    // Raises PlanDataError for an element that is not an object, an amount that is not an integer,
    // or a text member of another type.
    static Plan fromJson(const QJsonValue &value);
};

// Every element of the array, in order; raises PlanDataError when any element breaks the rules.
QList<Plan> plansFromJson(const QJsonArray &array);

} // namespace velmora
