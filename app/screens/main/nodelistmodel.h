#pragma once
// The rows of the node selection page: the tunnel holder's nodes in grouped order, each with the title
// of its group (the list view's section) and whether it is the selected node. Only the rows on screen
// become items, so a list of thousands scrolls as lightly as a short one; latencies arriving for the
// same nodes change only their rows' figures, so the list never moves under the user.

#include "tunnel/servernode.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmora {

class NodeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the node selection controller")
public:
    enum Role
    {
        NameRole = Qt::UserRole + 1,
        FlagRole,
        CountryCodeRole,
        SignalRole,
        SelectedRole,
        GroupTitleRole,
        LatencyRole,     // milliseconds; 0 not measured, ServerNode::kTimedOut failed
        LatencyTextRole, // "120ms", "超时" or "-- ms"
        SignalTextRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // Shows `nodes` grouped, with the node called `selectedName` marked. The same nodes in the same
    // order only move the mark and update the latencies that changed, so the view keeps its items and
    // its scroll position.
    void show(const QList<ServerNode> &nodes, const QString &selectedName);
    // The figures of the nodes at `positions` in `nodes` (the list shown) changed: only their rows
    // change, neighbouring rows in one signal. A list not shown yet is left to the next show().
    void updateLatencies(const QList<ServerNode> &nodes, const QList<int> &positions);

    // The node drawn in `row`; nothing for a row that does not exist.
    std::optional<ServerNode> nodeAt(int row) const;
    QString groupTitleAt(int row) const;
    // The row of the selected node; -1 when none is shown.
    Q_INVOKABLE int selectedRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        int node; // position in m_nodes
        QString groupTitle;
    };

    void markSelected(const QString &name);
    bool sameNodes(const QList<ServerNode> &nodes) const;
    void updateLatencies(const QList<ServerNode> &nodes);
    // Takes the figures of `now` into the node at `position`; false when they were already shown.
    bool takeLatency(int position, const ServerNode &now);
    void rowsChanged(QList<int> rows, const QList<int> &roles);

    QList<ServerNode> m_nodes;
    QList<Row> m_rows;
    QList<int> m_rowOfNode; // position in m_rows of each node
    QString m_selectedName;
};

} // namespace velmora
