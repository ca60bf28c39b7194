#pragma once
// The plan and payment-method lists as the plan screens load them: both requests at once, each list
// converted into its records when its request succeeded. Nothing is cached; every call asks again.

#include "api/apiresponse.h"
#include "commerce/paymethod.h"
#include "commerce/plan.h"

#include <QCoroTask>
#include <QJsonArray>
#include <optional>

namespace velmora {

class ApiClient;

// One load: a list is present only when its request succeeded (a failed request leaves the screen's
// list as it was).
struct PlanCatalogLoad
{
    std::optional<QList<Plan>> plans;
    std::optional<QList<PayMethod>> payMethods;
};

class PlanCatalog final
{
public:
    // Only the client has to outlive a load.
    explicit PlanCatalog(ApiClient &client)
        : m_client(client)
    {}

    // "/goods/list" for "windows" and "/pay/list", wrapped: failures come back as results (with the
    // "getGoods error: " and payment-method log lines), never raised. Data is the raw array.
    QCoro::Task<ApiResponse<QJsonArray>> getGoods();
    QCoro::Task<ApiResponse<QJsonArray>> getPayMethods();

    // Starts both requests together and waits for both, then converts the successful ones. Raises
    // PlanDataError when a received list breaks the record rules.
    QCoro::Task<PlanCatalogLoad> load();

private:
    ApiClient &m_client;
};

} // namespace velmora
