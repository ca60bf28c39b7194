#pragma once
// JSON for scripting the backend: text written with single quotes, and the reply envelope.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace velmora::test {

// JSON written with single quotes, so that it can stand in ordinary string literals.
QByteArray json(const char *text);

// A backend envelope: {"code": code, "msg": msg, "data": data}, members left out when not given.
QJsonObject envelope(int code, const QString &msg = {}, const QJsonValue &data = QJsonValue::Undefined);

} // namespace velmora::test
