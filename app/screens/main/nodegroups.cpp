/*
 * Sorts the nodes into country groups in a single pass, using a hash from country code to group
 * index, and names each group from a small fixed table. Groups hold positions, not nodes, so they
 * are valid only for the list that was passed in.
 */
#include "screens/main/nodegroups.h"

#include <QHash>

namespace velmora {

QString nodeGroupTitle(const QString &countryCode)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("HK"), QStringLiteral("🇭🇰 香港")},
        {QStringLiteral("SG"), QStringLiteral("🇸🇬 新加坡")},
        {QStringLiteral("JP"), QStringLiteral("🇯🇵 日本")},
        {QStringLiteral("US"), QStringLiteral("🇺🇸 美国")},
        {QStringLiteral("UK"), QStringLiteral("🇬🇧 英国")},
        {QStringLiteral("DE"), QStringLiteral("🇩🇪 德国")},
    };
    // The second argument is the fallback, so an unlisted code titles itself.
    return titles.value(countryCode, countryCode);
}

QList<NodeGroup> groupNodes(const QList<ServerNode> &nodes)
{
    QList<NodeGroup> groups;
    QHash<QString, qsizetype> groupOfCode;
    for (qsizetype position = 0; position < nodes.size(); ++position) {
        const QString &code = nodes.at(position).countryCode;
        auto found = groupOfCode.constFind(code);
        if (found == groupOfCode.constEnd()) {
            // The size is read before the append, so it is the index the new group will get. Codes
            // HK, JP, HK give HK with members 0 and 2, and JP with member 1.
            found = groupOfCode.insert(code, groups.size());
            groups.append(NodeGroup{code, nodeGroupTitle(code), {}});
        }
        groups[*found].members.append(int(position));
    }
    return groups;
}

} // namespace velmora
