#pragma once
// One tab of the activity centre: its item list as a model for the cards, and which of the three
// contents the tab page shows (spinner, list, empty state).

#include "commerce/activity.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class ActivityTabModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the activity centre")
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(int count READ count NOTIFY contentChanged)
public:
    enum class Content
    {
        Loading, // a load runs and this tab has no item: a spinner
        List,    // the item cards
        Empty,   // no item and no load: the empty state with "刷新"
    };
    Q_ENUM(Content)

    enum Role
    {
        TitleRole = Qt::UserRole + 1,
        BodyRole,       // the content text
        ImageUrlRole,   // empty when there is no picture
        CreateTimeRole, // as sent
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the whole list.
    void setItems(QList<Activity> items);
    // The shared loading flag of the page, as this tab sees it.
    void setLoading(bool loading);

    Content content() const;
    int count() const { return int(m_items.size()); }
    // The item of `row`, or nullptr outside the list.
    const Activity *at(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void contentChanged();

private:
    QList<Activity> m_items;
    bool m_loading = false;
};

} // namespace velmora
