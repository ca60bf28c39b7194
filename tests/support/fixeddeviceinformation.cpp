/*
 * Answers the machine identifier with one fixed value, or with a Failure once unreadable() has
 * switched the instance over.
 */
#include "fixeddeviceinformation.h"

namespace velmora::test {

std::shared_ptr<FixedDeviceInformation> FixedDeviceInformation::unreadable()
{
    auto information = std::make_shared<FixedDeviceInformation>();
    information->m_readable = false;
    return information;
}

std::variant<std::optional<std::string>, DeviceInformation::Failure> FixedDeviceInformation::machineId() const
{
    if (!m_readable)
        return Failure{"SQMClient key missing"};
    // Fixed, so identities derived in different tests match.
    return std::optional<std::string>("{4C4C4544-0042-3510-8052-B7C04F4D3732}");
}

} // namespace velmora::test
