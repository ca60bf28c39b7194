#pragma once
// One entry of the node list the screens show: the node's name with the country code and flag derived
// from it, and its measured latency.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace velmora {

class LinkTable;

struct ServerNode
{
    QString name; // identifies the node everywhere: selection, preferences, link table
    QString countryCode;
    QString flag;
    // The latency of a node whose test failed (refused, unreachable, no answer within the limit).
    static constexpr int kTimedOut = -1;

    int latency = 0; // milliseconds; 0 means not measured, kTimedOut a failed test
    int signal = 3;  // 1 poor, 2 medium, 3 good

    // "120ms" when measured, "超时" when the test failed, "-- ms" otherwise.
    QString latencyText() const;
    // The signal level of a latency: 3 below 150 ms, 2 below 400 ms, 1 from 400 ms on and for a
    // failed test; 3 while nothing is measured.
    static int signalFor(int latency);

    // Two-letter code found by substring search in the upper-cased name, "UN" when nothing matches.
    static QString countryCodeFor(const QString &nodeName);
    // Flag emoji of a code (any case); "🌐" for codes without one.
    static QString flagFor(const QString &countryCode);

    // A node from one map of the core host's node list, read tolerantly: the name from "name", else
    // "nodeName"; the code from "country", else "countryCode"; missing texts are empty.
    static ServerNode fromMap(const QVariantMap &map);
    // The node list for the maps in order. A node keeps the latency of the node of the same name in
    // `previous` when that was measured (1 or more), with the signal level it gives.
    static QList<ServerNode> listFromMaps(const QList<QVariantMap> &maps, const QList<ServerNode> &previous);
    // The same for the link table's names, as the maps of its node list would give it, without them.
    static QList<ServerNode> listFromLinks(const LinkTable &links, const QList<ServerNode> &previous);

    bool operator==(const ServerNode &) const = default;
};

} // namespace velmora
