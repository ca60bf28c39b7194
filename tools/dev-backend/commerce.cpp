#include "commerce.h"

#include "backendcontext.h"
#include "console.h"
#include "envelope.h"
#include "requestbody.h"

#include <QJsonArray>
#include <QJsonObject>
#include <map>
#include <memory>

using Method = QHttpServerRequest::Method;

namespace {

struct Plan
{
    int id;
    const char *title;
    int amount; // hundredths of a yuan
    bool amountAsText;
    const char *info;
    const char *type; // nullptr: member left out (a one-time plan)
    int giftHours;    // 0 together with giftHoursType 0: members left out
    int giftHoursType;
    int days;
};

// Member texts are UTF-8.
const Plan plans[] = {
    {1, "月卡", 2000, false, "30天会员 · 全部节点", "normal", 24, 1, 30},
    {2, "季卡", 5400, true, "90天会员 · 全部节点", "normal", 72, 2, 90},
    {3, "年卡", 19990, false, "365天会员 · 专属客服", "normal", 0, 0, 365},
    {4, "连续包月", 1990, false, "每月自动续费，可随时取消", "subscribe", 12, 1, 30},
    {5, "周卡", 990, false, "", nullptr, 0, 0, 7},
};

struct PayMethod
{
    int id;
    const char *title;
    const char *payType; // comma-separated keys
};

const PayMethod payMethods[] = {
    {1, "支付宝", "alipay,alipay_h5"},
    {2, "微信支付", "wxpay"},
    {3, "云闪付", "unionpay,bank"},
};

struct Order
{
    QString orderNo;
    qint64 userId;
    const Plan *plan;
    int payId;
    QString payType;
    bool paid = false;
};

// Orders live for the whole run.
struct OrderBook
{
    std::map<QString, Order> orders;
    int sequence = 0;
};

const Plan *findPlan(qint64 id)
{
    for (const Plan &plan : plans) {
        if (plan.id == id)
            return &plan;
    }
    return nullptr;
}

const PayMethod *findPayMethod(qint64 id)
{
    for (const PayMethod &method : payMethods) {
        if (method.id == id)
            return &method;
    }
    return nullptr;
}

QJsonObject planJson(const Plan &plan)
{
    QJsonObject json{
        {QStringLiteral("id"), plan.id},
        {QStringLiteral("goodTitle"), QString::fromUtf8(plan.title)},
        {QStringLiteral("amount"),
         plan.amountAsText ? QJsonValue(QString::number(plan.amount)) : plan.amount},
        {QStringLiteral("goodInfo"), QString::fromUtf8(plan.info)},
        {QStringLiteral("days"), plan.days},
    };
    if (plan.type)
        json.insert(QStringLiteral("type"), QString::fromUtf8(plan.type));
    if (plan.giftHours != 0 || plan.giftHoursType != 0) {
        json.insert(QStringLiteral("giftHours"), plan.giftHours);
        json.insert(QStringLiteral("giftHoursType"), plan.giftHoursType);
    }
    if (plan.type && qstrcmp(plan.type, "subscribe") == 0)
        json.insert(QStringLiteral("appleProductId"), QStringLiteral("velmora.dev.monthly"));
    return json;
}

QHttpServerResponse goodsList(const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString platform = body.text(QStringLiteral("platformType"));
    if (!body.ok())
        return body.failure();
    QJsonArray list;
    if (platform == u"windows") {
        for (const Plan &plan : plans)
            list.append(planJson(plan));
    }
    return envelope::success(list);
}

QHttpServerResponse payList(const QHttpServerRequest &request)
{
    RequestBody body(request.body(), true);
    if (!body.ok())
        return body.failure();
    QJsonArray list;
    for (const PayMethod &method : payMethods) {
        list.append(QJsonObject{{QStringLiteral("id"), method.id},
                                {QStringLiteral("payTitle"), QString::fromUtf8(method.title)},
                                {QStringLiteral("payType"), QString::fromLatin1(method.payType)}});
    }
    return envelope::success(list);
}

QHttpServerResponse createOrder(BackendContext &context, OrderBook &book, const QHttpServerRequest &request)
{
    const Account *account = context.signedInAccount(request);
    if (!account)
        return BackendContext::loginRequired(request);
    RequestBody body(request.body());
    const qint64 goodsId = body.integer(QStringLiteral("goodsId"));
    const qint64 payId = body.integer(QStringLiteral("payId"));
    const QString payType = body.text(QStringLiteral("payType"));
    if (!body.ok())
        return body.failure();
    const Plan *plan = findPlan(goodsId);
    const PayMethod *method = findPayMethod(payId);
    if (!plan)
        return envelope::failure(envelope::NotFound, QStringLiteral("套餐不存在"));
    if (!method)
        return envelope::failure(envelope::NotFound, QStringLiteral("支付方式不存在"));
    if (!QString::fromLatin1(method->payType).split(u',').contains(payType))
        return envelope::failure(envelope::BadRequest, QStringLiteral("支付类型不可用"));

    const QString orderNo =
        QStringLiteral("VM%1%2")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")))
            .arg(++book.sequence, 4, 10, QChar(u'0'));
    book.orders.emplace(orderNo, Order{orderNo, account->userId, plan, method->id, payType});
    console::line(QStringLiteral("ORDER CREATED %1 %2 %3").arg(orderNo).arg(account->userId).arg(plan->id));
    return envelope::success(
        QJsonObject{{QStringLiteral("orderNo"), orderNo},
                    {QStringLiteral("amount"), plan->amount},
                    {QStringLiteral("payInfo"), context.baseUrl(request) + "/pay/" + orderNo}},
        QStringLiteral("下单成功"));
}

QHttpServerResponse htmlPage(const QString &title, const QString &body,
                             QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok)
{
    const QString html = QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                                        "<title>%1</title></head><body style=\"font-family:sans-serif;"
                                        "background:#1A1A2E;color:#fff;text-align:center;padding-top:10vh\">"
                                        "<h1>%1</h1>%2</body></html>")
                             .arg(title.toHtmlEscaped(), body);
    return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), html.toUtf8(), status);
}

QHttpServerResponse payPage(BackendContext &context, OrderBook &book, const QString &orderNo)
{
    const auto found = book.orders.find(orderNo);
    if (found == book.orders.end())
        return htmlPage(QStringLiteral("订单不存在"), {}, QHttpServerResponse::StatusCode::NotFound);
    Order &order = found->second;
    Account *account = context.accounts().findById(order.userId);
    if (!account)
        return htmlPage(QStringLiteral("账号不存在"), {}, QHttpServerResponse::StatusCode::NotFound);

    const QString details = QStringLiteral("<p>订单号：%1</p><p>套餐：%2</p><p>会员到期：%3</p>");
    if (order.paid) {
        return htmlPage(QStringLiteral("订单已支付"),
                        details.arg(order.orderNo, QString::fromUtf8(order.plan->title),
                                    account->expiresAt.toLocalTime().toString(Qt::ISODate)));
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime from = account->expiresAt > now ? account->expiresAt : now;
    account->expiresAt = from.addDays(order.plan->days).addSecs(qint64(order.plan->giftHours) * 3600);
    account->vipLevel = QStringLiteral("1");
    order.paid = true;
    console::line(QStringLiteral("ORDER PAID %1 %2 %3")
                      .arg(order.orderNo)
                      .arg(account->userId)
                      .arg(account->expiresAt.toSecsSinceEpoch()));
    return htmlPage(QStringLiteral("支付成功"),
                    details.arg(order.orderNo, QString::fromUtf8(order.plan->title),
                                account->expiresAt.toLocalTime().toString(Qt::ISODate)) +
                        QStringLiteral("<p>请返回应用</p>"));
}

} // namespace

void addCommerceRoutes(QHttpServer &server, BackendContext &context)
{
    auto book = std::make_shared<OrderBook>();
    addApiRoute(server, QStringLiteral("/goods/list"), Method::Post, goodsList);
    addApiRoute(server, QStringLiteral("/pay/list"), Method::Post, payList);
    addApiRoute(
        server, QStringLiteral("/orders/create"), Method::Post,
        [&context, book](const QHttpServerRequest &request) { return createOrder(context, *book, request); });
    server.route(QStringLiteral("/pay/<arg>"), Method::Get,
                 [&context, book](const QString &orderNo) { return payPage(context, *book, orderNo); });
}
