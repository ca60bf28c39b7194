#pragma once
// The device identity record sent with guest registration, registration and login, and the
// asynchronous step that forms it from the platform's device facts.

#include <QCoroTask>
#include <QString>
#include <optional>

namespace velmora {

class DeviceInformation;

// Members in the order the backend lists them; std::nullopt means the key is absent.
struct DeviceIdentity
{
    QString deviceId;
    QString deviceType = QStringLiteral("windows");
    std::optional<QString> deviceModel;
    std::optional<QString> oaid; // never read on this platform
    std::optional<QString> idfa; // never read on this platform
    std::optional<QString> userAgent;

    bool operator==(const DeviceIdentity &) const = default;
};

// Forms the record and logs it. When the facts cannot be read it logs the error and returns the
// fallback record: the current milliseconds since 1970 as deviceId, deviceType only. Never throws.
// Nothing in it waits, so the task has finished when it is returned; `information` only has to
// live for the call.
QCoro::Task<DeviceIdentity> getDeviceInfo(const DeviceInformation &information);

} // namespace velmora
