#pragma once
// The one way services turn errors into results: an operation runs inside runWrapped(), which logs
// and converts whatever it raises, so the screens above only ever see ApiResponse values.

#include "api/apiexception.h"
#include "api/apiresponse.h"
#include "base/log.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

namespace velmora {

// How one operation reports its failures: the log prefix for API errors, the log prefix for any
// other error, and the text the user sees for the latter (API errors show their own message).
struct ServiceFailureTexts
{
    QString apiErrorPrefix;
    QString unexpectedErrorPrefix;
    QString fixedText;
};

// The texts of every wrapped operation. The account operations use the first seven, ApiService the
// last three.
namespace ServiceFailures {
inline const ServiceFailureTexts kAutoRegister{QStringLiteral("AutoRegister error: "),
                                               QStringLiteral("Unexpected autoRegister error: "),
                                               QStringLiteral("自动注册失败")};
inline const ServiceFailureTexts kLogin{QStringLiteral("Login error: "),
                                        QStringLiteral("Unexpected login error: "),
                                        QStringLiteral("发生意外错误")};
inline const ServiceFailureTexts kRegister{QStringLiteral("Register error: "),
                                           QStringLiteral("Unexpected register error: "),
                                           QStringLiteral("注册失败")};
inline const ServiceFailureTexts kSendEmailCode{QStringLiteral("Send email code error: "),
                                                QStringLiteral("Unexpected send email code error: "),
                                                QStringLiteral("发送验证码失败")};
inline const ServiceFailureTexts kResetPassword{QStringLiteral("Reset password error: "),
                                                QStringLiteral("Unexpected reset password error: "),
                                                QStringLiteral("重置密码失败")};
inline const ServiceFailureTexts kBindAccount{QStringLiteral("Bind account error: "),
                                              QStringLiteral("Unexpected bind account error: "),
                                              QStringLiteral("绑定账号失败")};
inline const ServiceFailureTexts kDisableAccount{QStringLiteral("Disable account error: "),
                                                 QStringLiteral("Unexpected disable account error: "),
                                                 QStringLiteral("注销账号失败")};
inline const ServiceFailureTexts kCheckVersion{QStringLiteral("Check version error: "),
                                               QStringLiteral("Unexpected check version error: "),
                                               QStringLiteral("检查更新失败")};
inline const ServiceFailureTexts kGetGoods{QStringLiteral("getGoods error: "),
                                           QStringLiteral("Unexpected getGoods error: "),
                                           QStringLiteral("发生意外错误")};
inline const ServiceFailureTexts kGetPayMethods{QStringLiteral("Load payment methods error: "),
                                                QStringLiteral("Unexpected load payment methods error: "),
                                                QStringLiteral("发生意外错误")};
} // namespace ServiceFailures

namespace detail {
template<typename Task> struct WrappedPayload;
template<typename T> struct WrappedPayload<QCoro::Task<ApiResponse<T>>>
{
    using type = T;
};
template<typename Operation>
using WrappedPayloadOf = typename WrappedPayload<std::invoke_result_t<Operation &>>::type;
} // namespace detail

// Runs operation() (a callable returning QCoro::Task<ApiResponse<T>>) to its end and returns its
// result unchanged. An ApiException becomes failure(message) and the line apiErrorPrefix + message;
// any other error becomes failure(fixedText) and the line unexpectedErrorPrefix + what(). Never
// raises. The callable is started inside the guard, so a throw before its first suspension is
// caught too, and it is kept alive in this frame until it finishes, so a coroutine lambda may capture.
template<typename Operation>
QCoro::Task<ApiResponse<detail::WrappedPayloadOf<Operation>>> runWrapped(ServiceFailureTexts texts,
                                                                         Operation operation)
{
    using Response = ApiResponse<detail::WrappedPayloadOf<Operation>>;
    try {
        co_return co_await operation();
    } catch (const ApiException &error) {
        logLine(texts.apiErrorPrefix + error.message());
        co_return Response::failure(error.message());
    } catch (const std::exception &error) {
        logLine(texts.unexpectedErrorPrefix + QString::fromUtf8(error.what()));
        co_return Response::failure(texts.fixedText);
    } catch (...) {
        logLine(texts.unexpectedErrorPrefix + QStringLiteral("unknown error"));
        co_return Response::failure(texts.fixedText);
    }
}

} // namespace velmora
