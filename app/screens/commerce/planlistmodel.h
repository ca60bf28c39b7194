#pragma once
// The plan cards of a plan screen: one row per plan, in the backend's order, with the texts the card
// shows and whether it is the selected plan.

#include "commerce/plan.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmora {

class PlanListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a plan screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role
    {
        PlanIdRole = Qt::UserRole + 1,
        TitleRole,        // goodTitle
        InfoRole,         // goodInfo; empty when there is none
        PriceTextRole,    // "19.9"; the screen adds its currency sign
        GiftTextRole,     // "首充赠送12小时"; empty when there is no gift
        SubscriptionRole, // an automatically renewed plan
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_plans.size()); }

    const QList<Plan> &plans() const { return m_plans; }
    void setPlans(QList<Plan> plans);
    // Marks the plans with this id as selected (none for nullopt).
    void setSelectedId(const std::optional<QString> &id);

signals:
    void countChanged();

private:
    QList<Plan> m_plans;
};

} // namespace velmora
