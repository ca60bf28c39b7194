#include "tunnel/trafficmeter.h"

#include <array>
#include <cmath>

namespace velmora {

namespace {

// Bytes since the previous reading; a counter below it restarted with the core.
qint64 grown(qint64 now, qint64 before)
{
    return now >= before ? now - before : now;
}

QString scaled(double value, const std::array<const char *, 4> &units)
{
    std::size_t unit = 0;
    // Promoted when even the rounded figure reaches the next unit ("1024.0 KB" is "1 MB").
    while (unit + 1 < units.size() && (unit == 0 ? value >= 1024 : std::round(value * 10) / 10 >= 1024)) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0)
        return QString::number(qint64(value)) + QLatin1Char(' ') + QLatin1String(units[0]);
    QString number = QString::number(value, 'f', 1);
    if (number.endsWith(QLatin1String(".0")))
        number.chop(2);
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace

void TrafficMeter::add(TrafficCounters counters, qint64 atMs)
{
    if (!m_last) {
        // The first reading of a session: what the core carried so far belongs to it.
        m_sessionDown += counters.downlink;
        m_sessionUp += counters.uplink;
        m_last = counters;
        m_lastAtMs = atMs;
        m_downStillSinceMs = atMs;
        return;
    }
    const qint64 down = grown(counters.downlink, m_last->downlink);
    const qint64 up = grown(counters.uplink, m_last->uplink);
    m_sessionDown += down;
    m_sessionUp += up;
    const qint64 elapsedMs = atMs - m_lastAtMs;
    // Two readings at the same moment say nothing about speed: the last rates stay.
    if (elapsedMs > 0) {
        m_downloadRate = double(down) * 1000.0 / double(elapsedMs);
        m_uploadRate = double(up) * 1000.0 / double(elapsedMs);
    }
    if (down > 0) {
        m_downStillSinceMs = atMs;
        m_upGrewWhileDownStill = false;
    } else if (up > 0) {
        m_upGrewWhileDownStill = true;
    }
    m_last = counters;
    m_lastAtMs = atMs;
}

void TrafficMeter::reset()
{
    *this = TrafficMeter();
}

bool TrafficMeter::isStalled() const
{
    return m_last && m_upGrewWhileDownStill && m_lastAtMs - m_downStillSinceMs >= kStallMs;
}

void TrafficMeter::restartStallWatch()
{
    m_downStillSinceMs = m_lastAtMs;
    m_upGrewWhileDownStill = false;
}

QString TrafficMeter::rateText(double bytesPerSecond)
{
    return scaled(std::max(0.0, bytesPerSecond), {"B/s", "KB/s", "MB/s", "GB/s"});
}

QString TrafficMeter::sizeText(qint64 bytes)
{
    return scaled(double(std::max<qint64>(0, bytes)), {"B", "KB", "MB", "GB"});
}

} // namespace velmora
