// The field maps of the two signed requests.
#include "api/signedrequestfields.h"

namespace velmora {

namespace {

// The identity's optional members, each only when present.
void addOptionalIdentityFields(SignFields &fields, const DeviceIdentity &identity)
{
    // Tests presence, not emptiness: an optional that holds an empty text still gets its key in
    // the map, and only the signing text leaves it out.
    const auto add = [&fields](const char *key, const std::optional<QString> &value) {
        if (value)
            fields.emplace(QString::fromLatin1(key), *value);
    };
    add("oaid", identity.oaid);
    add("idfa", identity.idfa);
    add("deviceModel", identity.deviceModel);
    add("userAgent", identity.userAgent);
}

} // namespace

SignFields guestRegistrationSignFields(const DeviceIdentity &identity,
                                       const std::optional<QString> &buildNumber, qint64 timestamp)
{
    // Without a build number "version" is still a key here, holding the empty text. The timestamp
    // goes in as an integer, not as text.
    SignFields fields{
        {QStringLiteral("deviceId"), identity.deviceId},
        {QStringLiteral("deviceType"), identity.deviceType},
        {QStringLiteral("channelCode"), wire::kChannelCode},
        {QStringLiteral("version"), wire::buildNumberText(buildNumber)},
        {QStringLiteral("timestamp"), timestamp},
    };
    addOptionalIdentityFields(fields, identity);
    return fields;
}

SignFields registrationSignFields(const QString &account, const QString &passwordDigest,
                                  const DeviceIdentity &identity, const std::optional<QString> &buildNumber,
                                  qint64 timestamp)
{
    // Starts from the guest fields, and emplace() would keep an existing value rather than replace
    // it, so the two keys added below must stay distinct from the guest ones. The order of adding
    // doesn't matter, as the map sorts: "userAgent" comes before "userName" because 'A' is less
    // than 'N'.
    SignFields fields = guestRegistrationSignFields(identity, buildNumber, timestamp);
    fields.emplace(QStringLiteral("userName"), account);
    fields.emplace(QStringLiteral("password"), passwordDigest);
    return fields;
}

} // namespace velmora
