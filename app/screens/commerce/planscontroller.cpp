#include "screens/commerce/planscontroller.h"

#include "commerce/orderpaymentpage.h"
#include "commerce/orderplacement.h"
#include "root/approot.h"
#include "screens/commerce/planorderprogress.h"

#include <QPointer>

namespace velmora {

PlansController::PlansController(QObject *parent)
    : PlanScreenController(HomeForm::Accelerate, parent)
{}

void PlansController::buy()
{
    if (hasSelection())
        openChooser();
}

void PlansController::plansReplaced()
{
    if (!plans()->plans().isEmpty())
        setSelectedPlanId(plans()->plans().first().id);
}

void PlansController::loadFailed(const QString &error)
{
    showBar(QStringLiteral("加载失败: ") + error, MessageBar::Tone::Danger);
}

QCoro::Task<> PlansController::order(PayChooser::Choice choice)
{
    const std::optional<Plan> plan = selectedPlan();
    if (!plan)
        co_return;
    const Shown self = stillShown();
    QPointer<AppRoot> root = this->root();
    const std::shared_ptr<PlanOrderProgress> progress = showOrderProgress();
    std::optional<QString> thrown;
    try {
        QCoro::Task<ApiResponse<QJsonObject>> creating =
            OrderPlacement::createOrder(root->apiClient(), plan->id, choice.method.id, choice.key);
        const ApiResponse<QJsonObject> result = co_await std::move(creating);
        // Closed even when the screen is gone, so the dialog never outlives it.
        progress->close();
        if (!self || !root)
            co_return;
        if (!result.success || !result.data) {
            showBar(QStringLiteral("订单失败: ") + result.message, MessageBar::Tone::Default);
            co_return;
        }
        const QString payInfo = OrderPlacement::payAddress(*result.data);
        if (payInfo.isEmpty())
            co_return;
        // An address the browser may not open ends the order without a word.
        OrderPaymentPage::open(root->urlLauncher(), payInfo);
    } catch (const std::exception &error) {
        thrown = QString::fromUtf8(error.what());
    }
    if (!thrown)
        co_return;
    progress->close();
    if (self && root)
        showBar(QStringLiteral("异常: ") + *thrown, MessageBar::Tone::Default);
}

} // namespace velmora
