#include "commerce/orderplacement.h"

#include "api/orderservice.h"
#include "commerce/plandataerror.h"
#include "commerce/planjson.h"

namespace velmora::OrderPlacement {

namespace {

qint64 idNumber(const QString &id, const QString &what)
{
    const std::optional<qint64> number = planjson::integer(QJsonValue(id));
    if (!number)
        throw PlanDataError(what + QStringLiteral("编号不是整数: ") + id);
    return *number;
}

} // namespace

QCoro::Task<ApiResponse<QJsonObject>> createOrder(ApiClient &client, QString planId, QString payMethodId,
                                                  QString payType)
{
    const qint64 goodsId = idNumber(planId, QStringLiteral("套餐"));
    const qint64 payId = idNumber(payMethodId, QStringLiteral("支付方式"));
    // A service of its own for this order; only the client has to live on while it is sent.
    OrderService service(client);
    QCoro::Task<ApiResponse<QJsonObject>> sending = service.createOrder(goodsId, payId, std::move(payType));
    co_return co_await std::move(sending);
}

QString payAddress(const QJsonObject &order)
{
    return planjson::textForm(order.value(QStringLiteral("payInfo"))).value_or(QString());
}

} // namespace velmora::OrderPlacement
