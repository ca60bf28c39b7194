/*
 * Turns every single quote in a text into a double quote, so no value can hold an apostrophe, and
 * builds reply envelopes beside that.
 */
#include "backendjson.h"

namespace velmora::test {

QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

QJsonObject envelope(int code, const QString &msg, const QJsonValue &data)
{
    QJsonObject object{{QStringLiteral("code"), code}};
    if (!msg.isEmpty())
        object.insert(QStringLiteral("msg"), msg);
    if (!data.isUndefined())
        object.insert(QStringLiteral("data"), data);
    return object;
}

} // namespace velmora::test
