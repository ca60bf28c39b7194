#pragma once
// Order creation ("/orders/create"). A new instance is made for each order; errors reach the
// caller, which shows them.

#include "api/apiclient.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace velmora {

class OrderService final
{
public:
    // Only the client has to outlive a request; the service may be dropped once it is sent.
    explicit OrderService(ApiClient &client)
        : m_client(client)
    {}

    // Sends the plan's and the payment method's ids as JSON integers and one key of the method's
    // payment types as given. Data is the order object (its "payInfo" is the payment page).
    // Raises the ApiException family.
    QCoro::Task<ApiResponse<QJsonObject>> createOrder(qint64 goodsId, qint64 payId, const QString &payType);

private:
    ApiClient &m_client;
};

} // namespace velmora
