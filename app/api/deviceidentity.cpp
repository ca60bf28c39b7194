// Forming the device identity record from the device facts.
#include "api/deviceidentity.h"

#include "base/log.h"
#include "platform/devicefacts.h"

#include <QDateTime>

namespace velmora {

namespace {

// The record, or the reason it could not be formed.
std::variant<DeviceIdentity, QString> readIdentity(const DeviceInformation &information)
{
    const auto facts = DeviceFacts::read(information);
    if (const auto *failure = std::get_if<DeviceInformation::Failure>(&facts))
        return QString::fromStdString(failure->reason);
    const DeviceFacts &read = std::get<DeviceFacts>(facts);
    DeviceIdentity identity;
    identity.deviceId = QString::fromStdString(read.deviceId);
    identity.deviceModel = QString::fromStdString(read.deviceModel);
    identity.userAgent = QString::fromStdString(read.userAgent);
    return identity;
}

} // namespace

QCoro::Task<DeviceIdentity> getDeviceInfo(const DeviceInformation &information)
{
    std::variant<DeviceIdentity, QString> result;
    try {
        result = readIdentity(information);
    } catch (const std::exception &error) {
        // A platform implementation is not meant to throw, but an identity is always returned.
        result = QString::fromLocal8Bit(error.what());
    }

    if (const auto *identity = std::get_if<DeviceIdentity>(&result)) {
        logLine(QStringLiteral("=== Windows Device Info ==="));
        logLine(QStringLiteral("deviceId: ") + identity->deviceId);
        logLine(QStringLiteral("deviceModel: ") + identity->deviceModel.value_or(QString()));
        logLine(QStringLiteral("userAgent: ") + identity->userAgent.value_or(QString()));
        co_return *identity;
    }

    logLine(QStringLiteral("Error getting device info: ") + std::get<QString>(result));
    DeviceIdentity fallback;
    fallback.deviceId = QString::number(QDateTime::currentMSecsSinceEpoch());
    co_return fallback;
}

} // namespace velmora
