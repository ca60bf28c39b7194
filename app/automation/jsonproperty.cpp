/*
 * Converts a property value to JSON by testing its meta type for the special cases and leaving the
 * rest to Qt. Script values and lists recurse, so an object inside a list becomes its name too.
 */
#include "automation/jsonproperty.h"

#include <QJSValue>
#include <QJsonArray>
#include <QObject>

namespace velmora::automation {

QJsonValue jsonFromProperty(const QVariant &value)
{
    // Unwrapped first, so the resulting variant passes through the checks below: a script array
    // arrives there as a list.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return jsonFromProperty(value.value<QJSValue>().toVariant());
    const QMetaType::TypeFlags flags = value.metaType().flags();
    if (flags & QMetaType::IsEnumeration)
        return QJsonValue(value.toLongLong());
    if (flags & QMetaType::PointerToQObject) {
        const QObject *object = value.value<QObject *>();
        return object ? QJsonValue(object->objectName()) : QJsonValue(QJsonValue::Null);
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QJsonArray array;
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            array.append(jsonFromProperty(element));
        return array;
    }
    return QJsonValue::fromVariant(value);
}

} // namespace velmora::automation
