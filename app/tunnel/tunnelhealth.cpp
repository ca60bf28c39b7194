#include "tunnel/tunnelhealth.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

namespace velmora::TunnelHealth {

bool isSuccessStatus(int status)
{
    return status == 200 || status == 204;
}

bool isHandshakeRejection(const QString &coreLogLine)
{
    // The client side of a refused REALITY or TLS handshake: the server handed the connection to its
    // camouflage target, whose certificate the client either recognises as not the server's own
    // ("REALITY: received real certificate", "processed invalid connection") or cannot verify at all
    // ("x509: …"), or the TLS exchange itself failed ("tls: …", "remote error").
    static const QRegularExpression rejection(
        QStringLiteral("REALITY: (received real certificate|processed invalid connection)"
                       "|\\bx509: |\\btls: |remote error: tls"));
    return rejection.match(coreLogLine).hasMatch();
}

Verdict diagnose(const Evidence &evidence)
{
    if (evidence.probeSucceeded)
        return Verdict::Healthy;
    if (evidence.nodeReachable == false)
        return Verdict::Unreachable;
    const bool rejected =
        std::any_of(evidence.coreLog.cbegin(), evidence.coreLog.cend(), isHandshakeRejection);
    if (rejected) {
        // A REALITY server refuses a client whose clock is off; a right key then looks wrong.
        if (evidence.clockOffsetMs && std::llabs(*evidence.clockOffsetMs) > kClockSkewLimitMs)
            return Verdict::ClockSkewed;
        return Verdict::Rejected;
    }
    return Verdict::NoResponse;
}

QString lineText(Verdict verdict, std::optional<qint64> latencyMs)
{
    switch (verdict) {
    case Verdict::Unknown:
        return QStringLiteral("正在检测连接…");
    case Verdict::Healthy:
        return latencyMs ? QStringLiteral("连接正常 · 延迟 %1 ms").arg(*latencyMs)
                         : QStringLiteral("连接正常");
    default:
        return barText(verdict);
    }
}

QString barText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Unreachable:
        return QStringLiteral("节点无法连接");
    case Verdict::Rejected:
        return QStringLiteral("节点认证失败，请刷新节点列表");
    case Verdict::ClockSkewed:
        return QStringLiteral("系统时间不准确，请校准时间后重试");
    case Verdict::NoResponse:
        return QStringLiteral("节点无响应");
    case Verdict::Unknown:
    case Verdict::Healthy:
        break;
    }
    return {};
}

bool isProblem(Verdict verdict)
{
    return verdict != Verdict::Unknown && verdict != Verdict::Healthy;
}

} // namespace velmora::TunnelHealth
