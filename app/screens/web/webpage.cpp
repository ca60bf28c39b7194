/*
 * Packs what a web page needs into a navigator argument map and unpacks the parameters again on
 * the receiving side. arguments() writes the parameters as an ordered list of string pairs, and
 * parametersFrom() reads such a list back, unwrapping values that arrive as JavaScript values.
 * customerService() is a ready-made call of arguments() for the local chat asset.
 */
#include "screens/web/webpage.h"

#include <QJSValue>
#include <QStringList>

namespace velmora::WebPage {

QString customerServiceAsset()
{
    return QStringLiteral("assets/customer_chatwoot.html");
}

QVariantMap arguments(const QString &address, const QString &title, bool localAsset,
                      const WebPageParameters &parameters)
{
    QVariantList pairs;
    pairs.reserve(parameters.size());
    // A list of pairs keeps the caller's order and repeated names, both of which a QVariantMap
    // would lose.
    for (const auto &[name, value] : parameters)
        pairs.append(QStringList{name, value});
    return {{QStringLiteral("address"), address},
            {QStringLiteral("title"), title},
            {QStringLiteral("localAsset"), localAsset},
            {QStringLiteral("parameters"), pairs}};
}

QVariantMap customerService(const PackageInfo &package, const QString &account)
{
    WebPageParameters parameters;
    if (!account.isEmpty())
        parameters.append({QStringLiteral("app_account"), account});
    parameters.append(
        {QStringLiteral("app_version"),
         package.version + QLatin1String(" (") + package.buildNumber.value_or(QString()) + QLatin1Char(')')});
    parameters.append({QStringLiteral("platform"), QStringLiteral("windows")});
    return arguments(customerServiceAsset(), QStringLiteral("在线客服"), true, parameters);
}

namespace {

// A JavaScript value (a property of the page) becomes the variant it holds.
QVariant plainVariant(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

} // namespace

WebPageParameters parametersFrom(const QVariant &value)
{
    const QVariant plain = plainVariant(value);
    WebPageParameters parameters;
    if (plain.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = plain.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parameters.append({it.key(), it.value().toString()});
        return parameters;
    }
    // A QString is turned away by its type, so bare text yields no parameters.
    if (!plain.canConvert<QVariantList>() || plain.metaType() == QMetaType::fromType<QString>())
        return parameters;
    const QVariantList pairs = plain.toList();
    for (const QVariant &pair : pairs) {
        // Unwrapping the outer value need not unwrap its elements, so each pair is unwrapped on
        // its own; one without exactly two parts is skipped.
        const QStringList parts = plainVariant(pair).toStringList();
        if (parts.size() == 2)
            parameters.append({parts.at(0), parts.at(1)});
    }
    return parameters;
}

} // namespace velmora::WebPage
