/*
 * Joins text and newline in one buffer, so one write carries both.
 */
#include "console.h"

#include <cstdio>

void console::line(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}
