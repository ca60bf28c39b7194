/*
 * Keeps one tab's items and derives from them and the loading flag what the page shows. Replacing
 * the items resets the whole model, and contentChanged() tells the page to read the content and
 * count again.
 */
#include "screens/commerce/activitytabmodel.h"

namespace velmora {

void ActivityTabModel::setItems(QList<Activity> items)
{
    beginResetModel();
    // The swap must sit between the begin and end calls, or views would hold stale rows.
    m_items = std::move(items);
    endResetModel();
    emit contentChanged();
}

void ActivityTabModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit contentChanged();
}

ActivityTabModel::Content ActivityTabModel::content() const
{
    // Items win over the flag: a reload of a filled tab keeps its cards and shows no spinner.
    if (!m_items.isEmpty())
        return Content::List;
    return m_loading ? Content::Loading : Content::Empty;
}

const Activity *ActivityTabModel::at(int row) const
{
    // The pointer refers into m_items and is good only until the next setItems().
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

int ActivityTabModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ActivityTabModel::data(const QModelIndex &index, int role) const
{
    const Activity *item = at(index.row());
    if (!item || index.parent().isValid())
        return {};
    switch (role) {
    case TitleRole:
        return item->title;
    case BodyRole:
        return item->content;
    case ImageUrlRole:
        return item->hasPicture() ? *item->imageUrl : QString();
    case CreateTimeRole:
        return item->createTime;
    default:
        return {};
    }
}

QHash<int, QByteArray> ActivityTabModel::roleNames() const
{
    return {
        {TitleRole, "title"}, {BodyRole, "body"}, {ImageUrlRole, "imageUrl"}, {CreateTimeRole, "createTime"}};
}

} // namespace velmora
