// The protected store's encryption: CryptProtectData for the current user and back, and values that
// cannot be decrypted read as nothing.
#include "check.h"
#include "platform/windows/dpapi.h"

#include <algorithm>
#include <string>

using velmora::win::Bytes;

namespace {

// Sends byte vectors through protectForUser and unprotectForUser: first round trips that must
// restore the input, then damaged or foreign input that must give an empty optional instead of
// wrong bytes.
Bytes bytesOf(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

bool contains(const Bytes &haystack, const Bytes &needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

} // namespace

CHECK_CASE(roundTripKeepsEveryByte)
{
    // The length 14 takes in the leading zero byte, the 12 characters after it and the literal's
    // closing zero. Without it the string would be empty.
    for (const std::string &text : {std::string("eyJhbGciOiJIUzI1NiJ9.token"), std::string("密码 123456"),
                                    std::string("\0 zero inside", 14), std::string()}) {
        const Bytes plain = bytesOf(text);
        const auto encrypted = velmora::win::protectForUser(plain);
        REQUIRE(encrypted.has_value());
        CHECK(encrypted->size() > plain.size());
        // std::search finds an empty needle in any range, so the empty text is exempt.
        CHECK(plain.empty() || !contains(*encrypted, plain));
        const auto decrypted = velmora::win::unprotectForUser(*encrypted);
        REQUIRE(decrypted.has_value());
        CHECK(*decrypted == plain);
    }
}

CHECK_CASE(undecryptableValuesAreNothing)
{
    const auto encrypted = velmora::win::protectForUser(bytesOf("refresh-token"));
    // The size check keeps the index size() - 24 below from wrapping around.
    REQUIRE(encrypted.has_value() && encrypted->size() > 32);
    // The tail holds the encrypted text and its signature; changing either must be noticed.
    Bytes tampered = *encrypted;
    // Each copy is damaged in one way only, so each check below stands for one kind of damage.
    tampered[tampered.size() - 24] ^= 0x5A;
    Bytes resigned = *encrypted;
    resigned.back() ^= 0x01;
    Bytes truncated(encrypted->begin(), encrypted->begin() + encrypted->size() / 2);

    CHECK(!velmora::win::unprotectForUser(tampered).has_value());
    CHECK(!velmora::win::unprotectForUser(resigned).has_value());
    CHECK(!velmora::win::unprotectForUser(truncated).has_value());
    CHECK(!velmora::win::unprotectForUser(bytesOf("not encrypted at all")).has_value());
    CHECK(!velmora::win::unprotectForUser(Bytes()).has_value());
}
