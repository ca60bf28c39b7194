/*
 * Serves a small shop: two endpoints list what can be bought, a third turns a choice into a
 * numbered order with a payment address, and opening that address extends the buyer's membership.
 * The routes share one in-memory Shop, which holds the lists being served and the orders placed.
 * The lists come from static tables by way of the current Catalogue, while ordering looks ids up
 * in the tables directly. An order keeps its own copy of the plan's title and times, so the
 * payment page needs only the order and the account store.
 */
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

// One row of a plan table. Id and price are QJsonValue so that a row can hold a text or a
// fraction, which `planJson` sends unchanged.
struct Plan
{
    QJsonValue id;
    const char *title;
    QJsonValue amount; // hundredths of a yuan, as a number or as text
    const char *info;
    const char *type; // nullptr: member left out (a one-time plan)
    int giftHours;    // 0 together with giftHoursType 0: members left out
    int giftHoursType;
    int days;
};

// Member texts are UTF-8. The first plan and the first payment method are the ones a person (and the
// end-to-end tests) buy first; their order always succeeds.
const Plan standardPlans[] = {
    {1, "月卡", 2000, "30天会员 · 全部节点", "normal", 24, 1, 30},                   // 20.0, 首充赠送1天
    {2, "季卡", QStringLiteral("5400"), "90天会员 · 全部节点", "normal", 72, 2, 90}, // price as text
    {3, "年卡", 19990, "365天会员 · 专属客服", "normal", 30, 3, 365},                // 赠送1天6小时
    {4, "连续包月", 1990, "每月自动续费，可随时取消", "subscribe", 12, 1, 30},       // 首充赠送12小时
    {5, "周卡", 999, "", nullptr, 0, 0, 7},                                          // no type, no gift
    {6, "体验卡", 5, "1天体验", "normal", 50, 0, 1},                                 // 0.05, kind 0: no gift
};

// A plan whose price is not an integer: the client's whole load fails.
const Plan brokenPlans[] = {
    {1, "月卡", 2000, "30天会员 · 全部节点", "normal", 24, 1, 30},
    {7, "半价月卡", 999.5, "价格不是整数", "normal", 0, 0, 30},
};

// A plan whose id is not an integer: the client cannot order it.
const Plan oddIdPlans[] = {
    {QStringLiteral("vip-week"), "周卡（文本编号）", 990, "编号不是整数", "normal", 0, 0, 7},
    {1, "月卡", 2000, "30天会员 · 全部节点", "normal", 24, 1, 30},
};

// The title is a QJsonValue too, so that a row can send the number 42 where a text is expected.
struct PayMethod
{
    QJsonValue id;
    QJsonValue title;
    const char *payType; // comma-separated keys, listed exactly as the client sends them back
};

const PayMethod standardPayMethods[] = {
    {1, QStringLiteral("支付宝"), "alipay,alipay_h5"},
    {2, QStringLiteral("微信支付"), "wxpay,,wxpay_native"},       // an empty piece between two keys
    {3, QStringLiteral("云闪付"), "unionpay,bank_card,银联快捷"}, // "bank" labels, "银联" picks the icon
    {4, QStringLiteral("开发测试"), " alipay,usdt,refuse,no_address,app_scheme,bad_address,server_error"},
    {5, QStringLiteral("暂停服务"), " , ,,"}, // no keys at all
};

const PayMethod brokenPayMethods[] = {
    {1, QStringLiteral("支付宝"), "alipay"}, {2, 42, "wxpay"}, // a title that is not a text
};

const PayMethod oddIdPayMethods[] = {
    {QStringLiteral("alipay-cn"), QStringLiteral("支付宝（文本编号）"), "alipay"},
    {1, QStringLiteral("支付宝"), "alipay,alipay_h5"},
};

// A half-open range over a static table; it owns nothing. It hides the array length, so tables of
// different sizes share one type and can be swapped in a Catalogue or looped over together. The
// default value, two null pointers, iterates as empty.
template<typename T> struct Span
{
    const T *first = nullptr;
    const T *last = nullptr;
    const T *begin() const { return first; }
    const T *end() const { return last; }
};
template<typename T, std::size_t N> Span<T> all(const T (&items)[N])
{
    return {items, items + N};
}

// What the two lists answer, switched by POST /dev/catalogue/<name>.
struct Catalogue
{
    QString name = QStringLiteral("standard");
    Span<Plan> plans = all(standardPlans);
    Span<PayMethod> payMethods = all(standardPayMethods);
    bool refused = false;
};

// Starts from the standard lists and changes only what the name calls for: "broken-plans" still
// serves the standard payment methods. An unknown name gives nullopt.
std::optional<Catalogue> catalogueNamed(const QString &name)
{
    Catalogue catalogue;
    catalogue.name = name;
    if (name == u"standard")
        return catalogue;
    if (name == u"empty")
        catalogue.plans = {};
    else if (name == u"broken-plans")
        catalogue.plans = all(brokenPlans);
    else if (name == u"broken-pay-methods")
        catalogue.payMethods = all(brokenPayMethods);
    else if (name == u"refused")
        catalogue.refused = true;
    else if (name == u"no-pay-methods")
        catalogue.payMethods = {};
    else if (name == u"odd-ids") {
        catalogue.plans = all(oddIdPlans);
        catalogue.payMethods = all(oddIdPayMethods);
    } else
        return std::nullopt;
    return catalogue;
}

// Title, days and gift hours are copied from the plan when the order is placed. The user id is
// stored rather than an Account pointer, and `payPage` looks the account up again.
struct Order
{
    QString orderNo;
    qint64 userId;
    QString title;
    int days;
    int giftHours;
    bool paid = false;
};

// Orders live for the whole run.
struct Shop
{
    Catalogue catalogue;
    std::map<QString, Order> orders;
    // The last number handed out. It is increased before use, so the first order gets 1; orders
    // that fail on purpose use up a number too.
    int sequence = 0;
};

// Orders can be placed from every list ever served, so a switch does not strand an open screen.
const Plan *findPlan(qint64 id)
{
    for (const auto list : {all(standardPlans), all(brokenPlans), all(oddIdPlans)}) {
        for (const Plan &plan : list) {
            // Text ids must be skipped first: `toInteger` would turn "vip-week" into its default
            // 0, and a request for id 0 would then match that plan.
            if (plan.id.isDouble() && plan.id.toInteger() == id)
                return &plan;
        }
    }
    return nullptr;
}

// The standard table is searched first, so id 1 finds "alipay,alipay_h5" whichever list is being
// served; that still accepts the single "alipay" of the broken list.
const PayMethod *findPayMethod(qint64 id)
{
    for (const auto list : {all(standardPayMethods), all(brokenPayMethods), all(oddIdPayMethods)}) {
        for (const PayMethod &method : list) {
            if (method.id.isDouble() && method.id.toInteger() == id)
                return &method;
        }
    }
    return nullptr;
}

QJsonObject planJson(const Plan &plan)
{
    QJsonObject json{
        {QStringLiteral("id"), plan.id},         {QStringLiteral("goodTitle"), QString::fromUtf8(plan.title)},
        {QStringLiteral("amount"), plan.amount}, {QStringLiteral("goodInfo"), QString::fromUtf8(plan.info)},
        {QStringLiteral("days"), plan.days},
    };
    if (plan.type)
        json.insert(QStringLiteral("type"), QString::fromUtf8(plan.type));
    // One non-zero value is enough to send both: 50 hours with kind 0 goes out as it stands, while
    // 0 with 0 leaves both members out.
    if (plan.giftHours != 0 || plan.giftHoursType != 0) {
        json.insert(QStringLiteral("giftHours"), plan.giftHours);
        json.insert(QStringLiteral("giftHoursType"), plan.giftHoursType);
    }
    if (plan.type && qstrcmp(plan.type, "subscribe") == 0)
        json.insert(QStringLiteral("appleProductId"), QStringLiteral("velmora.dev.monthly"));
    return json;
}

// The body is checked before the catalogue, so a malformed request gets the body's error even
// while the lists are refused.
QHttpServerResponse goodsList(const Shop &shop, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString platform = body.text(QStringLiteral("platformType"));
    if (!body.ok())
        return body.failure();
    if (shop.catalogue.refused)
        return envelope::failure(envelope::NotFound, QStringLiteral("暂无可售套餐"));
    QJsonArray list;
    // Any other platform gets a successful reply with an empty list, not a failure.
    if (platform == u"windows") {
        for (const Plan &plan : shop.catalogue.plans)
            list.append(planJson(plan));
    }
    return envelope::success(list);
}

QHttpServerResponse payList(const Shop &shop, const QHttpServerRequest &request)
{
    RequestBody body(request.body(), true);
    if (!body.ok())
        return body.failure();
    if (shop.catalogue.refused)
        return envelope::failure(envelope::NotFound, QStringLiteral("支付服务维护中"));
    QJsonArray list;
    for (const PayMethod &method : shop.catalogue.payMethods) {
        list.append(QJsonObject{{QStringLiteral("id"), method.id},
                                {QStringLiteral("payTitle"), method.title},
                                {QStringLiteral("payType"), QString::fromUtf8(method.payType)}});
    }
    return envelope::success(list);
}

// The keys of the "开发测试" platform that fail on purpose; any other listed key gets a payment page.
std::optional<QHttpServerResponse> failingOrder(const QString &key, const QString &orderNo)
{
    // Trimmed because a listed key may carry blanks; the caller has already matched the untrimmed
    // text.
    const QString name = key.trimmed();
    if (name == u"refuse")
        return envelope::failure(envelope::BadRequest, QStringLiteral("支付通道维护中，请稍后再试"));
    if (name == u"no_address")
        return envelope::success(QJsonObject{{QStringLiteral("orderNo"), orderNo}},
                                 QStringLiteral("下单成功"));
    if (name == u"app_scheme") {
        return envelope::success(
            QJsonObject{{QStringLiteral("orderNo"), orderNo},
                        {QStringLiteral("payInfo"),
                         QStringLiteral("alipays://platformapi/startapp?orderNo=") + orderNo}},
            QStringLiteral("下单成功"));
    }
    if (name == u"bad_address") {
        return envelope::success(
            QJsonObject{{QStringLiteral("orderNo"), orderNo},
                        {QStringLiteral("payInfo"), QStringLiteral("http://pay velmora.invalid/") + orderNo}},
            QStringLiteral("下单成功"));
    }
    if (name == u"server_error") {
        return envelope::failure(500, QStringLiteral("支付服务暂时不可用"),
                                 QHttpServerResponse::StatusCode::InternalServerError);
    }
    return std::nullopt;
}

// Checks the login, the body, both ids and then the payment key; until all pass, no number is used
// and nothing is stored.
QHttpServerResponse createOrder(BackendContext &context, Shop &shop, const QHttpServerRequest &request)
{
    const Account *account = context.signedInAccount(request);
    if (!account)
        return BackendContext::loginRequired(request);
    RequestBody body(request.body());
    const qint64 goodsId = body.integer(QStringLiteral("goodsId"));
    const qint64 payId = body.integer(QStringLiteral("payId"));
    // Compared untrimmed below: for payId 4, " alipay" matches and "alipay" does not. Blank texts
    // need their own refusal there, because splitting "wxpay,,wxpay_native" yields an empty piece
    // that an empty payType would match.
    const QString payType = body.text(QStringLiteral("payType"));
    if (!body.ok())
        return body.failure();
    const Plan *plan = findPlan(goodsId);
    const PayMethod *method = findPayMethod(payId);
    if (!plan)
        return envelope::failure(envelope::NotFound, QStringLiteral("套餐不存在"));
    if (!method)
        return envelope::failure(envelope::NotFound, QStringLiteral("支付方式不存在"));
    // The key must be one of the method's pieces exactly as listed, blanks included.
    if (payType.trimmed().isEmpty() || !QString::fromUtf8(method->payType).split(u',').contains(payType))
        return envelope::failure(envelope::BadRequest, QStringLiteral("支付类型不可用"));

    // UTC time to the second plus a counter padded to at least four digits: the first order of a
    // run ends in 0001. The counter keeps orders placed within the same second apart.
    const QString orderNo =
        QStringLiteral("VM%1%2")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")))
            .arg(++shop.sequence, 4, 10, QChar(u'0'));
    // Runs before the order is stored, so a failing key leaves no order behind and the payment
    // page does not know its number.
    if (std::optional<QHttpServerResponse> failing = failingOrder(payType, orderNo)) {
        console::line(QStringLiteral("ORDER FAILED %1 %2").arg(orderNo, payType.trimmed()));
        return std::move(*failing);
    }
    shop.orders.emplace(orderNo, Order{orderNo, account->userId, QString::fromUtf8(plan->title), plan->days,
                                       plan->giftHours});
    console::line(QStringLiteral("ORDER CREATED %1 %2 %3").arg(orderNo).arg(account->userId).arg(goodsId));
    // The amount goes out as the table holds it, so plan 2 answers with the text "5400". The path
    // in payInfo must match the "/pay/<arg>" route.
    return envelope::success(
        QJsonObject{{QStringLiteral("orderNo"), orderNo},
                    {QStringLiteral("amount"), plan->amount},
                    {QStringLiteral("payInfo"), context.baseUrl(request) + "/pay/" + orderNo}},
        QStringLiteral("下单成功"));
}

// Escapes the title but inserts `body` as markup, so callers must escape the texts they put into
// it. Both go in with a single `arg` call, so a "%2" inside the title is not replaced again.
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

// Works without a login: the order number leads to the order, and its user id to the account that
// is credited.
QHttpServerResponse payPage(BackendContext &context, Shop &shop, const QString &orderNo)
{
    const auto found = shop.orders.find(orderNo);
    if (found == shop.orders.end())
        return htmlPage(QStringLiteral("订单不存在"), {}, QHttpServerResponse::StatusCode::NotFound);
    Order &order = found->second;
    Account *account = context.accounts().findById(order.userId);
    if (!account)
        return htmlPage(QStringLiteral("账号不存在"), {}, QHttpServerResponse::StatusCode::NotFound);

    const QString details = QStringLiteral("<p>订单号：%1</p><p>套餐：%2</p><p>会员到期：%3</p>");
    // Reloading a paid order's page ends here and shows the account's current expiry without
    // adding time again.
    if (order.paid) {
        return htmlPage(QStringLiteral("订单已支付"),
                        details.arg(order.orderNo, order.title.toHtmlEscaped(),
                                    account->expiresAt.toLocalTime().toString(Qt::ISODate)));
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Time still left is kept. With 5 days left, a plan of 30 days and 24 gift hours ends 36 days
    // from now; an expired account counts from now and gets 31.
    const QDateTime from = account->expiresAt > now ? account->expiresAt : now;
    account->expiresAt = from.addDays(order.days).addSecs(qint64(order.giftHours) * 3600);
    account->vipLevel = QStringLiteral("1");
    order.paid = true;
    console::line(QStringLiteral("ORDER PAID %1 %2 %3")
                      .arg(order.orderNo)
                      .arg(account->userId)
                      .arg(account->expiresAt.toSecsSinceEpoch()));
    return htmlPage(QStringLiteral("支付成功"),
                    details.arg(order.orderNo, order.title.toHtmlEscaped(),
                                account->expiresAt.toLocalTime().toString(Qt::ISODate)) +
                        QStringLiteral("<p>请返回应用</p>"));
}

// Replaces only the lists being served; orders and the counter stay. An unknown name changes
// nothing.
QHttpServerResponse switchCatalogue(Shop &shop, const QString &name)
{
    std::optional<Catalogue> catalogue = catalogueNamed(name);
    if (!catalogue)
        return envelope::failure(envelope::NotFound, QStringLiteral("没有这个目录: ") + name,
                                 QHttpServerResponse::StatusCode::NotFound);
    shop.catalogue = *catalogue;
    console::line(QStringLiteral("CATALOGUE ") + name);
    return envelope::success(QJsonObject{{QStringLiteral("catalogue"), name}});
}

} // namespace

void addCommerceRoutes(QHttpServer &server, BackendContext &context)
{
    // The handlers share ownership of this one Shop, so it lives as long as the routes do. The
    // context is captured by reference and must outlive them.
    auto shop = std::make_shared<Shop>();
    addApiRoute(server, QStringLiteral("/goods/list"), Method::Post,
                [shop](const QHttpServerRequest &request) { return goodsList(*shop, request); });
    addApiRoute(server, QStringLiteral("/pay/list"), Method::Post,
                [shop](const QHttpServerRequest &request) { return payList(*shop, request); });
    addApiRoute(
        server, QStringLiteral("/orders/create"), Method::Post,
        [&context, shop](const QHttpServerRequest &request) { return createOrder(context, *shop, request); });
    // This route and the next call `server.route` directly, because `addExactRoute` would escape
    // the `<arg>` placeholder. They also sit outside the "/server/app" prefix.
    server.route(QStringLiteral("/pay/<arg>"), Method::Get,
                 [&context, shop](const QString &orderNo) { return payPage(context, *shop, orderNo); });
    server.route(QStringLiteral("/dev/catalogue/<arg>"), Method::Post,
                 [shop](const QString &name) { return switchCatalogue(*shop, name); });
}
