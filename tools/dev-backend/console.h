#pragma once

// The machine-readable lines the development backend writes to standard output, one per event, so that
// people and tests can follow along: the listening address, e-mailed codes and orders.

#include <QString>

namespace console {

// Writes one line (UTF-8, "\n" appended) to standard output and flushes it at once.
void line(const QString &text);

} // namespace console
