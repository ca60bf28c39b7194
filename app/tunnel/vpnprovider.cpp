/*
 * Turns connect, disconnect, node and mode requests into calls on the core host, one at a time:
 * each takes a turn from the operation queue and holds it until its coroutine ends.
 * connectInTurn() and disconnectInTurn() expect the turn to be held already, which lets reset()
 * stop the tunnel within its own turn. Start-up prepares the core host, the nodes and the state
 * before the heartbeat begins. reset() moves the generation on, and start-up work begun earlier
 * drops its results when it notices.
 */
#include "tunnel/vpnprovider.h"

#include "api/apiclient.h"
#include "api/failuretexts.h"
#include "base/log.h"
#include "core/preferences.h"
#include "core/qmlsingletons.h"
#include "core/startupoptions.h"
#include "tunnel/corehost.h"
#include "tunnel/tunnelmonitor.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTimer>
#include <qcorotimer.h>

#include <utility>

namespace velmora {

using namespace std::chrono_literals;

namespace {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}
} // namespace

TunnelTiming TunnelTiming::real()
{
    return {[] {
                // The clock starts at the first call, so a reading means nothing alone; only the
                // difference of two does.
                static QElapsedTimer clock = [] {
                    QElapsedTimer started;
                    started.start();
                    return started;
                }();
                return clock.elapsed();
            },
            [](std::chrono::milliseconds duration) { return QCoro::sleepFor(duration); }};
}

VPNProvider::VPNProvider(VPNProviderContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    ApiClient *api = &m_context.apiClient;
    // The offset is passed as a function, so each failed check asks for the current value instead
    // of one frozen here. The time limits left out keep the defaults of TunnelMonitorContext.
    m_monitor = new TunnelMonitor(
        {m_context.core, [api] { return api->clockOffsetMs(); }, m_context.core.settings().healthProbeUrl},
        this);
    // Every start of the core gets a fresh check and fresh figures; a stop ends the polling.
    QObject::connect(&m_context.core, &CoreHost::coreStarted, m_monitor, &TunnelMonitor::follow);
    // Spelled QObject::connect because the class's own connect() hides the inherited one.
    QObject::connect(&m_context.core, &CoreHost::coreStopped, m_monitor, &TunnelMonitor::stop);
}

VPNProvider::~VPNProvider()
{
    // Teardown: the heartbeat ends here; a running core is stopped by the host window, which switches
    // the proxy off synchronously before the engine goes.
    if (m_heartbeatRunning)
        stopHeartbeat();
}

VPNProvider *VPNProvider::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return QmlSingletons::lookUp<VPNProvider>(qmlEngine);
}

QString VPNProvider::textOf(VPNConnectionState state)
{
    // Indexed by the enum's value, so the names must keep the order of VPNConnectionState.
    static const QString names[] = {QStringLiteral("disconnected"), QStringLiteral("connecting"),
                                    QStringLiteral("connected"),    QStringLiteral("disconnecting"),
                                    QStringLiteral("reconnecting"), QStringLiteral("error")};
    return QStringLiteral("VPNConnectionState.") + names[int(state)];
}

QString VPNProvider::textOf(VPNMode mode)
{
    return QStringLiteral("VPNMode.") + wireText(mode);
}

XrayConfig::Mode VPNProvider::coreMode(VPNMode mode)
{
    return mode == VPNMode::Global ? XrayConfig::Mode::Global : XrayConfig::Mode::Smart;
}

QString VPNProvider::wireText(VPNMode mode)
{
    // switchMode() writes these words to the preferences, so a changed word would no longer match
    // a mode saved earlier.
    return mode == VPNMode::Global ? QStringLiteral("global") : QStringLiteral("smart");
}

QCoro::Task<> VPNProvider::initialize()
{
    if (m_initialized || m_initializing) {
        logLine(QStringLiteral("VPNProvider already initialized or initializing"));
        // A caller that awaits the start-up gets it finished, whoever began it.
        if (m_initializing)
            co_await qCoro(this, &VPNProvider::initializationEnded);
        co_return;
    }
    // Set before the first wait, so a second call that arrives meanwhile waits for this start-up
    // instead of beginning another.
    m_initializing = true;
    QPointer<VPNProvider> self(this);
    const quint64 generation = m_generation;
    logLine(QStringLiteral("=== VPNProvider initialize ==="));
    m_channel.setHandler([this](const QString &method, const QVariantMap &arguments) {
        handlePlatformCall(method, arguments);
    });
    auto tasks = initAsyncTasks(generation);
    // A dropped start-up leaves the flags alone: reset() has already cleared m_initializing, and
    // the next account's initialisation may have set it again by now.
    const bool current = co_await std::move(tasks);
    // A sign-out while it waited: the results belong to the old account and are dropped.
    if (!self || !current || generation != m_generation)
        co_return;
    m_initialized = true;
    m_initializing = false;
    startHeartbeat();
    // Emitted last, so a caller waiting in initialize() resumes with the flags settled and the
    // heartbeat started.
    emit initializationEnded();
}

QCoro::Task<bool> VPNProvider::initAsyncTasks(quint64 generation)
{
    const std::optional<QString> subscriptionUrl = m_subscriptionUrl;
    const std::optional<QString> savedNodeName = m_context.preferences.get(Pref::selectedNodeName);
    logLine(QStringLiteral("_initAsyncTasks savedNodeName: ") +
            savedNodeName.value_or(QStringLiteral("null")));
    QPointer<VPNProvider> self(this);
    auto initialization = m_context.core.initialize(savedNodeName, subscriptionUrl);
    // The result is only logged: nodes and state are read even after a failure, and the state then
    // shows what the core host really does.
    const bool result = co_await std::move(initialization);
    if (!self)
        co_return false;
    logLine(QStringLiteral("_initAsyncTasks result: ") +
            (result ? QStringLiteral("true") : QStringLiteral("false")));
    if (generation != m_generation) {
        logLine(QStringLiteral("_initAsyncTasks: 已退出登录，丢弃结果"));
        co_return false;
    }
    auto load = loadNodes();
    co_await std::move(load);
    if (!self)
        co_return false;
    auto sync = syncVPNState();
    co_await std::move(sync);
    // Compared once more because a sign-out may have come while the nodes loaded or the sync
    // waited for its turn.
    co_return self &&generation == m_generation;
}

void VPNProvider::toggle()
{
    // In the Disconnecting, Reconnecting and Error states a tap does nothing; clearError() is the
    // way out of Error.
    if (m_state == VPNConnectionState::Disconnected)
        connect();
    else if (m_state == VPNConnectionState::Connected || m_state == VPNConnectionState::Connecting)
        disconnect();
}

QCoro::Task<> VPNProvider::connect()
{
    const OperationQueue::Turn turn = co_await m_coreOperations.turn();
    auto work = connectInTurn();
    co_await std::move(work);
}

QCoro::Task<> VPNProvider::connectInTurn()
{
    // Tested only once the turn is held, because the state may have changed in the queue: a second
    // connect() that waited behind a successful one finds Connected and does nothing.
    if (m_state != VPNConnectionState::Disconnected)
        co_return;
    m_state = VPNConnectionState::Connecting;
    m_message.clear();
    notify();
    logLine(QStringLiteral("connect 1"));
    const qint64 startedMs = m_timing.elapsedMs();
    try {
        logLine(QStringLiteral("connect 2"));
        // A connect on a real node settles the auto-connect after start-up, whatever its outcome.
        if (m_selectedNode && m_context.startupOptions)
            m_context.startupOptions->disarmAutoConnect();
        // An empty name is one the core host does not hold, so without a selection nothing starts.
        auto start = m_context.core.connect(selectedNodeName());
        const bool started = co_await std::move(start);
        logLine(QStringLiteral("_connectNative result: ") +
                (started ? QStringLiteral("true") : QStringLiteral("false")));
        // A start that returns false goes back to Disconnected with the message still empty; only
        // an exception leads to Error with a text.
        if (!started) {
            m_state = VPNConnectionState::Disconnected;
            notify();
            co_return;
        }
        // The button shows "connecting" for at least a second, however fast the core starts.
        const qint64 remainingMs = 1000 - (m_timing.elapsedMs() - startedMs);
        // A start that took 300 ms waits 700 ms more; one that took 1500 ms leaves -500 and goes
        // straight on.
        if (remainingMs > 0) {
            auto pause = m_timing.sleep(std::chrono::milliseconds(remainingMs));
            co_await std::move(pause);
        }
        m_state = VPNConnectionState::Connected;
        logLine(QStringLiteral("启动后选择一下节点"));
        // Awaiting this would deadlock: switchNode() needs the turn that connect() holds until
        // this coroutine ends. On success it also saves the node's name for the next start-up.
        if (m_selectedNode)
            switchNode(m_selectedNode->name); // queued behind this operation; not awaited
        notify();
    } catch (const std::exception &error) {
        m_state = VPNConnectionState::Error;
        m_message = failureText(UserOperation::Connect, Failure::raised(error)).value_or(QString());
        logLine(m_message);
        notify();
    }
}

QCoro::Task<> VPNProvider::disconnect()
{
    const OperationQueue::Turn turn = co_await m_coreOperations.turn();
    auto work = disconnectInTurn();
    co_await std::move(work);
}

QCoro::Task<> VPNProvider::disconnectInTurn()
{
    // Any other state goes on, Error included, so a stop that failed can be tried again.
    if (m_state == VPNConnectionState::Disconnected)
        co_return;
    m_state = VPNConnectionState::Disconnecting;
    notify();
    try {
        auto stop = m_context.core.disconnect();
        const bool stopped = co_await std::move(stop);
        if (!stopped) {
            // Never left hanging in "disconnecting": the user sees that the stop failed.
            m_state = VPNConnectionState::Error;
            m_message = failureText(UserOperation::Disconnect, Failure::refused({})).value_or(QString());
            logLine(m_message);
            notify();
            co_return;
        }
        // The turn stays held during this pause, so a connect() queued meanwhile starts only after
        // Disconnected has been shown.
        auto pause = m_timing.sleep(300ms);
        co_await std::move(pause);
        m_state = VPNConnectionState::Disconnected;
        notify();
    } catch (const std::exception &error) {
        m_state = VPNConnectionState::Error;
        m_message = failureText(UserOperation::Disconnect, Failure::raised(error)).value_or(QString());
        notify();
    }
}

void VPNProvider::clearError()
{
    if (m_state != VPNConnectionState::Error)
        return;
    m_state = VPNConnectionState::Disconnected;
    m_message.clear();
    notify();
}

void VPNProvider::markConnecting()
{
    m_state = VPNConnectionState::Connecting;
    m_message.clear();
    notify();
}

// The name is taken by value because the call may wait long for its turn, when the caller's string
// could be gone.
QCoro::Task<bool> VPNProvider::switchNode(QString nodeName)
{
    logLine(QStringLiteral("=== 切换节点（调用原生方法）==="));
    logLine(QStringLiteral("节点名称: ") + nodeName);
    const OperationQueue::Turn turn = co_await m_coreOperations.turn();
    try {
        auto change = m_context.core.switchNode(nodeName);
        const bool switched = co_await std::move(change);
        if (!switched) {
            logLine(QStringLiteral("节点切换失败"));
            // A failed restart leaves the core stopped: the screen must not say otherwise.
            followCoreStatus();
            co_return false;
        }
        logLine(QStringLiteral("节点切换成功"));
        // Saved only after the core host has accepted the node, so a failed switch leaves the
        // earlier choice for the next start-up.
        m_context.preferences.set(Pref::selectedNodeName, nodeName);
        logLine(QStringLiteral("已保存选中节点: ") + nodeName);
        co_return true;
    } catch (const std::exception &error) {
        logLine(QStringLiteral("节点切换异常: ") + errorText(error));
        co_return false;
    }
}

QCoro::Task<VPNProvider::ModeSwitch> VPNProvider::switchMode(VPNMode mode)
{
    // Answers without queuing when nothing is to be done; the same test is repeated once the turn
    // has come.
    if (mode == m_mode)
        co_return ModeSwitch::AlreadyCurrent;
    logLine(QStringLiteral("=== 切换VPN模式 ==="));
    logLine(QStringLiteral("从 ") + textOf(m_mode) + QStringLiteral(" 切换到 ") + textOf(mode));
    const OperationQueue::Turn turn = co_await m_coreOperations.turn();
    // A second tap on the same mode waited behind the first one, which has done it.
    if (mode == m_mode)
        co_return ModeSwitch::AlreadyCurrent;
    // Read after the turn is obtained, so a node saved by a switch that was ahead in the queue is
    // the one used.
    const std::optional<QString> savedNodeName = m_context.preferences.get(Pref::selectedNodeName);
    auto change = m_context.core.setMode(coreMode(mode), savedNodeName);
    if (co_await std::move(change)) {
        // Mode and preference change only after the core host has succeeded, so neither gets ahead
        // of it.
        m_mode = mode;
        m_context.preferences.set(Pref::lastVpnMode, wireText(mode));
        notify();
        logLine(QStringLiteral("模式切换成功"));
        co_return ModeSwitch::Switched;
    }
    logLine(QStringLiteral("模式切换失败"));
    // The core host kept the old mode and may have stopped: the state follows it.
    followCoreStatus();
    co_return ModeSwitch::Failed;
}

QCoro::Task<> VPNProvider::syncVPNState()
{
    // Waiting for the turn keeps the sync out of a half-done operation. During the pause in
    // connectInTurn(), for example, the core may already run while the screen is still meant to
    // show Connecting.
    const OperationQueue::Turn turn = co_await m_coreOperations.turn();
    followCoreStatus();
}

void VPNProvider::followCoreStatus()
{
    const bool running = m_context.core.state() == CoreHost::State::Running;
    logLine(QStringLiteral("syncVPNState - 当前VPN状态: ") +
            (running ? QStringLiteral("connected") : QStringLiteral("disconnected")));
    // Every state collapses to one of two here, so a Connecting set by markConnecting() or an
    // earlier Error gives way to what the core does. The message is left as it is.
    const VPNConnectionState next =
        running ? VPNConnectionState::Connected : VPNConnectionState::Disconnected;
    if (next != m_state) {
        m_state = next;
        notify();
    }
}

QCoro::Task<> VPNProvider::reset()
{
    logLine(QStringLiteral("=== VPNProvider reset ==="));
    stopHeartbeat();
    cancelLatencyRun();
    // An initialisation still waiting for the subscription belongs to the old account: it drops what
    // it gets, and the next account's initialisation is not refused.
    ++m_generation;
    // Emits only if a start-up was under way, releasing callers that wait for it in initialize().
    // The flag falls before the signal, so a slot may begin a new initialisation at once.
    if (std::exchange(m_initializing, false))
        emit initializationEnded();
    m_context.core.discardSubscription();
    // The auto-connect after start-up was the signed-out account's.
    if (m_context.startupOptions)
        m_context.startupOptions->disarmAutoConnect();
    {
        // The stop and the clearing below share one turn, so no queued operation can run between
        // them and see half of the old account's state.
        const OperationQueue::Turn turn = co_await m_coreOperations.turn();
        if (m_state == VPNConnectionState::Connected || m_state == VPNConnectionState::Connecting) {
            auto stop = disconnectInTurn();
            co_await std::move(stop);
        } else if (m_context.core.state() == CoreHost::State::Running) {
            // The core can still be running when the state says otherwise, as in Error after a
            // failed stop, and must not outlive the sign-out.
            auto stop = m_context.core.disconnect();
            co_await std::move(stop);
        }
        m_initialized = false;
        m_state = VPNConnectionState::Disconnected;
        m_selectedNode.reset();
        m_nodes.clear();
        m_message.clear();
        m_loadingNodes = false;
        notify();
    }
}

QCoro::Task<> VPNProvider::applyExpiry(bool expired)
{
    // May be called repeatedly: once start-up is done, initialize() returns without doing it
    // again.
    if (!expired) {
        auto start = initialize();
        co_await std::move(start);
        co_return;
    }
    if (m_state == VPNConnectionState::Connected || m_state == VPNConnectionState::Connecting) {
        logLine(QStringLiteral("订阅已过期，自动停止加速"));
        auto stop = disconnect();
        co_await std::move(stop);
    }
    // Runs only after the stop has ended, and also when no tunnel was up, so an expired membership
    // loses its selection either way.
    auto clear = clearSelectedNode();
    co_await std::move(clear);
}

} // namespace velmora
