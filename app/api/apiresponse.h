#pragma once
// The result of a backend request whose envelope was read, typed by its payload. Services also build
// failure results without a request (failure()).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <concepts>
#include <optional>
#include <type_traits>

namespace velmora {

// The text of a payload inside ApiResponse::toString(): JSON compactly, texts as they are, numbers
// in decimal, lists as "[a, b]", and any type with a QString toString() through it.
template<typename T> QString payloadText(const T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(value);
    } else if constexpr (std::is_same_v<T, QJsonObject> || std::is_same_v<T, QJsonArray>) {
        return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        if (value.isObject())
            return payloadText(value.toObject());
        if (value.isArray())
            return payloadText(value.toArray());
        if (value.isBool())
            return payloadText(value.toBool());
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (value.isString())
            return value.toString();
        return QStringLiteral("null");
    } else if constexpr (requires(const T &v) {
                             {
                                 v.toString()
                                 } -> std::convertible_to<QString>;
                         }) {
        return value.toString();
    } else if constexpr (requires(const T &v) {
                             v.begin();
                             v.end();
                         }) {
        QStringList items;
        for (const auto &item : value)
            items.append(payloadText(item));
        return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
    } else {
        static_assert(!sizeof(T), "give the payload type a QString toString() const");
    }
}

template<typename T> struct ApiResponse
{
    bool success = false;
    QString message;
    std::optional<int> code;
    std::optional<T> data;

    // A result built without a request: not successful, code -1, no data.
    static ApiResponse failure(QString message) { return {false, std::move(message), -1, std::nullopt}; }

    // "ApiResponse(success: …, message: …, code: …, data: …)", absent values as "null".
    QString toString() const
    {
        return QStringLiteral("ApiResponse(success: ") + payloadText(success) +
               QStringLiteral(", message: ") + message + QStringLiteral(", code: ") +
               (code ? QString::number(*code) : QStringLiteral("null")) + QStringLiteral(", data: ") +
               (data ? payloadText(*data) : QStringLiteral("null")) + QLatin1Char(')');
    }
};

} // namespace velmora
