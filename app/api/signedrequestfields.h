#pragma once
// The field maps of the two signed requests, guest registration ("/getTempAccount") and e-mail
// registration ("/vRegister"). The caller signs the map; the request method builds its body from
// the same map, so the signed fields and the body cannot disagree.

#include "api/deviceidentity.h"
#include "api/requestsigner.h"
#include "api/wirevalues.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmora {

// "deviceId", "deviceType", "channelCode", "version", "timestamp", and "oaid", "idfa",
// "deviceModel", "userAgent" only when the identity has them.
SignFields guestRegistrationSignFields(const DeviceIdentity &identity,
                                       const std::optional<QString> &buildNumber, qint64 timestamp);

// "userName" = account, "password" = the password digest, the identity's fields, "channelCode",
// "version", "timestamp". The e-mail code is sent but never signed, so it is not in the map.
SignFields registrationSignFields(const QString &account, const QString &passwordDigest,
                                  const DeviceIdentity &identity, const std::optional<QString> &buildNumber,
                                  qint64 timestamp);

} // namespace velmora
