#pragma once
// User-scoped data protection (CryptProtectData) for the protected store. Win32 and the standard
// library only, so it can be built and tested on its own with MinGW.

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::win {

using Bytes = std::vector<std::uint8_t>;

// Encrypts for the current Windows user; nothing when the system refuses.
std::optional<Bytes> protectForUser(const Bytes &plain);
// Decrypts what protectForUser produced for this user; nothing when it cannot be decrypted.
std::optional<Bytes> unprotectForUser(const Bytes &encrypted);

} // namespace velmora::win
