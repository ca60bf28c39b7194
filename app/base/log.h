#pragma once
// The one way diagnostic lines are written: plain text to the Qt debug log, no levels, no file.

#include <QString>

namespace velmora {

void logLine(const QString &line);

} // namespace velmora
