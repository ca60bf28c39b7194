/*
 * Builds Plan records from a JSON plan array using the shared planjson readers. Title, price,
 * description and type are strict: a value of the wrong kind throws, and since plansFromJson
 * catches nothing, one bad element abandons the whole list. The two gift numbers are lenient and
 * fall back to 0 instead.
 */
#include "commerce/plan.h"

#include "commerce/plandataerror.h"
#include "commerce/planjson.h"

#include <QJsonObject>
#include <climits>

namespace velmora {

namespace {

// Gift members never fail the list: anything but an integer in range counts as no gift.
int giftNumber(const QJsonValue &value)
{
    const std::optional<qint64> number = planjson::integer(value);
    // The range is tested before the cast because narrowing would drop the high bits: 4294967297
    // would turn into a gift of 1, whereas here it gives 0.
    return number && *number >= INT_MIN && *number <= INT_MAX ? int(*number) : 0;
}

} // namespace

Plan Plan::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw PlanDataError(QStringLiteral("套餐数据不是对象: ") +
                            planjson::textForm(value).value_or(QString()));
    const QJsonObject object = value.toObject();

    Plan plan;
    plan.id = planjson::textForm(object.value(QStringLiteral("id"))).value_or(QString());
    plan.goodTitle =
        planjson::optionalText(object, QStringLiteral("goodTitle"), {}, QStringLiteral("套餐名称"));
    const QJsonValue amount = object.value(QStringLiteral("amount"));
    const std::optional<qint64> cents = planjson::integer(amount);
    // A missing or null amount has no text form, so it lands here too, and the message then prints
    // "null" as the offending value.
    if (!cents) {
        throw PlanDataError(QStringLiteral("套餐价格不是整数: ") +
                            planjson::textForm(amount).value_or(QStringLiteral("null")));
    }
    plan.amount = *cents;
    plan.goodInfo =
        planjson::optionalText(object, QStringLiteral("goodInfo"), {}, QStringLiteral("套餐说明"));
    plan.type = planjson::optionalText(object, QStringLiteral("type"), QStringLiteral("normal"),
                                       QStringLiteral("套餐类型"));
    plan.giftHours = giftNumber(object.value(QStringLiteral("giftHours")));
    plan.giftHoursType = giftNumber(object.value(QStringLiteral("giftHoursType")));
    return plan;
}

QList<Plan> plansFromJson(const QJsonArray &array)
{
    QList<Plan> plans;
    plans.reserve(array.size());
    for (const QJsonValue &element : array)
        plans.append(Plan::fromJson(element));
    return plans;
}

} // namespace velmora
