#pragma once
// The texts both plan screens write on a plan card: the bonus time ("首充赠送12小时") and the price
// ("19.9"). Pure functions of the plan's numbers.

#include <QString>

namespace velmora::PlanTexts {

// "赠送" + hours + "小时" under a day, else "赠送" + days + "天" (+ hours + "小时" when not whole
// days), prefixed "首充" for kind 1 and "活动" for kind 2. Empty when hours ≤ 0 or kind is 0.
QString giftText(int giftHours, int giftHoursType);

// The amount in hundredths of a yuan as yuan: the shortest decimal that reads back as the same double,
// with at least one digit after the point (2000 → "20.0", 1999 → "19.99", 5 → "0.05").
QString priceText(qint64 amount);

} // namespace velmora::PlanTexts
