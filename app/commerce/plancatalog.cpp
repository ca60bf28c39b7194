/*
 * Fetches the plan and payment-method arrays through an ApiService built per call on the shared
 * client, and load() turns them into records.
 */
#include "commerce/plancatalog.h"

#include "api/apiservice.h"

namespace velmora {

QCoro::Task<ApiResponse<QJsonArray>> PlanCatalog::getGoods()
{
    return ApiService(m_client).getGoods();
}

QCoro::Task<ApiResponse<QJsonArray>> PlanCatalog::getPayMethods()
{
    return ApiService(m_client).getPayMethods();
}

QCoro::Task<PlanCatalogLoad> PlanCatalog::load()
{
    // Both are under way before either is awaited.
    QCoro::Task<ApiResponse<QJsonArray>> goodsRequest = getGoods();
    QCoro::Task<ApiResponse<QJsonArray>> methodsRequest = getPayMethods();
    const ApiResponse<QJsonArray> goods = co_await std::move(goodsRequest);
    // Conversion starts after both awaits, so a PlanDataError from the plans is raised only once
    // the payment request has finished as well.
    const ApiResponse<QJsonArray> methods = co_await std::move(methodsRequest);

    PlanCatalogLoad load;
    // Success without data becomes a present but empty list, which stays distinct from the absent
    // list of a failed request.
    if (goods.success)
        load.plans = plansFromJson(goods.data.value_or(QJsonArray()));
    if (methods.success)
        load.payMethods = payMethodsFromJson(methods.data.value_or(QJsonArray()));
    co_return load;
}

} // namespace velmora
