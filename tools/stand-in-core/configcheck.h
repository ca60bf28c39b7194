#pragma once
// What the stand-in core demands of a configuration before it "starts": the two local entrances and a
// VLESS proxy outbound with a usable server address.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velmora::standin {

// The problems found, empty when the configuration would start.
std::vector<std::string> configProblems(const nlohmann::json &config);

} // namespace velmora::standin
