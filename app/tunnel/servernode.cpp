#include "tunnel/servernode.h"

#include <QHash>
#include <array>

namespace velmora {

namespace {

struct CountryRow
{
    QStringView code;
    std::array<QStringView, 4> texts; // unused slots stay empty
};

// Tested in this order on substrings of the upper-cased name, so earlier rows win: "RUSSIA" and
// "AUSTRALIA" contain "US", "CHINA" contains "IN". The order is part of the product's behaviour.
const CountryRow kCountryRows[] = {
    {u"HK", {u"香港", u"HK", u"HONGKONG"}},
    {u"JP", {u"日本", u"JP", u"JAPAN", u"东京"}},
    {u"US", {u"美国", u"US", u"UNITED STATES", u"美"}},
    {u"SG", {u"新加坡", u"SG", u"SINGAPORE", u"狮城"}},
    {u"TW", {u"台湾", u"TW", u"TAIWAN"}},
    {u"KR", {u"韩国", u"KR", u"KOREA", u"首尔"}},
    {u"GB", {u"英国", u"GB", u"UK", u"UNITED KINGDOM"}},
    {u"DE", {u"德国", u"DE", u"GERMANY"}},
    {u"FR", {u"法国", u"FR", u"FRANCE"}},
    {u"RU", {u"俄罗斯", u"RU", u"RUSSIA"}},
    {u"IN", {u"印度", u"IN", u"INDIA"}},
    {u"CA", {u"加拿大", u"CA", u"CANADA"}},
    {u"AU", {u"澳大利亚", u"AU", u"AUSTRALIA", u"澳洲"}},
    {u"VN", {u"越南", u"VN", u"VIETNAM"}},
    {u"TH", {u"泰国", u"TH", u"THAILAND"}},
    {u"PH", {u"菲律宾", u"PH", u"PHILIPPINES"}},
    {u"MY", {u"马来西亚", u"MY", u"MALAYSIA"}},
    {u"TR", {u"土耳其", u"TR", u"TURKEY"}},
    {u"NL", {u"荷兰", u"NL", u"NETHERLANDS"}},
};

const QHash<QString, QString> &flags()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("HK"), QStringLiteral("🇭🇰")}, {QStringLiteral("SG"), QStringLiteral("🇸🇬")},
        {QStringLiteral("JP"), QStringLiteral("🇯🇵")}, {QStringLiteral("US"), QStringLiteral("🇺🇸")},
        {QStringLiteral("UK"), QStringLiteral("🇬🇧")}, {QStringLiteral("GB"), QStringLiteral("🇬🇧")},
        {QStringLiteral("DE"), QStringLiteral("🇩🇪")}, {QStringLiteral("CN"), QStringLiteral("🇨🇳")},
        {QStringLiteral("KR"), QStringLiteral("🇰🇷")}, {QStringLiteral("TW"), QStringLiteral("🇹🇼")},
        {QStringLiteral("FR"), QStringLiteral("🇫🇷")}, {QStringLiteral("CA"), QStringLiteral("🇨🇦")},
        {QStringLiteral("AU"), QStringLiteral("🇦🇺")},
    };
    return table;
}

QString firstText(const QVariantMap &map, const QString &key, const QString &fallbackKey)
{
    const auto found = map.constFind(key);
    if (found != map.constEnd())
        return found->toString();
    return map.value(fallbackKey).toString();
}

} // namespace

QString ServerNode::latencyText() const
{
    if (latency == kTimedOut)
        return QStringLiteral("超时");
    return latency > 0 ? QString::number(latency) + QStringLiteral("ms") : QStringLiteral("-- ms");
}

int ServerNode::signalFor(int latency)
{
    if (latency == 0)
        return 3;
    if (latency < 0 || latency >= 400)
        return 1;
    return latency < 150 ? 3 : 2;
}

QString ServerNode::countryCodeFor(const QString &nodeName)
{
    const QString upper = nodeName.toUpper();
    for (const CountryRow &row : kCountryRows) {
        for (QStringView text : row.texts) {
            if (!text.isEmpty() && upper.contains(text))
                return row.code.toString();
        }
    }
    return QStringLiteral("UN");
}

QString ServerNode::flagFor(const QString &countryCode)
{
    return flags().value(countryCode.toUpper(), QStringLiteral("🌐"));
}

ServerNode ServerNode::fromMap(const QVariantMap &map)
{
    ServerNode node;
    node.name = firstText(map, QStringLiteral("name"), QStringLiteral("nodeName"));
    node.countryCode = firstText(map, QStringLiteral("country"), QStringLiteral("countryCode"));
    node.flag = flagFor(node.countryCode);
    return node;
}

QList<ServerNode> ServerNode::listFromMaps(const QList<QVariantMap> &maps, const QList<ServerNode> &previous)
{
    QHash<QString, int> earlier; // name -> latency of the first node of that name
    for (const ServerNode &old : previous) {
        if (!earlier.contains(old.name))
            earlier.insert(old.name, old.latency);
    }
    QList<ServerNode> nodes;
    nodes.reserve(maps.size());
    for (const QVariantMap &map : maps) {
        ServerNode node = fromMap(map);
        const int latency = earlier.value(node.name, 0);
        node.latency = latency >= 1 ? latency : 0;
        node.signal = signalFor(node.latency);
        nodes.append(node);
    }
    return nodes;
}

} // namespace velmora
