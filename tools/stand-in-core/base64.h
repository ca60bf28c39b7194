#pragma once
// Standard Base64 with padding (RFC 4648) for the stand-in core's request and result texts.

#include <optional>
#include <string>

namespace velmora::standin {

std::string toBase64(const std::string &bytes);
// Nothing when the text is not strict padded standard Base64.
std::optional<std::string> fromBase64(const std::string &text);

} // namespace velmora::standin
