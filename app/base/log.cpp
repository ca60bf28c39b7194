/*
 * Writes a line through qDebug, unquoted so its characters appear unescaped.
 */
#include "base/log.h"

#include <QDebug>

namespace velmora {

void logLine(const QString &line)
{
    qDebug().noquote() << line;
}

} // namespace velmora
