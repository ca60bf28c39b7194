#pragma once
// Turns readings of the core's traffic counters into what the user sees: download and upload speed
// (from the difference of two readings and the monotonic time between them), the session's total, and
// whether the tunnel looks stalled (nothing comes back while requests keep going out). A counter that
// goes down means the core restarted: it counts again from that reading. Pure: the caller reads the
// counters and the clock.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmora {

struct TrafficCounters
{
    qint64 uplink = 0;   // bytes sent through the tunnel since the core started
    qint64 downlink = 0; // bytes received

    bool operator==(const TrafficCounters &) const = default;
};

class TrafficMeter final
{
public:
    // How long download must stay still while upload grows before the tunnel counts as stalled.
    static constexpr qint64 kStallMs = 10000;

    // A reading taken at `atMs` of a monotonic clock.
    void add(TrafficCounters counters, qint64 atMs);
    // Forgets everything: a new session.
    void reset();

    // Bytes per second between the last two readings (0 before the second reading).
    double downloadRate() const { return m_downloadRate; }
    double uploadRate() const { return m_uploadRate; }
    // Bytes carried both ways since the session began (restarts of the core included).
    qint64 sessionBytes() const { return m_sessionDown + m_sessionUp; }
    qint64 sessionDownload() const { return m_sessionDown; }
    qint64 sessionUpload() const { return m_sessionUp; }

    // Download has not grown for kStallMs while upload grew meanwhile.
    bool isStalled() const;
    // A new stall needs a full period again (after a probe has looked at the tunnel).
    void restartStallWatch();

    // "512 B/s", "36 KB/s", "1.2 MB/s": units of 1024, one decimal, a trailing ".0" left out.
    static QString rateText(double bytesPerSecond);
    // "512 B", "36 KB", "1.2 MB", "3.4 GB".
    static QString sizeText(qint64 bytes);

private:
    std::optional<TrafficCounters> m_last;
    qint64 m_lastAtMs = 0;
    double m_downloadRate = 0;
    double m_uploadRate = 0;
    qint64 m_sessionDown = 0;
    qint64 m_sessionUp = 0;
    // The stall watch: since when download stands still, and whether upload grew since then.
    qint64 m_downStillSinceMs = 0;
    bool m_upGrewWhileDownStill = false;
};

} // namespace velmora
