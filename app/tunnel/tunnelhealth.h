#pragma once
// Whether traffic really flows through the tunnel, and when not, why — in words the user can act on.
// After every connect and node switch a probe is sent through the tunnel's outbound inside the core;
// when it fails, a direct connection to the node, the core's log lines and the difference between the
// local clock and the backend's tell the causes apart. Pure: the caller gathers the evidence.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace velmora {

namespace TunnelHealth {

enum class Verdict
{
    Unknown,     // not checked yet, or being checked
    Healthy,     // the probe came back: traffic flows
    Unreachable, // the node's address and port refuse or do not answer a direct connection
    Rejected,    // the node answers but its TLS/REALITY handshake fails (a wrong key or address)
    ClockSkewed, // the handshake fails and the local clock is far from the backend's
    NoResponse,  // the handshake succeeds but nothing comes back through the tunnel
};

// A probe's answer status that counts as success.
bool isSuccessStatus(int status);
// A clock this far from the backend's makes a REALITY server refuse the handshake.
constexpr qint64 kClockSkewLimitMs = qint64{90} * 1000;

struct Evidence
{
    bool probeSucceeded = false;
    // The direct connection to the node's address and port (absent: not tried).
    std::optional<bool> nodeReachable;
    // The core's log lines written while the probe went.
    QStringList coreLog;
    // Backend's clock minus the local one, from the last API reply's Date (absent: unknown).
    std::optional<qint64> clockOffsetMs;
};

// A log line of the core that says the tunnel's handshake was refused or its peer not verified.
bool isHandshakeRejection(const QString &coreLogLine);
Verdict diagnose(const Evidence &evidence);

// The health line under the connect button: "连接正常 · 延迟 143 ms", "正在检测连接…", or the cause.
QString lineText(Verdict verdict, std::optional<qint64> latencyMs);
// The message bar's text for a failed check (empty for Unknown and Healthy).
QString barText(Verdict verdict);
bool isProblem(Verdict verdict);

} // namespace TunnelHealth

} // namespace velmora
