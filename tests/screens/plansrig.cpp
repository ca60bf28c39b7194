/*
 * Prepares a root with a loaded account and fixed plan and payment lists. The constructor waits
 * for the saved account state, answers and loads the user information, then calls serveLists(),
 * which a test can call again with other arrays.
 */
#include "plansrig.h"

#include "account/authprovider.h"
#include "backendjson.h"
#include "core/preferences.h"

#include <QCoroTask>

namespace velmora::test {

const QByteArray kPlans = R"([
    {"id":1,"goodTitle":"月卡","amount":2000,"goodInfo":"30天会员 · 全部节点","type":"normal","giftHours":24,"giftHoursType":1},
    {"id":2,"goodTitle":"季卡","amount":"5400","goodInfo":"90天会员","giftHours":72,"giftHoursType":2},
    {"id":3,"goodTitle":"年卡","amount":19990,"goodInfo":"365天会员","giftHours":30,"giftHoursType":3},
    {"id":4,"goodTitle":"连续包月","amount":1990,"goodInfo":"每月自动续费，可随时取消","type":"subscribe","giftHours":12,"giftHoursType":1},
    {"id":5,"goodTitle":"周卡","amount":999},
    {"id":6,"goodTitle":"体验卡","amount":5,"goodInfo":"1天体验","giftHours":50,"giftHoursType":0}
])";

// Split at commas, the last payType gives four pieces, all blank or empty, while
// "wxpay,,wxpay_native" gives three with an empty one in the middle.
const QByteArray kPayMethods = R"([
    {"id":1,"payTitle":"支付宝","payType":"alipay,alipay_h5"},
    {"id":2,"payTitle":"微信支付","payType":"wxpay,,wxpay_native"},
    {"id":"3","payTitle":"云闪付","payType":"unionpay,bank_card,usdt"},
    {"id":4,"payTitle":"开发测试","payType":" alipay,refuse"},
    {"id":5,"payTitle":"暂停服务","payType":" , ,,"}
])";

PlansRig::PlansRig(const QString &identity, const QString &email)
    : RootRig([](Preferences &saved) { saved.setBool(QStringLiteral("isFirstLaunch"), false); })
{
    root->setBuildNumber(QStringLiteral("110"));
    // Waited for first, so that loading the saved state cannot overlap the user information
    // request below.
    QCoro::waitFor(root->authProvider()->whenLoaded());

    QJsonObject user{{"userId", "5001"}, {"userIdentity", identity}, {"expiredAt", "4102444800"}};
    // Without an address the key is left out altogether, rather than sent as an empty string.
    if (!email.isEmpty())
        user.insert(QStringLiteral("email"), email);
    reply(QStringLiteral("/getUserInfo"), envelope(200, {}, user));
    QCoro::waitFor(root->authProvider()->getUserInfo());
    serveLists(kPlans, kPayMethods);
}

void PlansRig::serveLists(const QByteArray &plans, const QByteArray &methods)
{
    // The array is spliced in as raw text, so it must be valid JSON by itself.
    reply(QStringLiteral("/goods/list"), R"({"code":200,"msg":"ok","data":)" + plans + '}');
    reply(QStringLiteral("/pay/list"), R"({"code":200,"msg":"ok","data":)" + methods + '}');
}

} // namespace velmora::test
