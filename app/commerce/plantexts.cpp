/*
 * Formats a plan's gift hours and price for display. Both functions work from their arguments
 * alone and keep no state.
 */
#include "commerce/plantexts.h"

#include <QLocale>

namespace velmora::PlanTexts {

QString giftText(int giftHours, int giftHoursType)
{
    if (giftHours <= 0 || giftHoursType == 0)
        return {};
    QString body;
    if (giftHours < 24) {
        body = QStringLiteral("赠送%1小时").arg(giftHours);
    } else {
        // 36 hours become 1 day and 12 hours; 48 leave no remainder, so the hours part is dropped.
        const int days = giftHours / 24;
        const int hours = giftHours % 24;
        body = hours != 0 ? QStringLiteral("赠送%1天%2小时").arg(days).arg(hours)
                          : QStringLiteral("赠送%1天").arg(days);
    }
    // Kinds other than 1 and 2 still show the gift, just without a prefix.
    switch (giftHoursType) {
    case 1:
        return QStringLiteral("首充") + body;
    case 2:
        return QStringLiteral("活动") + body;
    default:
        return body;
    }
}

QString priceText(qint64 amount)
{
    // Fixed notation with the shortest digits that round-trip; never an exponent.
    QString text = QString::number(double(amount) / 100.0, 'f', QLocale::FloatingPointShortest);
    // 500 is formatted as "5", which has no point, and so becomes "5.0".
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace velmora::PlanTexts
