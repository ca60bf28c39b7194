#pragma once
// Placing one order: the plan's and the payment method's ids as the lists gave them become the
// integers the backend expects, a new OrderService sends the order, and the reply's "payInfo" is the
// payment page. Errors are not wrapped: they reach the screen, which shows them.

#include "api/apiresponse.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace velmora {

class ApiClient;

namespace OrderPlacement {

// Creates the order ("goodsId", "payId" as integers, "payType" exactly as listed). Raises
// PlanDataError when an id is not an integer (before anything is sent) and the ApiException family
// from the transport; a refusal comes back as a failure result.
QCoro::Task<ApiResponse<QJsonObject>> createOrder(ApiClient &client, QString planId, QString payMethodId,
                                                  QString payType);

// The order's "payInfo" as text; an absent or null member is the empty text.
QString payAddress(const QJsonObject &order);

} // namespace OrderPlacement

} // namespace velmora
