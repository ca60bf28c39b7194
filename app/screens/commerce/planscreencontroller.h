#pragma once
// What the two plan screens share: the plan and payment-method lists loaded together, the plan cards
// with the selected plan, the payment chooser, the account's guest state for the binding entry, and
// the order sequence with its progress dialog. Each screen's controller says how its failures read and
// adds what only it does.

#include "api/failuretexts.h"
#include "commerce/paymethod.h"
#include "commerce/plan.h"
#include "screens/commerce/paychooser.h"
#include "screens/commerce/planlistmodel.h"
#include "screens/screencontroller.h"
#include "ui/messagebar.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace velmora {

class AppRoot;
class AuthProvider;
class PlanOrderProgress;

class PlanScreenController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    // Exactly one of the three plan-area contents is shown.
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY contentChanged)
    Q_PROPERTY(bool showsPlans READ showsPlans NOTIFY contentChanged)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY contentChanged)
    Q_PROPERTY(velmora::PlanListModel *plans READ plans CONSTANT)
    Q_PROPERTY(velmora::PayChooser *chooser READ chooser CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool guest READ isGuest NOTIFY accountChanged)
public:
    ~PlanScreenController() override;

    bool isLoading() const { return m_loads > 0; }
    // A spinner while loading with no plans yet; the grid with plans; otherwise "暂无套餐".
    bool showsSpinner() const { return isLoading() && m_plans.count() == 0; }
    bool showsPlans() const { return m_plans.count() > 0; }
    bool showsEmpty() const { return !isLoading() && m_plans.count() == 0; }
    PlanListModel *plans() { return &m_plans; }
    PayChooser *chooser() { return &m_chooser; }
    const QList<PayMethod> &payMethods() const { return m_payMethods; }
    std::optional<QString> selectedPlanId() const { return m_selectedId; }
    // The first listed plan with the selected id, if any.
    std::optional<Plan> selectedPlan() const;
    bool hasSelection() const { return selectedPlan().has_value(); }
    // The account's identity is "tourists": the binding entry is offered.
    bool isGuest() const;

    // Loads both lists at once (on creation, "重新加载" and the pull-down); the lists on screen stay
    // while it runs.
    Q_INVOKABLE void reload() { load(); }
    QCoro::Task<> load();
    // A tap on the card at `row`.
    Q_INVOKABLE void selectPlan(int row);
    // The chooser's confirm button: closes it and orders the selected plan with the chosen key.
    Q_INVOKABLE void confirmPayment() { pay(); }
    QCoro::Task<> pay();
    // The binding entry: asks the page to open the binding dialog (guests only).
    Q_INVOKABLE void openBinding();
    // The system back request: taken (ignored) while an order is being created.
    Q_INVOKABLE bool handleBack() const;

    // The page is complete: the first load starts.
    void componentComplete() override;

signals:
    void loadingChanged();
    void contentChanged();
    void selectionChanged();
    void accountChanged();
    void bindingRequested();

protected:
    // How one page reports its order: the operations its failures are read under, and their bar's tone.
    struct OrderReports
    {
        UserOperation order;
        UserOperation paymentPage;
        MessageBar::Tone tone;
    };

    PlanScreenController(HomeForm form, OrderReports reports, QObject *parent);

    void setSelectedPlanId(std::optional<QString> id);
    // Opens the chooser on the loaded payment methods; nothing when there are none.
    void openChooser();
    void showBar(const QString &text, MessageBar::Tone tone);

    // A successful plan list replaced the cards.
    virtual void plansReplaced() {}
    // Loading or converting raised `failure`: the red bar.
    virtual void loadFailed(const Failure &failure);
    // The chooser closed with no plan selected.
    virtual void orderedWithoutPlan() {}
    // The payment page is open in the browser.
    virtual QCoro::Task<> paymentPageOpened() { co_return; }

private:
    void rootSet() override;
    void setLoads(int loads);
    // Creates the order of the selected plan with `choice` and opens its payment page; every failure
    // is reported, and the progress dialog is closed exactly once, also after the screen is gone.
    QCoro::Task<> order(PayChooser::Choice choice);
    // The bar of an order's failure, in the page's tone.
    void reportOrder(UserOperation operation, const Failure &failure);
    // Shows the order's progress dialog; the handle closes it once, also after the screen is gone.
    std::shared_ptr<PlanOrderProgress> showOrderProgress();

    PlanListModel m_plans;
    PayChooser m_chooser;
    QList<PayMethod> m_payMethods;
    std::optional<QString> m_selectedId;
    int m_loads = 0;
    OrderReports m_reports;
    std::shared_ptr<PlanOrderProgress> m_progress;
};

} // namespace velmora
