// The one map from a failure to the user's text: every operation's text for each way it fails, with
// the words a refusal, an API error and any other raised error bring; and raised errors caught into
// failures by the awaited and the direct form.
#include "api/apiexception.h"
#include "api/attempt.h"
#include "api/failuretexts.h"

#include <QCoroTimer>
#include <QtTest>
#include <stdexcept>

using namespace velmora;
using Op = UserOperation;
using Kind = FailureKind;

Q_DECLARE_METATYPE(velmora::UserOperation)
Q_DECLARE_METATYPE(velmora::Failure)

namespace {

const Failure kRefused = Failure::refused(QStringLiteral("账号存在未完成订单"));
// An API error reads as its message or as its whole text, depending on the operation.
const Failure kApiError = Failure::raised(ServerException(QStringLiteral("支付服务暂时不可用"), 500));
const Failure kDataError = Failure::raised(std::runtime_error("套餐编号不是整数: vip-week"));
const Failure kNoAddress = Failure::of(Kind::NoAddress);
const Failure kNotOpened = Failure::of(Kind::NotOpened);

QCoro::Task<int> afterAWait(std::function<int()> finish)
{
    QTimer timer;
    timer.start(1);
    co_await timer;
    co_return finish();
}

} // namespace

class TestFailureTexts : public QObject
{
    Q_OBJECT

private slots:
    void eachOperationReadsItsFailures_data()
    {
        QTest::addColumn<Op>("operation");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<std::optional<QString>>("text");
        const auto row = [](const char *name, Op operation, const Failure &failure, const char *text) {
            QTest::newRow(name) << operation << failure
                                << (text ? std::optional(QString::fromUtf8(text)) : std::nullopt);
        };
        row("login refused", Op::Login, kRefused, "登录失败，账号存在未完成订单");
        row("code refused", Op::SendCode, kRefused, "发送失败: 账号存在未完成订单");
        row("code raised", Op::SendCode, kDataError, "发送异常: 套餐编号不是整数: vip-week");
        row("reset code refused", Op::SendResetCode, kRefused, "账号存在未完成订单");
        row("reset code raised", Op::SendResetCode, kApiError, "发送验证码失败");
        row("register refused", Op::Register, kRefused, "注册失败: 账号存在未完成订单");
        row("register raised", Op::Register, kDataError, "注册失败: 套餐编号不是整数: vip-week");
        row("reset refused", Op::ResetPassword, kRefused, "账号存在未完成订单");
        row("reset raised", Op::ResetPassword, kApiError,
            "ApiException: 支付服务暂时不可用 (statusCode: 500)");
        row("bind refused", Op::BindAccount, kRefused, "绑定失败: 账号存在未完成订单");
        row("bind raised", Op::BindAccount, kDataError, "绑定异常: 套餐编号不是整数: vip-week");
        row("delete refused", Op::DeleteAccount, kRefused, "注销失败: 账号存在未完成订单");
        row("delete raised", Op::DeleteAccount, kDataError, "注销失败: 套餐编号不是整数: vip-week");
        row("plans raised", Op::LoadPlans, kDataError, "加载失败: 套餐编号不是整数: vip-week");
        row("plans refused", Op::LoadPlans, kRefused, nullptr);
        row("recharge order refused", Op::RechargeOrder, kRefused, "创建订单失败: 账号存在未完成订单");
        row("recharge order API error", Op::RechargeOrder, kApiError,
            "创建订单异常: ApiException: 支付服务暂时不可用 (statusCode: 500)");
        row("recharge order data error", Op::RechargeOrder, kDataError,
            "创建订单异常: 套餐编号不是整数: vip-week");
        row("recharge order without address", Op::RechargeOrder, kNoAddress, "未获取到支付地址");
        row("recharge page not opened", Op::RechargePaymentPage, kNotOpened, "无法打开支付链接");
        row("recharge page raised", Op::RechargePaymentPage, kDataError,
            "打开支付链接失败: 套餐编号不是整数: vip-week");
        row("plans order refused", Op::PlansOrder, kRefused, "订单失败: 账号存在未完成订单");
        row("plans order API error", Op::PlansOrder, kApiError,
            "异常: ApiException: 支付服务暂时不可用 (statusCode: 500)");
        row("plans order without address", Op::PlansOrder, kNoAddress, nullptr);
        row("plans page not opened", Op::PlansOrder, kNotOpened, nullptr);
        row("activities API error", Op::LoadActivities, kApiError, "加载失败: 支付服务暂时不可用");
        row("activities data error", Op::LoadActivities, kDataError, "加载失败: 套餐编号不是整数: vip-week");
        row("activities refused", Op::LoadActivities, kRefused, nullptr);
        row("activity link not opened", Op::OpenActivityLink, kNotOpened, "无法打开链接");
        row("activity link raised", Op::OpenActivityLink, kDataError,
            "打开链接失败: 套餐编号不是整数: vip-week");
        row("nodes refused", Op::LoadNodes, Failure::refused({}), "获取节点列表失败");
        row("connect raised", Op::Connect, kDataError, "连接失败: 套餐编号不是整数: vip-week");
        row("disconnect refused", Op::Disconnect, Failure::refused({}), "断开连接失败");
        row("disconnect raised", Op::Disconnect, kDataError, "断开连接失败: 套餐编号不是整数: vip-week");
        row("mode refused", Op::SwitchMode, Failure::refused({}), "模式切换失败");
    }
    void eachOperationReadsItsFailures()
    {
        QFETCH(Op, operation);
        QFETCH(Failure, failure);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(failureText(operation, failure), text);
    }

    // A refusal with an empty message still shows (an empty text), unlike an operation that stays quiet.
    void anEmptyMessageIsStillAText()
    {
        QCOMPARE(failureText(Op::SendResetCode, Failure::refused(QString())), std::optional(QString()));
    }

    void raisedErrorsBecomeFailures()
    {
        const auto apiError = QCoro::waitFor(attempt(afterAWait([]() -> int { throw NetworkException(); })));
        QVERIFY(!apiError);
        QCOMPARE(apiError.failure.kind, Kind::Raised);
        QCOMPARE(apiError.failure.message, QStringLiteral("网络连接失败，请检查网络设置"));
        QCOMPARE(apiError.failure.errorText,
                 QStringLiteral("ApiException: 网络连接失败，请检查网络设置 (statusCode: null)"));

        const auto value = QCoro::waitFor(attempt(afterAWait([] { return 7; })));
        QVERIFY(value);
        QCOMPARE(value.value, std::optional(7));

        const auto direct = attemptCall([]() -> bool { throw std::invalid_argument("bad address"); });
        QVERIFY(!direct);
        QCOMPARE(direct.failure.message, QStringLiteral("bad address"));
        QCOMPARE(attemptCall([] { return true; }).value, std::optional(true));
    }

    // A failure result is a refusal with its message; a success is no failure.
    void requestsFailByResultOrByError()
    {
        QVERIFY(
            !failureOf(Attempt<ApiResponse<int>>{ApiResponse<int>{true, QStringLiteral("ok"), 200, 1}, {}}));
        const std::optional<Failure> refused =
            failureOf(Attempt<ApiResponse<int>>{ApiResponse<int>::failure(QStringLiteral("频繁")), {}});
        QVERIFY(refused);
        QCOMPARE(refused->kind, Kind::Refused);
        QCOMPARE(refused->message, QStringLiteral("频繁"));
        const std::optional<Failure> raised = failureOf(Attempt<ApiResponse<int>>{std::nullopt, kDataError});
        QCOMPARE(raised->kind, Kind::Raised);
        QCOMPARE(raised->errorText, QStringLiteral("套餐编号不是整数: vip-week"));
    }
};

QTEST_GUILESS_MAIN(TestFailureTexts)
#include "tst_failuretexts.moc"
