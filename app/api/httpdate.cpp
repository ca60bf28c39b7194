#include "api/httpdate.h"

namespace velmora {

std::optional<QDateTime> parseHttpDate(const QByteArray &value)
{
    QString text = QString::fromLatin1(value.trimmed());
    // HTTP writes the zone as "GMT", which Qt's RFC 2822 reading does not take.
    if (text.endsWith(QLatin1String(" GMT")))
        text = text.chopped(4) + QLatin1String(" +0000");
    const QDateTime time = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

} // namespace velmora
