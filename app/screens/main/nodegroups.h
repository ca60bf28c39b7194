#pragma once
// The node list as the node selection page shows it: grouped by country code, groups in the order in
// which their code first occurs, nodes in list order inside a group, each group under its title.

#include "tunnel/servernode.h"

#include <QList>
#include <QString>

namespace velmora {

struct NodeGroup
{
    QString countryCode;
    QString title;
    QList<int> members; // positions in the node list that was grouped, in list order

    bool operator==(const NodeGroup &) const = default;
};

// "🇭🇰 香港" for "HK" and the other named regions; any other code is its own title ("GB", "UN").
QString nodeGroupTitle(const QString &countryCode);

QList<NodeGroup> groupNodes(const QList<ServerNode> &nodes);

} // namespace velmora
