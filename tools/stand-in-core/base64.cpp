/*
 * Converts between raw bytes and padded Base64, working in groups of three bytes and four
 * characters through a 24-bit integer. Decoding fails as a whole on the first bad character, while
 * empty input gives an empty result in both directions.
 */
#include "base64.h"

namespace velmora::standin {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for "=" as well, which is how fromBase64 rejects padding in the wrong place.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string toBase64(const std::string &bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Without the cast, a byte of 0x80 or more could be sign-extended and spoil the higher
        // bits.
        unsigned chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += left > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

std::optional<std::string> fromBase64(const std::string &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts only at the end of the last group: "Zg==" has two, while "Zg=A" has none
        // and then fails on its "=".
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        unsigned chunk = 0;
        for (int k = 0; k < 4; ++k) {
            const int value = k >= 4 - pad ? 0 : valueOf(text[i + k]);
            if (value < 0)
                return std::nullopt;
            chunk = chunk << 6 | unsigned(value);
        }
        // "TWE=" gives the chunk 0x4D6100 with one pad, so "M" and "a" are written and the last
        // byte is dropped.
        out += char(chunk >> 16);
        if (pad < 2)
            out += char(chunk >> 8 & 0xff);
        if (pad < 1)
            out += char(chunk & 0xff);
    }
    return out;
}

} // namespace velmora::standin
