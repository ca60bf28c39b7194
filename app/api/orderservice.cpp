// Order creation.
#include "api/orderservice.h"

namespace velmora {

QCoro::Task<ApiResponse<QJsonObject>> OrderService::createOrder(qint64 goodsId, qint64 payId,
                                                                const QString &payType)
{
    RequestBody body = RequestBody::object();
    body["goodsId"] = goodsId;
    body["payId"] = payId;
    body["payType"] = payType.toStdString();
    return m_client.post<QJsonObject>(QStringLiteral("/orders/create"), objectPayload, std::move(body));
}

} // namespace velmora
