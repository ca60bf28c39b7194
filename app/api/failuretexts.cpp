#include "api/failuretexts.h"

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// What follows a row's text.
enum class Detail
{
    None,
    Message,   // the failure's own words
    ErrorText, // the whole text of the raised error
};

struct Row
{
    UserOperation operation;
    FailureKind kind;
    QString text;
    Detail detail;
};

using Op = UserOperation;
using Kind = FailureKind;

// A pair without a row shows nothing.
// clang-format off
const Row kRows[] = {
    {Op::Login,               Kind::Refused,   QStringLiteral("登录失败，"),       Detail::Message},
    {Op::SendCode,            Kind::Refused,   QStringLiteral("发送失败: "),       Detail::Message},
    {Op::SendCode,            Kind::Raised,    QStringLiteral("发送异常: "),       Detail::ErrorText},
    {Op::SendResetCode,       Kind::Refused,   QString(),                          Detail::Message},
    {Op::SendResetCode,       Kind::Raised,    QStringLiteral("发送验证码失败"),   Detail::None},
    {Op::Register,            Kind::Refused,   QStringLiteral("注册失败: "),       Detail::Message},
    {Op::Register,            Kind::Raised,    QStringLiteral("注册失败: "),       Detail::ErrorText},
    {Op::ResetPassword,       Kind::Refused,   QString(),                          Detail::Message},
    {Op::ResetPassword,       Kind::Raised,    QString(),                          Detail::ErrorText},
    {Op::BindAccount,         Kind::Refused,   QStringLiteral("绑定失败: "),       Detail::Message},
    {Op::BindAccount,         Kind::Raised,    QStringLiteral("绑定异常: "),       Detail::ErrorText},
    {Op::DeleteAccount,       Kind::Refused,   QStringLiteral("注销失败: "),       Detail::Message},
    {Op::DeleteAccount,       Kind::Raised,    QStringLiteral("注销失败: "),       Detail::ErrorText},
    {Op::LoadPlans,           Kind::Raised,    QStringLiteral("加载失败: "),       Detail::ErrorText},
    {Op::RechargeOrder,       Kind::Refused,   QStringLiteral("创建订单失败: "),   Detail::Message},
    {Op::RechargeOrder,       Kind::Raised,    QStringLiteral("创建订单异常: "),   Detail::ErrorText},
    {Op::RechargeOrder,       Kind::NoAddress, QStringLiteral("未获取到支付地址"), Detail::None},
    {Op::RechargePaymentPage, Kind::NotOpened, QStringLiteral("无法打开支付链接"), Detail::None},
    {Op::RechargePaymentPage, Kind::Raised,    QStringLiteral("打开支付链接失败: "), Detail::ErrorText},
    {Op::PlansOrder,          Kind::Refused,   QStringLiteral("订单失败: "),       Detail::Message},
    {Op::PlansOrder,          Kind::Raised,    QStringLiteral("异常: "),           Detail::ErrorText},
    {Op::LoadActivities,      Kind::Raised,    QStringLiteral("加载失败: "),       Detail::Message},
    {Op::OpenActivityLink,    Kind::NotOpened, QStringLiteral("无法打开链接"),     Detail::None},
    {Op::OpenActivityLink,    Kind::Raised,    QStringLiteral("打开链接失败: "),   Detail::ErrorText},
    {Op::LoadNodes,           Kind::Refused,   QStringLiteral("获取节点列表失败"), Detail::None},
    {Op::Connect,             Kind::Raised,    QStringLiteral("连接失败: "),       Detail::ErrorText},
    {Op::Disconnect,          Kind::Refused,   QStringLiteral("断开连接失败"),     Detail::None},
    {Op::Disconnect,          Kind::Raised,    QStringLiteral("断开连接失败: "),   Detail::ErrorText},
    {Op::SwitchMode,          Kind::Refused,   QStringLiteral("模式切换失败"),     Detail::None},
};
// clang-format on

} // namespace

std::optional<QString> failureText(UserOperation operation, const Failure &failure)
{
    const auto row = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row &candidate) {
        return candidate.operation == operation && candidate.kind == failure.kind;
    });
    if (row == std::end(kRows))
        return std::nullopt;
    switch (row->detail) {
    case Detail::None:
        return row->text;
    case Detail::Message:
        return row->text + failure.message;
    case Detail::ErrorText:
        return row->text + failure.errorText;
    }
    return std::nullopt;
}

} // namespace velmora
