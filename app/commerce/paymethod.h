#pragma once
// One payment platform, read from an element of the "/pay/list" array: its title and the payment type
// keys it offers. The list converts as a whole: a title or type list that is not a text fails all of it.

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

struct PayMethod
{
    QString id;       // "id" in its text form; empty when absent
    QString payTitle; // "payTitle", required text: the platform's name on its chip
    QString payType;  // "payType", required text: payment type keys separated by ","

    // The keys of payType in order: pieces that are empty or only blanks are dropped, the others are
    // kept exactly as listed (not trimmed), since the order names the key as the backend listed it.
    QStringList typeKeys() const;

    // One element; raises PlanDataError when it is not an object or payTitle or payType is missing or
    // not a text.
    static PayMethod fromJson(const QJsonValue &value);
};

// Every element of the array, in order; raises PlanDataError when any element breaks the rules.
QList<PayMethod> payMethodsFromJson(const QJsonArray &array);

} // namespace velmora
