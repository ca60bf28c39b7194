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
    {"notice-202.png", {0x11, 0x99, 0x8E}, {0x38, 0xEF, 0x7D}},
};

QByteArray bannerPng(const Banner &banner)
{
    constexpr int width = 640;
    constexpr int height = 320;
    return encodePng(width, height, [&banner](int x, int y) {
        const double t = double(x + y) / double(width + height);
        const auto mix = [t](unsigned char a, unsigned char b) {
            return static_cast<unsigned char>(a + (double(b) - double(a)) * t);
        };
        Rgb colour{mix(banner.from.red, banner.to.red), mix(banner.from.green, banner.to.green),
                   mix(banner.from.blue, banner.to.blue)};
        if ((x - y + height * 4) % 80 < 6) { // light diagonal stripes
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

QHttpServerResponse version(const BackendContext &context, const QHttpServerRequest &request)
{
    RequestBody body(request.body());
    const QString versionCode = body.digits(QStringLiteral("versionCode"));
    body.text(QStringLiteral("channelCode"));
    body.text(QStringLiteral("platformType"));
    if (!body.ok())
        return body.failure();
    const int latest = context.options().latestBuild;
    const bool offered = versionCode.toLongLong() < latest;
    return envelope::success(QJsonObject{
        {QStringLiteral("type"), offered},
        {QStringLiteral("description"),
         offered ? QStringLiteral("1. 优化连接速度与稳定性\n2. 新增多个优质节点\n3. 修复已知问题")
                 : QString()},
        {QStringLiteral("fileUrl"), context.profile().downloadPageUrl.toString()},
        {QStringLiteral("versionCode"), QString::number(latest)},
    });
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
