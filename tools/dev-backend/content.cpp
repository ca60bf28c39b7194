#include "content.h"

#include "backendcontext.h"
#include "envelope.h"
#include "pngimage.h"
#include "requestbody.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

using Method = QHttpServerRequest::Method;

namespace {

// Banner colours per picture name: top-left and bottom-right of a diagonal gradient.
struct Banner
{
    const char *name;
    Rgb from;
    Rgb to;
};

const Banner banners[] = {
    {"activity-101.png", {0x6A, 0x11, 0xCB}, {0x25, 0x75, 0xFC}},
    {"activity-102.png", {0xF7, 0x97, 0x1E}, {0xFF, 0xD2, 0x00}},
    {"activity-103.png", {0xEC, 0x48, 0x99}, {0xF9, 0x73, 0x16}},
    {"notice-202.png", {0x11, 0x99, 0x8E}, {0x38, 0xEF, 0x7D}},
};

QByteArray bannerPng(const Banner &banner)
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 320;
    return encodePng(kWidth, kHeight, [&banner](int x, int y) {
        const double t = double(x + y) / double(kWidth + kHeight);
        const auto mix = [t](unsigned char a, unsigned char b) {
            return static_cast<unsigned char>(a + (double(b) - double(a)) * t);
        };
        Rgb colour{mix(banner.from.red, banner.to.red), mix(banner.from.green, banner.to.green),
                   mix(banner.from.blue, banner.to.blue)};
        if ((x - y + kHeight * 4) % 80 < 6) { // light diagonal stripes
            colour = {static_cast<unsigned char>(colour.red / 2 + 127),
                      static_cast<unsigned char>(colour.green / 2 + 127),
                      static_cast<unsigned char>(colour.blue / 2 + 127)};
        }
        return colour;
    });
}

QString daysAgo(int days)
{
    return QDateTime::currentDateTime().addDays(-days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Promotions. Between them they take every path of the client's activity centre: a browser jump that
// opens at once, an app link shown in the details, a browser jump to an address that is not a web page
// (refused by the client), a browser jump without an address (details without a link button), a
// malformed address, a picture that does not exist, and both spellings of the picture and time members.
QJsonArray promotions(const BackendContext &context, const QString &base)
{
    return {
        QJsonObject{
            {QStringLiteral("id"), 101},
            {QStringLiteral("title"), QStringLiteral("新用户首充福利")},
            {QStringLiteral("content"),
             QStringLiteral("活动期间首次购买月卡及以上套餐，额外赠送24小时会员时长。"
                            "赠送时长在支付成功后自动到账。")},
            {QStringLiteral("imageUrl"), base + QStringLiteral("/media/activity-101.png")},
            {QStringLiteral("createTime"), daysAgo(2)},
            {QStringLiteral("jumpUrl"), context.profile().mainSiteUrl.toString()},
            {QStringLiteral("jumpType"), 1},
        },
        // Older records use the snake-case member names.
        QJsonObject{
            {QStringLiteral("id"), 102},
            {QStringLiteral("title"), QStringLiteral("邀请好友得会员")},
            {QStringLiteral("content"), QStringLiteral("好友通过您的邀请链接注册并首充月卡以上套餐，"
                                                       "您将获得10天会员时长，多邀多得。")},
            {QStringLiteral("image_url"), base + QStringLiteral("/media/activity-102.png")},
            {QStringLiteral("create_time"), daysAgo(9)},
            {QStringLiteral("jumpUrl"), QStringLiteral("velmora://invite")},
            {QStringLiteral("jumpType"), 2},
        },
        // Both picture members: "imageUrl" is the one shown. The browser jump names an app address.
        QJsonObject{
            {QStringLiteral("id"), 103},
            {QStringLiteral("title"), QStringLiteral("周末限时折扣")},
            {QStringLiteral("content"), QStringLiteral("本周末购买季卡立享八五折，年卡立享七五折。")},
            {QStringLiteral("imageUrl"), base + QStringLiteral("/media/activity-103.png")},
            {QStringLiteral("image_url"), base + QStringLiteral("/media/retired-103.png")},
            {QStringLiteral("createTime"), daysAgo(3)},
            {QStringLiteral("jumpUrl"), QStringLiteral("velmora://plans/weekend")},
            {QStringLiteral("jumpType"), 1},
        },
        // A picture the backend no longer serves, a browser jump without an address, long texts.
        QJsonObject{
            {QStringLiteral("id"), 104},
            {QStringLiteral("title"),
             QStringLiteral("会员等级权益全面升级：更多节点、更高带宽、更长赠送时长，"
                            "老用户同样享受")},
            {QStringLiteral("content"),
             QStringLiteral("自本月起，会员等级权益全面升级。\n\n"
                            "1. 月卡用户可使用全部亚洲节点，季卡及以上用户可使用全部节点；\n"
                            "2. 所有节点带宽提升至原来的两倍，高峰时段优先保障会员流量；\n"
                            "3. 连续续费的用户每次续费额外赠送12小时会员时长；\n"
                            "4. 年卡用户可享受专属客服通道，工作时间内五分钟响应。\n\n"
                            "升级自动生效，无需任何操作。如有疑问，请联系在线客服。")},
            {QStringLiteral("imageUrl"), base + QStringLiteral("/media/activity-104.png")},
            {QStringLiteral("createTime"), daysAgo(12)},
            {QStringLiteral("jumpUrl"), QString()},
            {QStringLiteral("jumpType"), 1},
        },
        // A web address without a jump kind: the details offer it as an app link.
        QJsonObject{
            {QStringLiteral("id"), 105},
            {QStringLiteral("title"), QStringLiteral("节日活动预告")},
            {QStringLiteral("content"), QStringLiteral("节日期间将推出限时特惠，敬请关注。")},
            {QStringLiteral("createTime"), daysAgo(14)},
            {QStringLiteral("jumpUrl"), context.profile().mainSiteUrl.toString()},
        },
        // An address that does not parse.
        QJsonObject{
            {QStringLiteral("id"), 106},
            {QStringLiteral("title"), QStringLiteral("问卷调查有礼")},
            {QStringLiteral("content"), QStringLiteral("填写使用体验问卷，即可领取6小时会员时长。")},
            {QStringLiteral("createTime"), daysAgo(20)},
            {QStringLiteral("jumpUrl"), QStringLiteral("http://survey example.invalid/form")},
            {QStringLiteral("jumpType"), 1},
        },
    };
}

QJsonArray announcements(const BackendContext &context, const QString &base)
{
    return {
        QJsonObject{
            {QStringLiteral("id"), 201},
            {QStringLiteral("title"), QStringLiteral("节点维护公告")},
            {QStringLiteral("content"),
             QStringLiteral("为提升线路质量，日本节点将于本周六凌晨2:00至4:00进行维护，"
                            "期间可能短暂中断，请切换至其他节点使用。")},
            {QStringLiteral("createTime"), daysAgo(1)},
        },
        QJsonObject{
            {QStringLiteral("id"), 202},
            {QStringLiteral("title"), QStringLiteral("新版本发布")},
            {QStringLiteral("content"),
             QStringLiteral("新版本优化了连接速度与稳定性，修复了已知问题，欢迎下载体验。")},
            {QStringLiteral("imageUrl"), base + QStringLiteral("/media/notice-202.png")},
            {QStringLiteral("createTime"), daysAgo(5)},
            {QStringLiteral("jumpUrl"), context.profile().downloadPageUrl.toString()},
            {QStringLiteral("jumpType"), 1},
        },
        QJsonObject{
            {QStringLiteral("id"), 203},
            {QStringLiteral("title"), QStringLiteral("服务条款更新")},
            {QStringLiteral("content"), QStringLiteral("我们更新了服务条款中关于退款的说明，"
                                                       "继续使用即表示您同意更新后的条款。")},
            {QStringLiteral("create_time"), daysAgo(30)},
            {QStringLiteral("jumpUrl"),
             context.profile().supportSiteUrl.resolved(QUrl(QStringLiteral("terms.html"))).toString()},
            {QStringLiteral("jumpType"), 2},
        },
    };
}

QHttpServerResponse activityList(const BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    body.text(QStringLiteral("platformType"));
    const qint64 type = body.integer(QStringLiteral("activityType"));
    if (!body.ok())
        return body.failure();
    const QString base = context.baseUrl(request);
    if (type == 1)
        return envelope::success(promotions(context, base));
    if (type == 2)
        return envelope::success(announcements(context, base));
    return envelope::failure(envelope::BadRequest, QStringLiteral("活动类型错误"));
}

// The version reply. The client is offered an update when its build is older than --latest-build; how
// far it lags picks the form of the reply, so that each branch of the client can be seen:
//   0 or less  "type" false: no update
//   2          "type" true without "description" and "versionCode": "发现新版本", no version line
//   3          "type" the text "true": no update
//   4          "type" the number 1: no update
//   5          "type" true with a local file as the download address, which the client never opens
//   any other  "type" true with the description, the download page and the version as a number
QHttpServerResponse version(const BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString versionCode = body.digits(QStringLiteral("versionCode"));
    body.text(QStringLiteral("channelCode"));
    body.text(QStringLiteral("platformType"));
    if (!body.ok())
        return body.failure();
    const int latest = context.options().latestBuild;
    const qint64 lag = latest - versionCode.toLongLong();
    const QString downloadPage = context.profile().downloadPageUrl.toString();
    if (lag <= 0) {
        return envelope::success(QJsonObject{{QStringLiteral("type"), false},
                                             {QStringLiteral("description"), QString()},
                                             {QStringLiteral("fileUrl"), downloadPage},
                                             {QStringLiteral("versionCode"), latest}});
    }
    switch (lag) {
    case 2:
        return envelope::success(
            QJsonObject{{QStringLiteral("type"), true}, {QStringLiteral("fileUrl"), downloadPage}});
    case 3:
        return envelope::success(
            QJsonObject{{QStringLiteral("type"), QStringLiteral("true")},
                        {QStringLiteral("description"), QStringLiteral("文本形式的标志")},
                        {QStringLiteral("fileUrl"), downloadPage},
                        {QStringLiteral("versionCode"), latest}});
    case 4:
        return envelope::success(
            QJsonObject{{QStringLiteral("type"), 1},
                        {QStringLiteral("description"), QStringLiteral("数字形式的标志")},
                        {QStringLiteral("fileUrl"), downloadPage},
                        {QStringLiteral("versionCode"), latest}});
    case 5:
        return envelope::success(
            QJsonObject{{QStringLiteral("type"), true},
                        {QStringLiteral("description"), QStringLiteral("安装包已放在本机。")},
                        {QStringLiteral("fileUrl"), QStringLiteral("file:///tmp/velmora-setup.exe")},
                        {QStringLiteral("versionCode"), QString::number(latest)}});
    default:
        return envelope::success(QJsonObject{
            {QStringLiteral("type"), true},
            {QStringLiteral("description"),
             QStringLiteral("1. 优化连接速度与稳定性\n2. 新增多个优质节点\n3. 修复已知问题")},
            {QStringLiteral("fileUrl"), downloadPage},
            {QStringLiteral("versionCode"), latest},
        });
    }
}

} // namespace

void addContentRoutes(QHttpServer &server, BackendContext &context)
{
    addApiRoute(server, QStringLiteral("/activity/list"), Method::Post,
                [&context](const QHttpServerRequest &request) { return activityList(context, request); });
    addApiRoute(server, QStringLiteral("/version"), Method::Post,
                [&context](const QHttpServerRequest &request) { return version(context, request); });

    auto cache = std::make_shared<QHash<QString, QByteArray>>();
    server.route(QStringLiteral("/media/<arg>"), Method::Get, [cache](const QString &name) {
        for (const Banner &banner : banners) {
            if (name != QLatin1String(banner.name))
                continue;
            auto found = cache->find(name);
            if (found == cache->end())
                found = cache->insert(name, bannerPng(banner));
            return QHttpServerResponse(QByteArrayLiteral("image/png"), found.value());
        }
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    });
}
