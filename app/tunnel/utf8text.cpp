/*
 * Trims, decodes and converts raw bytes, so a parser can skip white space and a byte-order mark
 * without building a QString. The functions that return a view copy nothing: the result points
 * into the caller's buffer, which must outlive it.
 */
#include "tunnel/utf8text.h"

#include <QStringDecoder>

namespace velmora {

namespace {

bool isContinuation(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

// The code point of the sequence at `at` of valid UTF-8, and its length.
char32_t codePointAt(QByteArrayView utf8, qsizetype at, qsizetype *length)
{
    const uchar lead = uchar(utf8[at]);
    const qsizetype size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shifted mask strips the length marker from the lead byte. For E3 80 80 the size is 3,
    // the mask 0x0F leaves 3, and two rounds of six bits give 0x3000, the ideographic space.
    char32_t code = size == 1 ? lead : lead & (0x7F >> size);
    for (qsizetype i = 1; i < size && at + i < utf8.size(); ++i)
        code = (code << 6) | (uchar(utf8[at + i]) & 0x3F);
    *length = size;
    return code;
}

} // namespace

QByteArrayView withoutUtf8ByteOrderMark(QByteArrayView utf8)
{
    return utf8.startsWith(kUtf8ByteOrderMark) ? utf8.sliced(kUtf8ByteOrderMark.size()) : utf8;
}

QByteArrayView trimmedUtf8(QByteArrayView utf8)
{
    qsizetype begin = 0;
    while (begin < utf8.size()) {
        qsizetype length = 0;
        if (!QChar::isSpace(codePointAt(utf8, begin, &length)))
            break;
        begin += length;
    }
    qsizetype end = utf8.size();
    while (end > begin) {
        // Steps back over continuation bytes to the lead byte, since a character can only be
        // decoded from its start.
        qsizetype start = end - 1;
        while (start > begin && isContinuation(utf8[start]))
            --start;
        qsizetype length = 0;
        if (!QChar::isSpace(codePointAt(utf8, start, &length)))
            break;
        end = start;
    }
    return utf8.sliced(begin, end - begin);
}

QString textOfUtf8(QByteArrayView utf8)
{
    if (!utf8.startsWith(kUtf8ByteOrderMark))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QByteArray utf8OfLatin1(QByteArrayView latin1)
{
    // Bytes from 0x80 up take two bytes in UTF-8, so counting them gives the exact size: 0xE9
    // becomes C3 A9.
    qsizetype high = 0;
    for (const char byte : latin1)
        high += uchar(byte) >= 0x80 ? 1 : 0;
    QByteArray utf8(latin1.size() + high, Qt::Uninitialized);
    char *out = utf8.data();
    for (const char byte : latin1) {
        const uchar code = uchar(byte);
        if (code < 0x80) {
            *out++ = char(code);
        } else {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

} // namespace velmora
