/*
 * Keeps a copy of the nodes in their original order plus two mappings: m_rows leads from a row to
 * its node, m_rowOfNode from a node back to its row. show() either rebuilds all of it in a model
 * reset or, when the nodes are the same, changes only the figures and the mark. The in-place paths
 * rely on the mappings staying valid, which holds because they never add, remove or move a node.
 * data() reads everything through m_rows.
 */
#include "screens/main/nodelistmodel.h"

#include "screens/main/hometexts.h"
#include "screens/main/nodegroups.h"

#include <algorithm>

namespace velmora {

void NodeListModel::show(const QList<ServerNode> &nodes, const QString &selectedName)
{
    if (sameNodes(nodes)) {
        updateLatencies(nodes);
        markSelected(selectedName);
        return;
    }
    // Every member the rows depend on is replaced between the begin and end calls, so a view never
    // reads a half-built mapping.
    beginResetModel();
    m_nodes = nodes;
    m_selectedName = selectedName;
    m_rows.clear();
    m_rows.reserve(nodes.size());
    // The -1 is only a placeholder: grouping places each position exactly once, so the loop
    // overwrites every entry.
    m_rowOfNode = QList<int>(nodes.size(), -1);
    for (const NodeGroup &group : groupNodes(nodes)) {
        for (int member : group.members) {
            // The row count before the append is the row this node gets. Codes HK, JP, US, HK give
            // rows for nodes 0, 3, 1, 2, and m_rowOfNode becomes 0, 2, 3, 1.
            m_rowOfNode[member] = int(m_rows.size());
            m_rows.append(Row{member, group.title});
        }
    }
    endResetModel();
}

bool NodeListModel::sameNodes(const QList<ServerNode> &nodes) const
{
    // Equal sizes also keep the indexed access below in range.
    if (nodes.size() != m_nodes.size())
        return false;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const ServerNode &now = nodes.at(i);
        const ServerNode &shown = m_nodes.at(i);
        // Latency and signal are left out of the comparison on purpose: they are updated in place,
        // and comparing them would reset the view on every measurement.
        if (now.name != shown.name || now.countryCode != shown.countryCode || now.flag != shown.flag)
            return false;
    }
    return true;
}

void NodeListModel::updateLatencies(const QList<ServerNode> &nodes)
{
    QList<int> rows;
    for (int position = 0; position < nodes.size(); ++position) {
        if (takeLatency(position, nodes.at(position)))
            rows.append(m_rowOfNode.at(position));
    }
    rowsChanged(std::move(rows), {SignalRole, SignalTextRole, LatencyRole, LatencyTextRole});
}

void NodeListModel::updateLatencies(const QList<ServerNode> &nodes, const QList<int> &positions)
{
    QList<int> rows;
    rows.reserve(positions.size());
    for (const int position : positions) {
        // The position must exist in both lists, since the given one may differ in length from the
        // one shown.
        if (position < 0 || position >= nodes.size() || position >= m_nodes.size())
            continue;
        const ServerNode &now = nodes.at(position);
        // A different name means the list was replaced and show() has not run yet; the figure
        // would land on the wrong node.
        if (now.name != m_nodes.at(position).name)
            continue;
        if (takeLatency(position, now))
            rows.append(m_rowOfNode.at(position));
    }
    rowsChanged(std::move(rows), {SignalRole, SignalTextRole, LatencyRole, LatencyTextRole});
}

bool NodeListModel::takeLatency(int position, const ServerNode &now)
{
    const ServerNode &shown = m_nodes.at(position);
    if (now.latency == shown.latency && now.signal == shown.signal)
        return false;
    // Non-const access can detach the implicitly shared list, so it is reached only when a figure
    // really differs.
    ServerNode &changing = m_nodes[position];
    changing.latency = now.latency;
    changing.signal = now.signal;
    return true;
}

void NodeListModel::rowsChanged(QList<int> rows, const QList<int> &roles)
{
    // Rows arrive in node order, which grouping may have shuffled, so they are sorted before
    // neighbours are merged. Rows 5, 3, 4, 9 give two signals, 3 to 5 and 9 alone; an empty list
    // gives none.
    std::sort(rows.begin(), rows.end());
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows.at(last + 1) <= rows.at(last) + 1)
            ++last;
        emit dataChanged(index(rows.at(first)), index(rows.at(last)), roles);
        first = last + 1;
    }
}

void NodeListModel::markSelected(const QString &name)
{
    if (name == m_selectedName)
        return;
    // The new name is stored before any signal, because a view may call data() from within it.
    // Every row bearing the old or new name is announced, so nodes sharing a name are all redrawn.
    const QString previous = std::exchange(m_selectedName, name);
    for (int row = 0; row < m_rows.size(); ++row) {
        const QString &rowName = m_nodes.at(m_rows.at(row).node).name;
        if (rowName == previous || rowName == name) {
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed, {SelectedRole});
        }
    }
}

std::optional<ServerNode> NodeListModel::nodeAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_nodes.at(m_rows.at(row).node);
}

int NodeListModel::selectedRow() const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        // An empty selection matches nothing, not even a node without a name; SelectedRole in
        // data() applies the same rule. With duplicate names the first row wins.
        if (!m_selectedName.isEmpty() && m_nodes.at(m_rows.at(row).node).name == m_selectedName)
            return row;
    }
    return -1;
}

QString NodeListModel::groupTitleAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).groupTitle : QString();
}

int NodeListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NodeListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid and out-of-range indexes and those of another model before the unguarded row
    // access below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const ServerNode &node = m_nodes.at(row.node);
    switch (role) {
    case NameRole:
        return node.name;
    case FlagRole:
        return node.flag;
    case CountryCodeRole:
        return node.countryCode;
    case SignalRole:
        return node.signal;
    case SelectedRole:
        return !m_selectedName.isEmpty() && node.name == m_selectedName;
    case GroupTitleRole:
        return row.groupTitle;
    case LatencyRole:
        return node.latency;
    case LatencyTextRole:
        return node.latencyText();
    case SignalTextRole:
        return HomeTexts::signalWords(node.signal);
    default:
        return {};
    }
}

QHash<int, QByteArray> NodeListModel::roleNames() const
{
    // QML delegates bind to these strings, so renaming one breaks them. SignalRole is exposed as
    // signalLevel, not under its enum name.
    return {{NameRole, "name"},
            {FlagRole, "flag"},
            {CountryCodeRole, "countryCode"},
            {SignalRole, "signalLevel"},
            {SelectedRole, "selected"},
            {GroupTitleRole, "groupTitle"},
            {LatencyRole, "latency"},
            {LatencyTextRole, "latencyText"},
            {SignalTextRole, "signalText"}};
}

} // namespace velmora
