/*
 * Serves wall-clock and steady time, each from a replaceable function or, when none is set, from
 * Qt. The two sources are independent, so replacing one leaves the other running.
 */
#include "core/clock.h"

#include <QElapsedTimer>

namespace velmora {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> function;
    return function;
}

std::function<qint64()> &steadySource()
{
    static std::function<qint64()> function;
    return function;
}
} // namespace

QDateTime Clock::now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

qint64 Clock::nowMicroseconds()
{
    // Resolution stays at milliseconds, so the last three digits are 0.
    return now().toMSecsSinceEpoch() * 1000;
}

void Clock::setSource(std::function<QDateTime()> function)
{
    source() = std::move(function);
}

qint64 Clock::steadyMs()
{
    if (steadySource())
        return steadySource()();
    static QElapsedTimer timer;
    // The timer starts on the first reading that reaches it, so that reading is about 0 and later
    // ones count from there.
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void Clock::setSteadySource(std::function<qint64()> function)
{
    steadySource() = std::move(function);
}

} // namespace velmora
