#pragma once
// Hosts the Xray core inside this process: its working directory with the geo data and configuration,
// the link table of the subscription, the routing mode and API domains, and the start, stop, node and
// mode sequences, which also switch the system proxy.

#include "core/deploymentsettings.h"
#include "tunnel/coreworker.h"
#include "tunnel/linktable.h"
#include "tunnel/trafficmeter.h"
#include "tunnel/xrayconfig.h"
#include "tunnel/xraycorelibrary.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace velmora {

class SystemProxy;

// Every operation is started from the UI thread and must not overlap another one: the caller
// serialises them. The core's blocking entry points run on a worker thread meanwhile, so the window
// keeps drawing. No operation throws; failures are logged and reported through the result.
class CoreHost final : public QObject
{
    Q_OBJECT
public:
    // The asset folder of the deployment's data directory: the geo files are read from
    // <executable directory>/data/<kAssetFolder>/assets/geo.
    static inline const QString kAssetFolder = QStringLiteral("velmora_assets");

    // `settings` supplies the resolver hosts and placeholder e-mail of the configuration and must
    // outlive the service. `executableDirectory` empty: the running executable's directory (tests
    // hand in a temporary one). Nothing touches the file system before the first operation.
    explicit CoreHost(const DeploymentSettings &settings, QString executableDirectory = {},
                      QObject *parent = nullptr);
    ~CoreHost() override;

    // The system proxy the connect and disconnect sequences switch (the application root's, which
    // remembers the user's own proxy and runs the guard). Without one the service keeps a plain one.
    void setSystemProxy(SystemProxy *proxy);
    SystemProxy &systemProxy();

    // Logs "=== WindowsXrayService initialize ===", places the geo files (logging "已拷贝 <file>" per
    // copy, or "警告: 找不到 <file> (路径: <source>)"), then, when `subscriptionUrl` is present and not
    // empty, fetches the subscription: on success the link table is replaced and the current node
    // becomes `savedNodeName` when the table holds it, else the first node (an empty table keeps the
    // previous one). Fetch failures are logged by the fetcher and still give true; the URL is never
    // logged. False only when placing the geo files failed: "WindowsXrayService initialize 失败: <error>".
    // A fetch still in flight when discardSubscription() runs is dropped when it completes.
    QCoro::Task<bool> initialize(std::optional<QString> savedNodeName,
                                 std::optional<QString> subscriptionUrl);

    // Takes a freshly fetched link table. The current node becomes `savedNodeName` when the table holds
    // it, else the table's first node; an empty table leaves the current node as it was.
    void adoptLinks(LinkTable links, const std::optional<QString> &savedNodeName);
    // Sign-out: empties the link table and the current node, and makes every fetch still in flight
    // drop its result, so nothing of the old account's subscription reaches the next one.
    void discardSubscription();

    // Starts the core on `nodeName`, else the current node, else the table's first node. Logs
    // "=== WindowsXrayService connect ===", writes config.json ("配置已写入: <path>"), calls the core
    // ("CGoRunXray 结果: <decoded result>"), sets running and the current node, switches the system proxy
    // on and returns true. False, with nothing started and the proxy untouched, when no node is found
    // ("没有可用节点"), the link does not parse ("VLESS 节点解析失败: <name>"), the core answers a JSON
    // object whose "success" is false (only the result line), or anything else fails
    // ("WindowsXrayService connect 失败: <error>"). On false, running and the current node keep their
    // values.
    QCoro::Task<bool> connect(std::optional<QString> nodeName);

    // Switches the system proxy off, calls the core's stop ("CGoStopXray 结果: <decoded result>"),
    // clears running and returns true, whether or not the core was running. False when the core
    // cannot be reached: "WindowsXrayService disconnect 失败: <error>", running unchanged.
    QCoro::Task<bool> disconnect();

    // Makes `nodeName` current. Stopped: true at once, the next connect uses it. Running on that very
    // node in the current mode: true without a restart. Running otherwise: disconnect, then connect on
    // it, and the result of that connect. False with "节点不存在: <name>" when the table does not hold
    // the name.
    QCoro::Task<bool> switchNode(QString nodeName);

    // Sets the routing mode of the next configuration. Stopped: true. Running: disconnect, then connect
    // on `savedNodeName` (the current node when absent), and the result of that connect; when that
    // fails the previous mode is current again, so the core host and its caller agree on the mode
    // after a failure.
    QCoro::Task<bool> setMode(XrayConfig::Mode mode, std::optional<QString> savedNodeName);

    // The running core's tunnel counters; absent when nothing runs or the core could not say.
    QCoro::Task<std::optional<TrafficCounters>> readTraffic();
    // The core's own log lines written since the last read (its error lines among them).
    QCoro::Task<QStringList> readCoreLog();
    struct ProbeOutcome
    {
        std::optional<int> status; // the HTTP status of the answer; absent: no answer
        qint64 elapsedMs = 0;      // from the request to the answer's head
        QString error;             // why there was no answer
    };
    // An HTTP GET of `url` through the tunnel's outbound of the running core, whatever the routing
    // would choose, waiting at most `timeoutMs`.
    QCoro::Task<ProbeOutcome> probe(QString url, int timeoutMs);
    struct Server
    {
        QString address;
        int port = 0;
    };
    // The node's address the running core connects to; absent when stopped.
    std::optional<Server> runningServer() const { return m_running ? m_runningServer : std::nullopt; }

    enum class State
    {
        Stopped, // no core runs (never started, stopped, or a start failed)
        Running, // the core runs and the system proxy was switched on for it
    };
    State state() const { return m_running ? State::Running : State::Stopped; }
    // One map per table entry in table order: "name" and "countryCode".
    QList<QVariantMap> nodeList() const;
    // Replaces the API domains (base URLs) kept outside the tunnel; used from the next configuration.
    void setApiDomains(QStringList domains);

    bool isRunning() const { return m_running; }
    bool isGlobal() const { return m_global; }
    std::optional<QString> currentNodeName() const { return m_currentNodeName; }
    const LinkTable &links() const { return m_links; }
    QStringList apiDomains() const { return m_apiDomains; }

    QString executableDirectory() const { return m_executableDirectory; }
    QString libraryPath() const;
    // <executable directory>/xray_home, created (with missing parents) on every call, for its owner
    // alone; config.json in it is the owner's alone too.
    QString workingDirectory() const;
    QString configPath() const;
    QString geoAssetDirectory() const;
    const DeploymentSettings &settings() const { return m_settings; }

signals:
    // The core has started on a node (a connect, or the second half of a node or mode switch).
    void coreStarted();
    // The core was stopped.
    void coreStopped();

private:
    void placeGeoFiles();
    XrayCoreLibrary &core();

    const DeploymentSettings &m_settings;
    QString m_executableDirectory;
    QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<XrayCoreLibrary> m_core;
    // After the library: destroyed first, it waits for the calls still running in it.
    CoreWorker m_worker;
    std::unique_ptr<SystemProxy> m_ownProxy;
    SystemProxy *m_proxy = nullptr;

    bool m_running = false;
    bool m_global = false;
    bool m_runningGlobal = false; // the mode the running core was started in
    quint64 m_subscriptionGeneration = 0;
    std::optional<QString> m_currentNodeName;
    std::optional<Server> m_runningServer;
    LinkTable m_links;
    QStringList m_apiDomains;
};

} // namespace velmora
