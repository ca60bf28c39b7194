// The tunnel holder's heartbeat to the backend and its platform message channel.
#include "api/apiservice.h"
#include "base/log.h"
#include "tunnel/vpnprovider.h"

#include <QTimer>

namespace velmora {

namespace {
// 600 * 1000 ms is 600 seconds, so one beat every ten minutes.
constexpr int kHeartbeatIntervalMs = 600 * 1000;
} // namespace

// A call while the heartbeat runs only logs, which keeps it to one timer. The first beat is sent
// directly because a QTimer first fires after a full interval.
void VPNProvider::startHeartbeat()
{
    if (m_heartbeatRunning) {
        logLine(QStringLiteral("心跳检测已在运行"));
        return;
    }
    logLine(QStringLiteral("=== VPNProvider 启动心跳检测 ==="));
    m_heartbeatRunning = true;
    // The task is not awaited: it goes on by itself after its first suspension. That works because
    // sendHeartbeat() catches standard exceptions itself and nobody needs its result.
    sendHeartbeat();
    m_heartbeatTimer = new QTimer(this);
    m_heartbeatTimer->setInterval(kHeartbeatIntervalMs);
    QObject::connect(m_heartbeatTimer, &QTimer::timeout, this, [this] { sendHeartbeat(); });
    m_heartbeatTimer->start();
}

void VPNProvider::stopHeartbeat()
{
    logLine(QStringLiteral("=== VPNProvider 停止心跳检测 ==="));
    delete m_heartbeatTimer;
    // Clearing the flag lets startHeartbeat() build a new timer. A request already under way is
    // not cancelled here, only further beats are.
    m_heartbeatRunning = false;
}

QCoro::Task<> VPNProvider::sendHeartbeat()
{
    // The name is copied before the request, so a selection changed meanwhile does not affect this
    // beat. With no node selected the beat is still sent, carrying nullopt.
    const std::optional<QString> nodeId =
        m_selectedNode ? std::optional<QString>(m_selectedNode->name) : std::nullopt;
    logLine(QStringLiteral("=== 执行心跳检测, nodeId=") + nodeId.value_or(QStringLiteral("null")) +
            QStringLiteral(" ==="));
    // An answer without success and a thrown exception both end in the log. Neither touches the
    // tunnel state, and the timer simply tries again at its next beat.
    try {
        // The service lives in the coroutine frame, so it outlasts the awaited request.
        ApiService service(m_context.apiClient);
        auto request = service.heartbeat(m_context.buildNumber, nodeId);
        const ApiResponse<QJsonObject> result = co_await std::move(request);
        if (result.success)
            logLine(QStringLiteral("心跳检测成功"));
        else
            logLine(QStringLiteral("心跳检测失败: ") + result.message);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("心跳检测异常: ") + QString::fromUtf8(error.what()));
    }
}

// Translates the platform's messages into m_state and m_message, then notifies. A state text not
// listed here leaves m_state as it was but still notifies; an unknown method is logged and
// otherwise ignored.
void VPNProvider::handlePlatformCall(const QString &method, const QVariantMap &arguments)
{
    logLine(QStringLiteral("_initializePlatformChannel call.method: ") + method);
    if (method == QLatin1String("onStateChanged")) {
        const QString state = arguments.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("disconnected")) {
            m_state = VPNConnectionState::Disconnected;
        } else if (state == QLatin1String("connecting")) {
            m_state = VPNConnectionState::Connecting;
        } else if (state == QLatin1String("connected")) {
            m_state = VPNConnectionState::Connected;
        } else if (state == QLatin1String("disconnecting")) {
            m_state = VPNConnectionState::Disconnecting;
        } else if (state == QLatin1String("reconnecting") || state == QLatin1String("reasserting")) {
            m_state = VPNConnectionState::Reconnecting;
        } else if (state == QLatin1String("invalid") || state == QLatin1String("error")) {
            m_state = VPNConnectionState::Error;
            const QString message = arguments.value(QStringLiteral("message")).toString();
            // A missing "message" argument reads as an empty string, so it gets the same fallback
            // text as an empty one.
            m_message = message.isEmpty() ? QStringLiteral("连接出现问题") : message;
        }
        notify();
    } else if (method == QLatin1String("onSpeedUpdate")) {
        // Read for completeness; nothing on screen shows the speed.
        [[maybe_unused]] const double upload = arguments.value(QStringLiteral("upload"), 0).toDouble();
        [[maybe_unused]] const double download = arguments.value(QStringLiteral("download"), 0).toDouble();
        notify();
    } else if (method == QLatin1String("onError")) {
        m_state = VPNConnectionState::Error;
        const QString message = arguments.value(QStringLiteral("message")).toString();
        m_message = message.isEmpty() ? QStringLiteral("未知错误") : message;
        notify();
    }
}

} // namespace velmora
