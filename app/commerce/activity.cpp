/*
 * Converts activity JSON into Activity values, strict about types but lenient about absence.
 * activitiesFromJson hands each object to Activity::fromJson, which reads the members through the
 * optional helpers. These return nothing for an absent or null member and call fail for a wrong
 * type. Since fail throws, the caller never receives a partly filled list.
 */
#include "commerce/activity.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

[[noreturn]] void fail(const QString &member, const QString &expected)
{
    throw ActivityFormatError(
        (QStringLiteral("活动数据格式错误: ") + member + QStringLiteral(" 不是") + expected).toStdString());
}

// The member as text, or nothing when it is absent or null.
std::optional<QString> optionalText(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(member, QStringLiteral("文本"));
    return value.toString();
}

std::optional<int> optionalInteger(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        fail(member, QStringLiteral("整数"));
    return static_cast<int>(number);
}

// The first of two spellings that is present; both are checked for their type.
std::optional<QString> eitherText(const QJsonObject &object, const QString &first, const QString &second)
{
    const std::optional<QString> preferred = optionalText(object, first);
    const std::optional<QString> fallback = optionalText(object, second);
    // Presence decides, not content: an empty "imageUrl" still wins over a filled "image_url",
    // while a null one gives way to it.
    return preferred ? preferred : fallback;
}

} // namespace

Activity Activity::fromJson(const QJsonObject &object)
{
    Activity activity;
    activity.title = optionalText(object, QStringLiteral("title")).value_or(QString());
    activity.content = optionalText(object, QStringLiteral("content")).value_or(QString());
    activity.imageUrl = eitherText(object, QStringLiteral("imageUrl"), QStringLiteral("image_url"));
    activity.createTime =
        eitherText(object, QStringLiteral("createTime"), QStringLiteral("create_time")).value_or(QString());
    activity.jumpUrl = optionalText(object, QStringLiteral("jumpUrl"));
    activity.jumpType = optionalInteger(object, QStringLiteral("jumpType"));
    return activity;
}

QList<Activity> activitiesFromJson(const QJsonArray &array)
{
    QList<Activity> activities;
    activities.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            fail(QStringLiteral("列表项"), QStringLiteral("对象"));
        activities.append(Activity::fromJson(element.toObject()));
    }
    return activities;
}

} // namespace velmora
