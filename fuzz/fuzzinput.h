#pragma once
// Small helpers shared by the fuzz targets: cutting the input into pieces and stopping with a clear
// message when a property that must hold does not.

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace velmora::fuzz {

// The raw bytes as a QByteArray (a copy: libFuzzer owns the buffer).
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Splits at the first NUL byte: the part before and the part after (empty when there is none).
inline std::pair<QByteArray, QByteArray> splitOnce(const QByteArray &input)
{
    const qsizetype at = input.indexOf('\0');
    if (at < 0)
        return {input, {}};
    return {input.left(at), input.mid(at + 1)};
}

// Ends the run as a finding.
[[noreturn]] inline void broken(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz property broken: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace velmora::fuzz
