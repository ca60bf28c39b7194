/*
 * Decodes Base64 by OR-ing four table lookups into one 24-bit group, with error flags carried
 * above the data bits. The tables are built at compile time, one per place in the group. Length
 * and padding are checked first, then the whole groups are decoded, then a short tail; the flags
 * gathered on the way decide at the end whether the alphabets were mixed.
 */
#include "tunnel/strictbase64.h"

#include <array>
#include <cstdint>

namespace velmora {

namespace {

// Per byte and place in a group of four: its six bits already shifted into the group's 24, and flags
// for bytes outside both alphabets and for those of one alphabet only.
constexpr std::uint32_t kInvalid = 1U << 24;
constexpr std::uint32_t kStandardOnly = 1U << 25;
constexpr std::uint32_t kUrlSafeOnly = 1U << 26;

using DigitTable = std::array<std::uint32_t, 256>;

constexpr DigitTable digitsAt(int place)
{
    DigitTable digits{};
    digits.fill(kInvalid);
    const int shift = 18 - 6 * place;
    for (std::uint32_t i = 0; i < 26; ++i) {
        digits['A' + i] = i << shift;
        digits['a' + i] = (26 + i) << shift;
    }
    for (std::uint32_t i = 0; i < 10; ++i)
        digits['0' + i] = (52 + i) << shift;
    digits['+'] = (62U << shift) | kStandardOnly;
    digits['/'] = (63U << shift) | kStandardOnly;
    digits['-'] = (62U << shift) | kUrlSafeOnly;
    digits['_'] = (63U << shift) | kUrlSafeOnly;
    return digits;
}

constexpr std::array<DigitTable, 4> kDigits = {digitsAt(0), digitsAt(1), digitsAt(2), digitsAt(3)};

std::uint32_t digitAt(QByteArrayView text, qsizetype at, int place)
{
    return kDigits[place][uchar(text[at])];
}

} // namespace

std::optional<QByteArray> decodeStrictBase64(QByteArrayView text)
{
    qsizetype padding = 0;
    // A third '=' is left among the digits, where the table marks it invalid.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    // A single digit left over carries six bits, less than a byte, so no unpadded text can end
    // that way.
    if (padding > 0 ? text.size() % 4 != 0 : text.size() % 4 == 1)
        return std::nullopt;
    const QByteArrayView digits = text.first(text.size() - padding);
    const qsizetype whole = digits.size() / 4 * 4;
    const qsizetype tail = digits.size() - whole; // 0, 2 or 3 digits: 0, 1 or 2 more bytes

    // Seven digits make one whole group and a tail of three: 3 + 2 = 5 bytes.
    QByteArray decoded(whole / 4 * 3 + (tail > 0 ? tail - 1 : 0), Qt::Uninitialized);
    char *out = decoded.data();
    std::uint32_t seen = 0;
    for (qsizetype i = 0; i < whole; i += 4) {
        const std::uint32_t group = digitAt(digits, i, 0) | digitAt(digits, i + 1, 1) |
                                    digitAt(digits, i + 2, 2) | digitAt(digits, i + 3, 3);
        seen |= group;
        if (group & kInvalid)
            return std::nullopt;
        // The cast keeps the low eight bits, which cuts off the alphabet flags.
        out[0] = char(group >> 16);
        out[1] = char(group >> 8);
        out[2] = char(group);
        out += 3;
    }
    if (tail > 0) {
        std::uint32_t group = 0;
        for (qsizetype i = 0; i < tail; ++i)
            group |= digitAt(digits, whole + i, int(i));
        seen |= group;
        *out++ = char(group >> 16);
        if (tail == 3)
            *out++ = char(group >> 8);
    }
    // An invalid tail digit is caught only here, as are a '+' and a '_' in different groups.
    if ((seen & kInvalid) || ((seen & kStandardOnly) && (seen & kUrlSafeOnly)))
        return std::nullopt;
    return decoded;
}

} // namespace velmora
