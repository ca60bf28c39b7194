#pragma once
// The rows of the node selection page: the tunnel holder's nodes in grouped order, each with the title
// of its group (the list view's section) and whether it is the selected node. Only the rows on screen
// become items, so a list of thousands scrolls as lightly as a short one.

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
        SignalTextRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // Shows `nodes` grouped, with the node called `selectedName` marked. An unchanged list only moves the
    // mark, so the view keeps its items and its scroll position.
    void show(const QList<ServerNode> &nodes, const QString &selectedName);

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

    QList<ServerNode> m_nodes;
    QList<Row> m_rows;
    QString m_selectedName;
};

} // namespace velmora
