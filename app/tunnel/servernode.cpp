#include "tunnel/servernode.h"

#include "tunnel/linktable.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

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

constexpr int kRowCount = int(std::size(kCountryRows));

// The rows' texts by their first character, so that a name is read once: at each of its places only
// the texts that can start there are compared.
class TextFinder final
{
public:
    TextFinder()
    {
        for (int row = 0; row < kRowCount; ++row) {
            for (QStringView text : kCountryRows[row].texts) {
                if (!text.isEmpty())
                    m_needles.push_back({text.front().unicode(), text, row});
            }
        }
        std::stable_sort(m_needles.begin(), m_needles.end());
        for (std::size_t c = 0; c < m_ascii.size(); ++c)
            m_ascii[c] = range(char16_t(c));
    }

    // The first row with a text in `upper`; kRowCount when there is none.
    int firstRowIn(QStringView upper) const
    {
        int best = kRowCount;
        for (qsizetype at = 0; at < upper.size() && best > 0; ++at) {
            const char16_t c = upper[at].unicode();
            const Range candidates = c < m_ascii.size() ? m_ascii[c] : range(c);
            const QStringView rest = upper.sliced(at);
            for (auto needle = candidates.first; needle != candidates.second; ++needle) {
                if (needle->row < best && rest.size() >= needle->text.size() &&
                    std::equal(needle->text.begin(), needle->text.end(), rest.begin()))
                    best = needle->row;
            }
        }
        return best;
    }

private:
    struct Needle
    {
        char16_t first;
        QStringView text;
        int row;

        friend bool operator<(const Needle &a, const Needle &b) { return a.first < b.first; }
    };
    using Range = std::pair<std::vector<Needle>::const_iterator, std::vector<Needle>::const_iterator>;

    Range range(char16_t first) const
    {
        return std::equal_range(m_needles.cbegin(), m_needles.cend(), Needle{first, {}, 0});
    }

    std::vector<Needle> m_needles;
    std::array<Range, 128> m_ascii;
};

struct FlagRow
{
    QStringView code;
    QStringView flag;
};

const FlagRow kFlags[] = {
    {u"HK", u"🇭🇰"}, {u"SG", u"🇸🇬"}, {u"JP", u"🇯🇵"}, {u"US", u"🇺🇸"}, {u"UK", u"🇬🇧"},
    {u"GB", u"🇬🇧"}, {u"DE", u"🇩🇪"}, {u"CN", u"🇨🇳"}, {u"KR", u"🇰🇷"}, {u"TW", u"🇹🇼"},
    {u"FR", u"🇫🇷"}, {u"CA", u"🇨🇦"}, {u"AU", u"🇦🇺"},
};

// A string over static text, which copies without touching a reference count.
QString staticText(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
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
    static const TextFinder finder;
    int row = kRowCount;
    if (std::all_of(nodeName.cbegin(), nodeName.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        // Upper case of ASCII without the allocation of QString's full case mapping.
        QVarLengthArray<char16_t, 64> upper(nodeName.size());
        std::transform(nodeName.cbegin(), nodeName.cend(), upper.begin(), [](QChar c) {
            return c >= u'a' && c <= u'z' ? char16_t(c.unicode() - u'a' + u'A') : c.unicode();
        });
        row = finder.firstRowIn(QStringView(upper.constData(), upper.size()));
    } else {
        row = finder.firstRowIn(nodeName.toUpper());
    }
    return row < kRowCount ? staticText(kCountryRows[row].code) : QStringLiteral("UN");
}

QString ServerNode::flagFor(const QString &countryCode)
{
    const QString upper = countryCode.toUpper();
    for (const FlagRow &row : kFlags) {
        if (upper == row.code)
            return staticText(row.flag);
    }
    return QStringLiteral("🌐");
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

QList<ServerNode> ServerNode::listFromLinks(const LinkTable &links, const QList<ServerNode> &previous)
{
    const QStringList &names = links.names();
    QList<ServerNode> nodes;
    nodes.reserve(names.size());
    for (const QString &name : names) {
        ServerNode node;
        node.name = name;
        node.countryCode = countryCodeFor(name);
        node.flag = flagFor(node.countryCode);
        nodes.append(std::move(node));
    }
    // Each name takes the latency of the first earlier node of that name. A reload mostly lists the same
    // names in the same order, so an earlier node is looked for at its own place first.
    ServerNode *out = nodes.data();
    std::vector<bool> taken(std::size_t(names.size()), false);
    for (qsizetype i = 0; i < previous.size(); ++i) {
        const ServerNode &old = previous[i];
        const qsizetype at = i < names.size() && names[i] == old.name ? i : links.indexOf(old.name);
        if (at < 0 || taken[std::size_t(at)])
            continue;
        taken[std::size_t(at)] = true;
        if (old.latency >= 1) {
            out[at].latency = old.latency;
            out[at].signal = signalFor(old.latency);
        }
    }
    return nodes;
}

} // namespace velmora
