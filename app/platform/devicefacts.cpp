/*
 * Turns the raw answers of the device information into the id, model and user agent texts. A
 * failed machine id or build number ends the reading with that failure, while a missing product
 * name or display version only leaves its text empty.
 */
#include "platform/devicefacts.h"

#include <algorithm>

namespace velmora {

namespace {

// Builds from 22000 on are Windows 11, whose registry still names the product "Windows 10 …".
constexpr std::uint32_t kLastWindows10Build = 21999;

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // The search resumes after the inserted text, so a replacement is not matched again. The
    // searched text must not be empty, as it would match forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::variant<DeviceFacts, DeviceInformation::Failure> DeviceFacts::read(const DeviceInformation &information)
{
    const auto machineId = information.machineId();
    if (const auto *failure = std::get_if<DeviceInformation::Failure>(&machineId))
        return *failure;
    const auto build = information.buildNumber();
    if (const auto *failure = std::get_if<DeviceInformation::Failure>(&build))
        return *failure;
    const std::uint32_t buildNumber = std::get<std::uint32_t>(build);

    DeviceFacts facts;
    facts.deviceId = std::get<std::optional<std::string>>(machineId).value_or(std::string());
    // "{ab-12}" becomes "ab-12"; an absent id stays an empty text.
    std::erase_if(facts.deviceId, [](char c) { return c == '{' || c == '}'; });
    facts.deviceModel = information.productName().value_or(std::string());
    // Build 22631 turns "Windows 10 Pro" into "Windows 11 Pro"; build 19045 keeps the name.
    if (buildNumber > kLastWindows10Build)
        replaceAll(facts.deviceModel, "10", "11");
    facts.userAgent = "Windows " + information.displayVersion().value_or(std::string()) + " (Build " +
                      std::to_string(buildNumber) + ")";
    return facts;
}

} // namespace velmora
