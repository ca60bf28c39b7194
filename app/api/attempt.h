#pragma once
// Where the errors that reach a screen are caught: a call or an awaited task runs to its end and hands
// back its value or the Failure it raised, so the screens above decide on values and never catch.

#include "api/apiresponse.h"
#include "api/failure.h"

#include <QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace velmora {

template<typename T> struct Attempt
{
    std::optional<T> value; // present when nothing was raised
    Failure failure;        // what was raised, when value is absent

    explicit operator bool() const { return value.has_value(); }
};

// Runs call() now.
template<typename Call> Attempt<std::invoke_result_t<Call &>> attemptCall(Call call)
{
    try {
        return {call(), {}};
    } catch (const std::exception &error) {
        return {std::nullopt, Failure::raised(error)};
    }
}

// Awaits `task`, which may raise. Never raises itself, so it may be awaited in place.
template<typename T> QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task)
{
    try {
        T value = co_await std::move(task);
        co_return Attempt<T>{std::move(value), {}};
    } catch (const std::exception &error) {
        co_return Attempt<T>{std::nullopt, Failure::raised(error)};
    }
}

// The failure of an awaited request: what it raised, or its failure result; none when it succeeded.
template<typename T> std::optional<Failure> failureOf(const Attempt<ApiResponse<T>> &request)
{
    if (!request)
        return request.failure;
    if (!request.value->success)
        return Failure::refused(request.value->message);
    return std::nullopt;
}

} // namespace velmora
