/*
 * Decides whether version data contains an offer and, if so, reads its three members. Missing or
 * null members get defaults, while a member of an unusable type goes through fail(), which throws.
 */
#include "commerce/updateoffer.h"

#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace velmora {

namespace {

// Being marked noreturn lets textForm() end in a call to this without a return value.
[[noreturn]] void fail(const QString &member)
{
    throw UpdateOfferFormatError(
        (QStringLiteral("版本数据格式错误: ") + member + QStringLiteral(" 类型不符")).toStdString());
}

QString text(const QJsonObject &data, const QString &member, const QString &absent)
{
    const QJsonValue value = data.value(member);
    if (value.isUndefined() || value.isNull())
        return absent;
    // An empty text is still a text and is returned as it is; the default replaces only a missing
    // or null member.
    if (!value.isString())
        fail(member);
    return value.toString();
}

// Texts as sent, whole numbers without a fraction, other numbers in their shortest form.
QString textForm(const QJsonObject &data, const QString &member)
{
    const QJsonValue value = data.value(member);
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The limit lies just under 2^53, where whole doubles are exact and fit a qint64: 1024.0
        // gives "1024", while 1.5 falls through to the shortest form.
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    fail(member);
}

} // namespace

std::optional<UpdateOffer> UpdateOffer::fromVersionData(const QJsonObject &data)
{
    const QJsonValue type = data.value(QStringLiteral("type"));
    if (!type.isBool() || !type.toBool())
        return std::nullopt;
    // The braces evaluate left to right, so with several bad members the error names the first in
    // this order. None of them is checked when there is no offer.
    return UpdateOffer{text(data, QStringLiteral("description"), QStringLiteral("发现新版本")),
                       text(data, QStringLiteral("fileUrl"), QString()),
                       textForm(data, QStringLiteral("versionCode"))};
}

} // namespace velmora
