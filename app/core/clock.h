#pragma once
// The one source of the current time, so code that compares times can be tested with a fixed clock.
// Wall-clock time for what is shown or sent; a steady clock for throttles, which the user setting the
// system clock back (or network time correcting it) must not lock.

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

    // Milliseconds on a monotonic clock (QElapsedTimer) with an arbitrary origin: only differences
    // between two readings mean anything.
    static qint64 steadyMs();
    // Tests set their own steady clock; an empty function restores the monotonic one.
    static void setSteadySource(std::function<qint64()> source);
};

} // namespace velmora
