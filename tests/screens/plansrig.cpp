#include "plansrig.h"

#include "account/authprovider.h"
#include "core/preferences.h"
#include "fixeddeviceinformation.h"
#include "offlinesettings.h"

#include <QJsonDocument>
#include <QtTest>

namespace velmora::test {

const QByteArray Plans = R"([
    {"id":1,"goodTitle":"月卡","amount":2000,"goodInfo":"30天会员 · 全部节点","type":"normal","giftHours":24,"giftHoursType":1},
    {"id":2,"goodTitle":"季卡","amount":"5400","goodInfo":"90天会员","giftHours":72,"giftHoursType":2},
    {"id":3,"goodTitle":"年卡","amount":19990,"goodInfo":"365天会员","giftHours":30,"giftHoursType":3},
    {"id":4,"goodTitle":"连续包月","amount":1990,"goodInfo":"每月自动续费，可随时取消","type":"subscribe","giftHours":12,"giftHoursType":1},
    {"id":5,"goodTitle":"周卡","amount":999},
    {"id":6,"goodTitle":"体验卡","amount":5,"goodInfo":"1天体验","giftHours":50,"giftHoursType":0}
])";

const QByteArray PayMethods = R"([
    {"id":1,"payTitle":"支付宝","payType":"alipay,alipay_h5"},
    {"id":2,"payTitle":"微信支付","payType":"wxpay,,wxpay_native"},
    {"id":"3","payTitle":"云闪付","payType":"unionpay,bank_card,usdt"},
    {"id":4,"payTitle":"开发测试","payType":" alipay,refuse"},
    {"id":5,"payTitle":"暂停服务","payType":" , ,,"}
])";

PlansRig::PlansRig(const QString &identity, const QString &email)
{
    AppRootConfig config;
    config.settings = offlineSettings();
    config.settings.apiDefaultDomain = backend.baseUrl();
    config.preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
    {
        Preferences preferences(config.preferencesPath);
        preferences.setBool(QStringLiteral("isFirstLaunch"), false);
    }
    config.protectedStore = std::make_unique<MemoryProtectedStore>();
    config.deviceInformation = std::make_shared<FixedDeviceInformation>();
    config.urlLauncher = launcher;
    root = std::make_unique<AppRoot>(std::move(config));
    root->setBuildNumber(QStringLiteral("110"));
    QCoro::waitFor(root->authProvider()->whenLoaded());

    QJsonObject user{{"userId", "5001"}, {"userIdentity", identity}, {"expiredAt", "4102444800"}};
    if (!email.isEmpty())
        user.insert(QStringLiteral("email"), email);
    reply(QStringLiteral("/getUserInfo"),
          QJsonDocument(QJsonObject{{"code", 200}, {"data", user}}).toJson(QJsonDocument::Compact));
    QCoro::waitFor(root->authProvider()->getUserInfo());
    serveLists(Plans, PayMethods);
}

void PlansRig::reply(const QString &path, const QByteArray &envelope)
{
    reply(path, ScriptedReply::raw(200, envelope, "application/json"));
}

void PlansRig::reply(const QString &path, const ScriptedReply &reply)
{
    backend.setReply(QStringLiteral("/server/app") + path, reply);
}

void PlansRig::serveLists(const QByteArray &plans, const QByteArray &methods)
{
    reply(QStringLiteral("/goods/list"), R"({"code":200,"msg":"ok","data":)" + plans + '}');
    reply(QStringLiteral("/pay/list"), R"({"code":200,"msg":"ok","data":)" + methods + '}');
}

QList<RecordedRequest> PlansRig::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    const QList<RecordedRequest> all = backend.requests();
    for (const RecordedRequest &request : all) {
        if (request.path == QStringLiteral("/server/app") + path)
            matching.append(request);
    }
    return matching;
}

QJsonObject PlansRig::lastBody(const QString &path) const
{
    const QList<RecordedRequest> matching = requestsTo(path);
    return matching.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(matching.last().body).object();
}

} // namespace velmora::test
