#pragma once
// The one source of the current time, so code that compares times can be tested with a fixed clock.

#include <QDateTime>
#include <functional>

namespace velmora {

class Clock final
{
public:
    static QDateTime now();
    // Microseconds since 1970-01-01 UTC.
    static qint64 nowMicroseconds();
    // Tests set a fixed or moving clock; an empty function restores the system clock.
    static void setSource(std::function<QDateTime()> source);
};

} // namespace velmora
