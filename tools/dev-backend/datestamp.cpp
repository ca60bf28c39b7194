/*
 * Formats dates for HTTP: the time is moved to UTC before the literal GMT is printed, and the C
 * locale fixes English names.
 */
#include "datestamp.h"

#include <QHttpServerResponse>
#include <QLocale>

QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

void stampDate(QHttpServerResponse &response, qint64 offsetSeconds)
{
    response.setHeader(QByteArrayLiteral("Date"),
                       httpDate(QDateTime::currentDateTimeUtc().addSecs(offsetSeconds)));
}
