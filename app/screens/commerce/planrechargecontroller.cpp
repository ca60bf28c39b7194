/*
 * Adds an account card and a buy button per plan to the shared plan screen, and fills the base
 * class's hooks so that a failed load is also logged, an order without a plan gets a warning bar,
 * and an opened payment page is followed by a hint dialog.
 */
#include "screens/commerce/planrechargecontroller.h"

#include "account/authprovider.h"
#include "base/log.h"
#include "root/approot.h"
#include "ui/dialogservice.h"

namespace velmora {

PlanRechargeController::PlanRechargeController(QObject *parent)
    : PlanScreenController(
          HomeForm::Home,
          {UserOperation::RechargeOrder, UserOperation::RechargePaymentPage, MessageBar::Tone::Danger},
          parent)
{}

QString PlanRechargeController::accountLine() const
{
    if (!root())
        return {};
    const AuthProvider *auth = root()->authProvider();
    const QString email = auth->userEmail().value_or(QString());
    // An empty e-mail counts as missing, so the line falls back to the user ID, and to the bare
    // label when both are absent.
    return QStringLiteral("账号: ") + (!email.isEmpty() ? email : auth->userId().value_or(QString()));
}

QString PlanRechargeController::accountNote() const
{
    // Without a root the identity is nullopt, which equals neither string below, so the last text
    // is returned.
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

void PlanRechargeController::loadFailed(const Failure &failure)
{
    logLine(QStringLiteral("商品列表加载失败: ") + failure.errorText);
    PlanScreenController::loadFailed(failure);
}

void PlanRechargeController::orderedWithoutPlan()
{
    showBar(QStringLiteral("请先选择套餐"), MessageBar::Tone::Warning);
}

QCoro::Task<> PlanRechargeController::paymentPageOpened()
{
    QCoro::Task<int> hint = dialogs()->ask(DialogSpec{
        .name = kPayHintDialogName,
        .title = QStringLiteral("支付提示"),
        .text = QStringLiteral("请在浏览器中完成支付\n支付完成后请返回应用"),
        .buttons = {QStringLiteral("我知道了")},
    });
    co_await std::move(hint);
}

} // namespace velmora
