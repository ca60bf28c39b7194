#pragma once
// The backend's account, user-information, heartbeat, version, plan and payment-method endpoints:
// each method builds its request body in the backend's member order and sends it on the shared
// ApiClient.

#include "api/apiclient.h"
#include "api/deviceidentity.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmora {

// Holds nothing but the client: a request keeps running if its ApiService goes away, only the
// ApiClient has to live on. Unless noted, a method raises the ApiException family like the
// transport and returns the reply as it came (also when success is false).
class ApiService final
{
public:
    explicit ApiService(ApiClient &client)
        : m_client(client)
    {}

    // "/getTempAccount", signed. `sign` is the signature of guestRegistrationSignFields() over the
    // same identity, build number and timestamp; the body is built from that map. Sent as given,
    // also when the signature is empty.
    QCoro::Task<ApiResponse<QJsonObject>> autoRegister(const DeviceIdentity &identity, qint64 timestamp,
                                                       const QString &sign,
                                                       const std::optional<QString> &buildNumber);

    // "/login" with the digest of `password` (clear text in, never sent). After a successful reply
    // whose data holds a text "access_token", that token and "refresh_token" are stored in the
    // client before the result is returned. An absent device type is sent as the empty text.
    QCoro::Task<ApiResponse<QJsonObject>> login(QString account, QString password,
                                                std::optional<QString> deviceType,
                                                std::optional<QString> deviceModel,
                                                std::optional<QString> userAgent);

    // "/vRegister", signed over registrationSignFields(account, passwordDigest, identity,
    // buildNumber, timestamp); the body adds `code`, which the signature does not cover.
    QCoro::Task<ApiResponse<QJsonObject>> registerAccount(const QString &account, const QString &code,
                                                          const DeviceIdentity &identity,
                                                          const QString &passwordDigest, const QString &sign,
                                                          qint64 timestamp,
                                                          const std::optional<QString> &buildNumber);

    // "/emailCode"; purpose is "register", "reset" or "bind".
    QCoro::Task<ApiResponse<QJsonObject>> sendEmailCode(const QString &email, const QString &purpose);
    // "/resetPwd" and "/bindAcc"; both take the digest, not the password.
    QCoro::Task<ApiResponse<QJsonObject>> resetPassword(const QString &account, const QString &passwordDigest,
                                                        const QString &code);
    QCoro::Task<ApiResponse<QJsonObject>> bindAccount(const QString &code, const QString &passwordDigest,
                                                      const QString &account);
    // "/disableAccount": GET without body; "data", if any, is returned as it came.
    QCoro::Task<ApiResponse<QJsonValue>> disableAccount();

    // "/getUserInfo": POST without body.
    QCoro::Task<ApiResponse<QJsonObject>> getUserInfo();
    // "/heartbeat": "versionCode", and "nodeId" only when it is a non-empty text.
    QCoro::Task<ApiResponse<QJsonObject>> heartbeat(const std::optional<QString> &buildNumber,
                                                    const std::optional<QString> &nodeId);

    // The three calls the services expose wrapped (runWrapped with ServiceFailures::kCheckVersion,
    // kGetGoods, kGetPayMethods): they never raise. Data is the raw reply for the commerce layer.
    // "/version" with the build number as "versionCode".
    QCoro::Task<ApiResponse<QJsonObject>> checkVersion(std::optional<QString> buildNumber);
    // "/goods/list": the plan array.
    QCoro::Task<ApiResponse<QJsonArray>> getGoods();
    // "/pay/list" (POST without body): the payment-method array.
    QCoro::Task<ApiResponse<QJsonArray>> getPayMethods();

private:
    ApiClient &m_client;
};

} // namespace velmora
