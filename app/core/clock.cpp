#include "core/clock.h"

namespace velmora {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> function;
    return function;
}
} // namespace

QDateTime Clock::now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

qint64 Clock::nowMicroseconds()
{
    return now().toMSecsSinceEpoch() * 1000;
}

void Clock::setSource(std::function<QDateTime()> function)
{
    source() = std::move(function);
}

} // namespace velmora
