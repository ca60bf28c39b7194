// Forming the device identity record from the device facts.
#include "api/deviceidentity.h"

#include "core/log.h"
#include "platform/deviceinformation.h"

#include <QDateTime>

namespace velmora {

namespace {

// Builds from 22000 on are Windows 11, whose registry still names the product "Windows 10 …".
constexpr std::uint32_t LastWindows10Build = 21999;

QString fromUtf8(const std::optional<std::string> &text)
{
    return text ? QString::fromStdString(*text) : QString();
}

// The record, or the reason it could not be formed.
std::variant<DeviceIdentity, QString> readIdentity(const DeviceInformation &information)
{
    const auto machineId = information.machineId();
    if (const auto *failure = std::get_if<DeviceInformation::Failure>(&machineId))
        return QString::fromStdString(failure->reason);
    const auto build = information.buildNumber();
    if (const auto *failure = std::get_if<DeviceInformation::Failure>(&build))
        return QString::fromStdString(failure->reason);
    const std::uint32_t buildNumber = std::get<std::uint32_t>(build);

    DeviceIdentity identity;
    identity.deviceId = fromUtf8(std::get<std::optional<std::string>>(machineId))
                            .remove(QLatin1Char('{'))
                            .remove(QLatin1Char('}'));
    QString model = fromUtf8(information.productName());
    if (buildNumber > LastWindows10Build)
        model.replace(QLatin1String("10"), QLatin1String("11"));
    identity.deviceModel = model;
    identity.userAgent = QStringLiteral("Windows ") + fromUtf8(information.displayVersion()) +
                         QStringLiteral(" (Build ") + QString::number(buildNumber) + QLatin1Char(')');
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
