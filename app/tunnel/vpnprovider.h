#pragma once
// The observable state of the tunnel as every screen sees it: connection state, routing mode, node list
// and selection, and a message for the user. It turns user actions into calls on the core host, keeps
// the heartbeat while the user is signed in, and is reset on logout.

#include "core/platformchannel.h"
#include "tunnel/latencyprobe.h"
#include "tunnel/operationqueue.h"
#include "tunnel/servernode.h"
#include "tunnel/xrayconfig.h"

#include <QElapsedTimer>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QTimer;

namespace velmora {

class ApiClient;
class LatencyTester;
class Preferences;
class StartupOptions;
class CoreHost;
class TunnelMonitor;

// What the tunnel holder works with. All must outlive it.
struct VPNProviderContext
{
    CoreHost &core;
    Preferences &preferences;
    ApiClient &apiClient;
    std::optional<QString> buildNumber;       // "versionCode" of the heartbeat
    StartupOptions *startupOptions = nullptr; // the auto-connect after start-up; null: none
};

// The clock and the waits of connect and disconnect, replaceable so tests need not sleep.
struct TunnelTiming
{
    std::function<qint64()> elapsedMs; // a steady clock in milliseconds
    std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;

    static TunnelTiming real();
};

class VPNProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(VPNConnectionState state READ state NOTIFY changed)
    Q_PROPERTY(VPNMode mode READ mode NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool isLoadingNodes READ isLoadingNodes NOTIFY changed)
    Q_PROPERTY(bool needsReselect READ needsReselect NOTIFY changed)
    Q_PROPERTY(bool hasSelectedNode READ hasSelectedNode NOTIFY changed)
    Q_PROPERTY(QString selectedNodeName READ selectedNodeName NOTIFY changed)
    Q_PROPERTY(int nodeCount READ nodeCount NOTIFY changed)
    Q_PROPERTY(bool isMeasuring READ isMeasuring NOTIFY changed)
public:
    // The screens' state tables rely on this order.
    enum class VPNConnectionState
    {
        Disconnected,  // no tunnel; the system proxy is off
        Connecting,    // the core is being started on the selected node
        Connected,     // the core runs and the system proxy points at it
        Disconnecting, // the core is being stopped
        Reconnecting,  // the tunnel is being re-established
        Error,         // the last operation failed; message says why
    };
    Q_ENUM(VPNConnectionState)
    enum class VPNMode
    {
        Smart,  // mainland-China and private destinations go direct
        Global, // everything goes through the server
    };
    Q_ENUM(VPNMode)
    // How a mode switch ended.
    enum class ModeSwitch
    {
        Switched,       // the core host runs (or will start) in the new mode
        AlreadyCurrent, // nothing to do: the mode was current, or became so while this one waited
        Failed,         // the core host could not restart in it; the mode stays, the state follows the core
    };

    // The latency test on opening the node list runs at most this often.
    static constexpr std::chrono::milliseconds kMeasureInterval{60000};

    // No default constructor: QML must look the holder up through create(), never build its own.
    VPNProvider(VPNProviderContext context, QObject *parent);
    ~VPNProvider() override;
    static VPNProvider *create(QQmlEngine *qmlEngine, QJSEngine *);

    // "VPNConnectionState.connected", "VPNMode.smart".
    static QString textOf(VPNConnectionState state);
    static QString textOf(VPNMode mode);
    // "smart" or "global", as the preference keeps the last mode.
    static QString wireText(VPNMode mode);
    // The configuration's mode for a tunnel mode.
    static XrayConfig::Mode coreMode(VPNMode mode);

    VPNConnectionState state() const { return m_state; }
    VPNMode mode() const { return m_mode; }
    QString message() const { return m_message; }
    bool isLoadingNodes() const { return m_loadingNodes; }
    bool needsReselect() const { return m_needsReselect; }
    const QList<ServerNode> &nodes() const { return m_nodes; }
    int nodeCount() const { return int(m_nodes.size()); }
    const std::optional<ServerNode> &selectedNode() const { return m_selectedNode; }
    bool hasSelectedNode() const { return m_selectedNode.has_value(); }
    QString selectedNodeName() const { return m_selectedNode ? m_selectedNode->name : QString(); }
    bool isInitialized() const { return m_initialized; }
    bool isInitializing() const { return m_initializing; }
    bool isHeartbeatRunning() const { return m_heartbeatRunning; }
    bool isMeasuring() const;
    // The node with the lowest measured latency (the first of equals); nothing when none is measured.
    std::optional<ServerNode> fastestNode() const;
    // The latency tester (tests shorten its limits).
    LatencyTester &latencyTester();
    // An operation on the core host is running or waiting for its turn.
    bool hasPendingCoreOperations() const { return m_coreOperations.isBusy(); }

    void setTiming(TunnelTiming timing) { m_timing = std::move(timing); }
    // Calls pushed by a native host; its handler is installed by initialize.
    PlatformChannel &platformChannel() { return m_channel; }

    // Once per signed-in period: the subscription, the node list, the state, then the heartbeat.
    QCoro::Task<> initialize();
    // The connect button: connects from disconnected, disconnects from connected or connecting.
    Q_INVOKABLE void toggle();
    QCoro::Task<> connect();
    QCoro::Task<> disconnect();
    // From error back to disconnected with an empty message.
    Q_INVOKABLE void clearError();
    // Makes the node the selection; neither saved nor handed to the core host.
    void selectServer(const ServerNode &node);
    // Tells the core host and saves the choice as "selectedNodeName" on success.
    QCoro::Task<bool> switchNode(QString nodeName);
    // Shown while the core host restarts on a newly chosen node.
    void markConnecting();
    QCoro::Task<ModeSwitch> switchMode(VPNMode mode);
    // Forgets the selection and its saved name.
    QCoro::Task<> clearSelectedNode();
    // The home screen has asked the user to choose again.
    void clearNeedsReselect();
    // Aligns the state with the core host's status.
    QCoro::Task<> syncVPNState();
    // Rebuilds the node list from the core host's link table and settles the selection.
    QCoro::Task<bool> loadNodes();
    // Back to the state of a fresh instance after a logout. An initialisation still waiting for the
    // subscription drops its results when they come, and the core host forgets the old subscription.
    QCoro::Task<> reset();
    // Stops an expired tunnel and forgets its node, else initialises.
    QCoro::Task<> applyExpiry(bool expired);

    // The session's inputs, connected by the application root.
    // The saved subscription address (absent: none), fetched at the next start-up or node load.
    void setSubscription(const std::optional<QString> &url);
    // The subscription moved to another API domain: the core host fetches it again now.
    void moveSubscription(const QString &url);
    std::optional<QString> subscription() const { return m_subscriptionUrl; }
    // The API domains kept outside the tunnel, from the next configuration on.
    void setApiDomains(const QStringList &domains);
    // After each refresh of the user information, whoever asked for it: only an answer from the
    // backend may stop an expired tunnel; a failed refresh with the last known time expired leaves
    // everything as it is; otherwise the session initialises, and then, with the membership running,
    // the auto-connect after start-up runs when it is owed. A second call while one runs is dropped.
    // `stopWhenExpired` is false for the sign-up home form, whose user keeps the tunnel until it is
    // tapped off.
    QCoro::Task<> followMembership(bool answered, bool expired, bool stopWhenExpired = true);

    // Measures the latency of every node (a TCP connect to its server), the rows following as results
    // arrive; resumes when the run has ended. A run already going is joined, not restarted.
    QCoro::Task<> measureLatencies();
    // The node list has opened: measures unless the last run so started began less than a minute
    // ago (a monotonic clock). True when it started one.
    bool measureIfDue();
    // The auto-connect after start-up: the remembered mode, then a connect on the selected node.
    QCoro::Task<> connectInRememberedMode();
    // The home screen has landed signed in with the membership running: while the auto-connect is
    // owed (StartupOptions) and the tunnel is down, connects in the remembered mode. Without a node
    // yet (the subscription could not be fetched) the subscription is fetched again, each wait twice
    // the last from kFirstNodesRetry up to kLongestNodesRetry, until it gives nodes, the connect is no
    // longer owed or the user signs out; then it connects. Called again while it waits: joins nothing,
    // returns at once.
    QCoro::Task<> autoConnectAfterStartup();
    static constexpr std::chrono::milliseconds kFirstNodesRetry{2000};
    static constexpr std::chrono::milliseconds kLongestNodesRetry{60000};

    void startHeartbeat();
    void stopHeartbeat();

    // The running tunnel's traffic figures and health.
    TunnelMonitor &monitor() const { return *m_monitor; }

signals:
    void changed();
    // Latency results have changed the figures of the nodes at `positions` in nodes(), in place.
    // `changed` follows only when the selected node's figure is among them.
    void latenciesChanged(const QList<int> &positions);
    // A latency run has ended (measured everything, or dropped by a reset).
    void latencyRunEnded();
    // A start-up has finished, or was dropped by a reset.
    void initializationEnded();

private:
    QCoro::Task<bool> initAsyncTasks(quint64 generation);
    bool autoConnectDue() const;
    // Fetches the subscription again, with back-off, until there is a node; false when it stopped
    // for another reason (signed out, no longer owed, no subscription address).
    QCoro::Task<bool> retrySubscriptionForNodes();
    // The state as the core host's status says it (without waiting for a turn).
    void followCoreStatus();
    QCoro::Task<> sendHeartbeat();
    QCoro::Task<> connectInTurn();
    QCoro::Task<> disconnectInTurn();
    void handlePlatformCall(const QString &method, const QVariantMap &arguments);
    void startLatencyRun();
    void applyLatencies(const QList<LatencyResult> &results);
    void cancelLatencyRun();
    void notify() { emit changed(); }

    VPNProviderContext m_context;
    TunnelTiming m_timing = TunnelTiming::real();
    OperationQueue m_coreOperations;
    PlatformChannel m_channel{QStringLiteral("vpn_service")};

    VPNConnectionState m_state = VPNConnectionState::Disconnected;
    std::optional<ServerNode> m_selectedNode;
    VPNMode m_mode = VPNMode::Smart;
    QString m_message;
    std::optional<QString> m_subscriptionUrl;
    bool m_followingMembership = false;
    bool m_loadingNodes = false;
    bool m_needsReselect = false;
    QPointer<QTimer> m_heartbeatTimer;
    bool m_heartbeatRunning = false;
    QList<ServerNode> m_nodes;
    bool m_initialized = false;
    bool m_initializing = false;
    quint64 m_generation = 0; // moved on by reset: work started before it drops its results
    LatencyTester *m_latencyTester = nullptr;
    TunnelMonitor *m_monitor = nullptr;
    QElapsedTimer m_lastDueMeasure;      // start of the last run the node list's opening started
    bool m_retryingSubscription = false; // the auto-connect waits for a node
};

} // namespace velmora
