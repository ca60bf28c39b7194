/*
 * Merges parameters into an address's query by working on the still-encoded items, so that items
 * no parameter names keep their encoding.
 */
#include "screens/web/webpageaddress.h"

#include <QUrlQuery>

namespace velmora {

namespace {

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

QUrl webPageAddress(const QString &address, const WebPageParameters &parameters)
{
    QUrl url(address);
    if (parameters.isEmpty())
        return url;

    QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyEncoded);
    for (const auto &[name, value] : parameters) {
        bool replaced = false;
        for (auto it = items.begin(); it != items.end();) {
            // Names are compared decoded, so an item written "%61" matches the parameter "a". With
            // ?a=1&b=2&a=3 and a = "x&y", the first a becomes "x%26y", b is stepped over and the
            // second a is erased: ?a=x%26y&b=2.
            if (decoded(it->first) != name) {
                ++it;
            } else if (!replaced) {
                it->second = encoded(value);
                replaced = true;
                ++it;
            } else {
                it = items.erase(it);
            }
        }
        if (!replaced)
            items.append({encoded(name), encoded(value)});
    }
    QUrlQuery query;
    query.setQueryItems(items);
    url.setQuery(query);
    return url;
}

} // namespace velmora
