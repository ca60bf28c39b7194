/*
 * Builds the JSON body of API replies. The envelope code and the HTTP status are independent:
 * failure(404, text) puts 404 in the body but still sends HTTP 200 unless a status is passed.
 */
#include "envelope.h"

#include <QJsonObject>

QHttpServerResponse envelope::success(const QJsonValue &data, const QString &message)
{
    QJsonObject body{{QStringLiteral("code"), Ok}, {QStringLiteral("msg"), message}};
    if (!data.isUndefined())
        body.insert(QStringLiteral("data"), data);
    return QHttpServerResponse(body);
}

QHttpServerResponse envelope::failure(int code, const QString &message,
                                      QHttpServerResponse::StatusCode status)
{
    return QHttpServerResponse(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), message}},
                               status);
}
