#pragma once
// A QObject property's value as JSON for the "property" request.

#include <QJsonValue>
#include <QVariant>

namespace velmora::automation {

// QJsonValue::fromVariant, plus: enumerations as their numbers, JavaScript values through their
// variant, an object as its objectName (null when there is none), lists element by element.
QJsonValue jsonFromProperty(const QVariant &value);

} // namespace velmora::automation
