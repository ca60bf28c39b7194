#include "screens/commerce/planrechargecontroller.h"

#include "account/authprovider.h"
#include "base/log.h"
#include "commerce/orderpaymentpage.h"
#include "commerce/orderplacement.h"
#include "root/approot.h"
#include "screens/commerce/planorderprogress.h"

#include <QPointer>

namespace velmora {

PlanRechargeController::PlanRechargeController(QObject *parent)
    : PlanScreenController(HomeForm::Home, parent)
{}

QString PlanRechargeController::accountLine() const
{
    if (!root())
        return {};
    const AuthProvider *auth = root()->authProvider();
    const QString email = auth->userEmail().value_or(QString());
    return QStringLiteral("账号: ") + (!email.isEmpty() ? email : auth->userId().value_or(QString()));
}

QString PlanRechargeController::accountNote() const
{
    const std::optional<QString> identity = root() ? root()->authProvider()->userIdentity() : std::nullopt;
    if (identity == QStringLiteral("tourists"))
        return QStringLiteral("绑定账号享受更多权益");
    if (identity == QStringLiteral("member"))
        return QStringLiteral("会员用户");
    return QStringLiteral("到期时间：未开通会员");
}

void PlanRechargeController::buyPlan(int row)
{
    if (row < 0 || row >= plans()->count())
        return;
    selectPlan(row);
    openChooser();
}

void PlanRechargeController::loadFailed(const QString &error)
{
    logLine(QStringLiteral("商品列表加载失败: ") + error);
    showBar(QStringLiteral("加载失败: ") + error, MessageBar::Tone::Danger);
}

QCoro::Task<> PlanRechargeController::order(PayChooser::Choice choice)
{
    const std::optional<Plan> plan = selectedPlan();
    if (!plan) {
        showBar(QStringLiteral("请先选择套餐"), MessageBar::Tone::Warning);
        co_return;
    }
    const Shown self = stillShown();
    QPointer<AppRoot> root = this->root();
    const std::shared_ptr<PlanOrderProgress> progress = showOrderProgress();
    QString payInfo;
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
            showBar(QStringLiteral("创建订单失败: ") + result.message, MessageBar::Tone::Danger);
            co_return;
        }
        payInfo = OrderPlacement::payAddress(*result.data);
        if (payInfo.isEmpty()) {
            showBar(QStringLiteral("未获取到支付地址"), MessageBar::Tone::Danger);
            co_return;
        }
    } catch (const std::exception &error) {
        thrown = QString::fromUtf8(error.what());
    }
    if (thrown) {
        progress->close();
        if (self && root)
            showBar(QStringLiteral("创建订单异常: ") + *thrown, MessageBar::Tone::Danger);
        co_return;
    }

    try {
        if (!OrderPaymentPage::open(root->urlLauncher(), payInfo)) {
            showBar(QStringLiteral("无法打开支付链接"), MessageBar::Tone::Danger);
            co_return;
        }
    } catch (const std::exception &error) {
        showBar(QStringLiteral("打开支付链接失败: ") + QString::fromUtf8(error.what()),
                MessageBar::Tone::Danger);
        co_return;
    }
    QCoro::Task<int> hint = root->dialogs()->ask(DialogSpec{
        .name = kPayHintDialogName,
        .title = QStringLiteral("支付提示"),
        .text = QStringLiteral("请在浏览器中完成支付\n支付完成后请返回应用"),
        .buttons = {QStringLiteral("我知道了")},
    });
    co_await std::move(hint);
}

} // namespace velmora
