/*
 * Writes a PNG in memory from a colour callback. encodePng collects the header fields and raw rows
 * and compresses the rows in one go; chunk then frames the parts with length, type and checksum.
 * The callback runs once per pixel, row by row from the top.
 */
#include "pngimage.h"

#include <QtEndian>
#include <array>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    // Built once on first use, one entry per byte value. Entry 128 shifts right seven times down
    // to 1, and the eighth step leaves 0xEDB88320.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    // The checksum covers type and data, while the length counts the data alone: the empty IEND
    // has length 0 but a checksum over four bytes.
    const QByteArray typed = QByteArray(type, 4) + data;
    return bigEndian(static_cast<quint32>(data.size())) + typed + bigEndian(crc32(typed));
}

} // namespace

QByteArray encodePng(int width, int height, const std::function<Rgb(int x, int y)> &pixel)
{
    QByteArray header = bigEndian(static_cast<quint32>(width)) + bigEndian(static_cast<quint32>(height));
    header.append(char(8));    // bit depth
    header.append(char(2));    // colour type: RGB
    header.append(3, char(0)); // compression, filter, interlace

    QByteArray raw;
    // A row takes three bytes per pixel plus its filter byte, so 2 × 2 pixels need 14.
    raw.reserve((qsizetype{width} * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append(char(0)); // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgb colour = pixel(x, y);
            raw.append(static_cast<char>(colour.red));
            raw.append(static_cast<char>(colour.green));
            raw.append(static_cast<char>(colour.blue));
        }
    }
    // qCompress yields a 4-byte length followed by a complete zlib stream, which is what IDAT holds.
    const QByteArray zlibStream = qCompress(raw, 9).mid(4);

    return QByteArrayLiteral("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", zlibStream) +
           chunk("IEND", {});
}
