/*
 * Exposes the plans to the page as a flat list, with price and gift texts built on each read. A
 * new list resets the model, while a selection change updates single rows so the view keeps its
 * state.
 */
#include "screens/commerce/planlistmodel.h"

#include "commerce/plantexts.h"

namespace velmora {

int PlanListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_plans.size());
}

QVariant PlanListModel::data(const QModelIndex &index, int role) const
{
    // Guards against an index that outlived a shorter list.
    if (!index.isValid() || index.row() >= m_plans.size())
        return {};
    const Plan &plan = m_plans.at(index.row());
    switch (role) {
    case PlanIdRole:
        return plan.id;
    case TitleRole:
        return plan.goodTitle;
    case InfoRole:
        return plan.goodInfo;
    case PriceTextRole:
        return PlanTexts::priceText(plan.amount);
    case GiftTextRole:
        return PlanTexts::giftText(plan.giftHours, plan.giftHoursType);
    case SubscriptionRole:
        return plan.isSubscription();
    case SelectedRole:
        return plan.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlanListModel::roleNames() const
{
    return {{PlanIdRole, "planId"},       {TitleRole, "title"},       {InfoRole, "info"},
            {PriceTextRole, "priceText"}, {GiftTextRole, "giftText"}, {SubscriptionRole, "subscription"},
            {SelectedRole, "selected"}};
}

void PlanListModel::setPlans(QList<Plan> plans)
{
    // Compared before the move, while the old size is still known; the signal waits until the
    // reset is over, so listeners read the new count.
    const bool countChanges = plans.size() != m_plans.size();
    beginResetModel();
    m_plans = std::move(plans);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void PlanListModel::setSelectedId(const std::optional<QString> &id)
{
    for (int row = 0; row < m_plans.size(); ++row) {
        // An empty id matches no plan and so clears the selection.
        const bool selected = id && m_plans[row].id == *id;
        // Moving from plan "a" to "b" reports just those two rows; the others already have the
        // right flag and are skipped.
        if (m_plans[row].selected == selected)
            continue;
        m_plans[row].selected = selected;
        emit dataChanged(index(row), index(row), {SelectedRole});
    }
}

} // namespace velmora
