/*
 * Runs the tunnel's sequences as coroutines: a subscription fetch fills the link table, connect
 * turns one link into config.json and a start request for the core, and disconnect, switchNode and
 * setMode build on that. Calls into the core library run on the worker, then the coroutine resumes
 * and records the outcome in the members that describe the running core. The proxy is switched on
 * only after the core accepted its start, and off before the core is stopped, so the system is not
 * pointed at a core that is not there. The members have no locks, so operations must not overlap.
 */
#include "tunnel/corehost.h"

#include "base/log.h"
#include "platform/privatefiles.h"
#include "tunnel/subscription.h"
#include "tunnel/subscriptionfetcher.h"
#include "tunnel/systemproxy.h"
#include "tunnel/vlessnode.h"
#include "tunnel/xrayconfig.h"
#include "tunnel/xraystartrequest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <stdexcept>

namespace velmora {

namespace {

const QString kGeoFiles[] = {QStringLiteral("geoip.dat"), QStringLiteral("geosite.dat")};

// Call this only beneath the try block of an operation such as connect or initialize: the catch
// there turns the exception into a log line and false.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Reads the bytes as UTF-8 because fail() stored them that way; another decoding would garble
// Chinese names in paths.
QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The core's results are Base64 of UTF-8 text; anything else is shown as it came.
QString decodedResult(const QByteArray &result)
{
    const QString raw = QString::fromUtf8(result);
    return Subscription::decodeBase64Text(raw).value_or(raw);
}

// A start the core refused outright: its result is a JSON object with "success": false. Any other
// answer counts as a started core.
bool isRefusedStart(const QString &decoded)
{
    // Empty or non-JSON text gives a null document, which is not an object and so does not count
    // as a refusal.
    const QJsonDocument document = QJsonDocument::fromJson(decoded.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonValue success = document.object().value(QLatin1String("success"));
    // Only a real JSON false refuses: {"success": false} gives true here, while a missing key or
    // the string "false" gives false.
    return success.isBool() && !success.toBool();
}

// The configuration names the node's user id: the owner's alone.
void writeConfig(const QString &path, const QByteArray &config)
{
    QFile file(path);
    // Truncate matters when the new configuration is shorter than the last one: leftover bytes at
    // the end would break the JSON.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // Done while the file is still empty, so the user id is never in it under wider permissions.
    PrivateFiles::restrict(file);
    // QFile buffers writes, so a full disk may show up only at the flush; without it the error
    // would come at closing, where nothing looks at it.
    if (file.write(config) != config.size() || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

CoreHost::CoreHost(const DeploymentSettings &settings, QString executableDirectory, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_executableDirectory(executableDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                                          : std::move(executableDirectory))
{}

// Defined here because the header only forward-declares SystemProxy, and the unique_ptr needs the
// complete type to delete it.
CoreHost::~CoreHost() = default;

// The pointer is not owned and must stay valid while operations run; null brings back the host's
// own proxy.
void CoreHost::setSystemProxy(SystemProxy *proxy)
{
    m_proxy = proxy;
}

SystemProxy &CoreHost::systemProxy()
{
    if (m_proxy)
        return *m_proxy;
    if (!m_ownProxy)
        m_ownProxy = std::make_unique<SystemProxy>();
    return *m_ownProxy;
}

QString CoreHost::libraryPath() const
{
    return m_executableDirectory + QLatin1Char('/') + XrayCoreLibrary::fileName();
}

QString CoreHost::workingDirectory() const
{
    const QString path = m_executableDirectory + QStringLiteral("/xray_home");
    // A failure shows up when a file inside is copied or written. The owner's alone: config.json
    // lives here.
    PrivateFiles::makeFolder(path);
    return path;
}

QString CoreHost::configPath() const
{
    // Asking for the path also creates the folder, so the file can be opened for writing straight
    // away.
    return workingDirectory() + QStringLiteral("/config.json");
}

QString CoreHost::geoAssetDirectory() const
{
    return m_executableDirectory + QStringLiteral("/data/") + kAssetFolder + QStringLiteral("/assets/geo");
}

// Creates the library object on first use and keeps it. Callers evaluate this in a lambda's
// capture, on their own thread, so the worker gets a finished pointer and never runs the creation
// itself.
XrayCoreLibrary &CoreHost::core()
{
    if (!m_core)
        m_core = std::make_unique<XrayCoreLibrary>(libraryPath());
    return *m_core;
}

// A missing source is only a warning and the loop goes on, but a failed copy throws, which ends
// initialize before the subscription is fetched.
void CoreHost::placeGeoFiles()
{
    const QString workingDir = workingDirectory();
    for (const QString &name : kGeoFiles) {
        const QString target = workingDir + QLatin1Char('/') + name;
        // Existing copies are kept as they are, never refreshed.
        if (QFileInfo::exists(target))
            continue;
        const QString source = geoAssetDirectory() + QLatin1Char('/') + name;
        if (!QFileInfo::exists(source)) {
            logLine(QStringLiteral("警告: 找不到 ") + name + QStringLiteral(" (路径: ") + source +
                    QLatin1Char(')'));
            continue;
        }
        QFile file(source);
        if (!file.copy(target))
            fail(QStringLiteral("cannot copy %1 to %2: %3").arg(source, target, file.errorString()));
        logLine(QStringLiteral("已拷贝 ") + name);
    }
}

QCoro::Task<bool> CoreHost::initialize(std::optional<QString> savedNodeName,
                                       std::optional<QString> subscriptionUrl)
{
    logLine(QStringLiteral("=== WindowsXrayService initialize ==="));
    // Turns null if the host is destroyed during the await; after that no member may be touched.
    QPointer<CoreHost> self(this);
    // Copied before the await to detect a sign-out: with 0 copied here, discardSubscription()
    // raises the member to 1, the two differ, and the fetched links are dropped.
    const quint64 generation = m_subscriptionGeneration;
    try {
        placeGeoFiles();
        if (subscriptionUrl && !subscriptionUrl->isEmpty()) {
            if (!m_network) {
                m_network = new QNetworkAccessManager(this);
                // The subscription goes direct: the system proxy may point at this very core.
                m_network->setProxy(QNetworkProxy::NoProxy);
            }
            const SubscriptionFetcher fetcher(m_network);
            std::optional<LinkTable> links = co_await fetcher.fetch(*subscriptionUrl);
            if (!self)
                co_return false;
            if (generation != m_subscriptionGeneration) {
                logLine(QStringLiteral("订阅结果已丢弃（已退出登录）"));
                // A dropped result is no failure of the start-up, hence true.
                co_return true;
            }
            // A failed fetch (already logged) keeps the previous table and current node.
            if (links)
                adoptLinks(std::move(*links), savedNodeName);
        }
    } catch (const std::exception &error) {
        logLine(QStringLiteral("WindowsXrayService initialize 失败: ") + errorText(error));
        co_return false;
    }
    co_return true;
}

void CoreHost::adoptLinks(LinkTable links, const std::optional<QString> &savedNodeName)
{
    // Stored first, because the choice of the current node looks names up in the new table. A
    // running core is not restarted, so the current node may from now on differ from the one it
    // runs on.
    m_links = std::move(links);
    m_currentNodeName = Subscription::currentNodeAfterFetch(m_links, savedNodeName, m_currentNodeName);
}

// Clears the subscription's data only; a running core and what is recorded about it stay as they
// are.
void CoreHost::discardSubscription()
{
    ++m_subscriptionGeneration;
    m_links = LinkTable();
    m_currentNodeName.reset();
}

QCoro::Task<bool> CoreHost::connect(std::optional<QString> nodeName)
{
    logLine(QStringLiteral("=== WindowsXrayService connect ==="));
    try {
        std::optional<QString> name = nodeName ? nodeName : m_currentNodeName;
        // The emptiness check guards first(), which must not be called on an empty list.
        if (!name && !m_links.isEmpty())
            name = m_links.names().first();
        // The first node stands in only when no name is known. A name the table lacks is not
        // replaced: asking for "A" with a table of just "B" ends in the branch below.
        const std::optional<QString> link = name ? m_links.link(*name) : std::nullopt;
        if (!link) {
            logLine(QStringLiteral("没有可用节点"));
            co_return false;
        }
        const std::optional<VlessNode> node = VlessNode::parse(*link);
        if (!node) {
            logLine(QStringLiteral("VLESS 节点解析失败: ") + *name);
            co_return false;
        }

        const XrayConfig::Mode mode = m_global ? XrayConfig::Mode::Global : XrayConfig::Mode::Smart;
        // The configuration has to be on disk before the core is called, since the start request
        // is built from the working directory and not from the configuration itself.
        const QString path = configPath();
        writeConfig(path, XrayConfig::build(*node, mode, m_apiDomains, m_settings));
        logLine(QStringLiteral("配置已写入: ") + path);

        QPointer<CoreHost> self(this);
        // Named first: GCC 12 destroys temporaries of a co_await expression twice.
        auto starting =
            m_worker.lifecycle([library = &core(), request = XrayStartRequest::encoded(workingDirectory())] {
                return library->run(request);
            });
        const CoreCall start = co_await std::move(starting);
        if (!self)
            co_return false;
        // A start can fail in two ways: the call threw, which is handled here, or it returned a
        // refusal, which is checked after decoding.
        if (start.failed())
            fail(start.error);
        const QString result = decodedResult(start.result);
        logLine(QStringLiteral("CGoRunXray 结果: ") + result);
        if (isRefusedStart(result))
            co_return false;

        // Recorded before the proxy is switched on, because other code can run during that await
        // and should already see the core as running.
        m_running = true;
        // Kept apart from the current node, which adoptLinks and switchNode can change while this
        // core still runs.
        m_runningServer = Server{node->address, node->port};
        m_runningGlobal = m_global;
        m_currentNodeName = name;
        // Proxy failures are logged by SystemProxy and do not undo a started core.
        co_await systemProxy().enable();
        if (!self)
            co_return false;
        // Comes after the attempt to switch the proxy on, so listeners run when both steps are
        // over.
        emit coreStarted();
    } catch (const std::exception &error) {
        logLine(QStringLiteral("WindowsXrayService connect 失败: ") + errorText(error));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> CoreHost::disconnect()
{
    try {
        // Runs whether or not the core runs, so a stale proxy setting is always cleared.
        QPointer<CoreHost> self(this);
        co_await systemProxy().disable();
        if (!self)
            co_return false;
        auto stopping = m_worker.lifecycle([library = &core()] { return library->stop(); });
        const CoreCall stop = co_await std::move(stopping);
        if (!self)
            co_return false;
        if (stop.failed())
            fail(stop.error);
        const QString result = decodedResult(stop.result);
        // The answer's text is only logged; a stop counts as failed when the call threw.
        logLine(QStringLiteral("CGoStopXray 结果: ") + result);
        // The stopped core's server stays stored, but runningServer() gives it out only while this
        // flag is true.
        m_running = false;
        emit coreStopped();
    } catch (const std::exception &error) {
        logLine(QStringLiteral("WindowsXrayService disconnect 失败: ") + errorText(error));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> CoreHost::switchNode(QString nodeName)
{
    if (!m_links.contains(nodeName)) {
        logLine(QStringLiteral("节点不存在: ") + nodeName);
        co_return false;
    }
    // Must be worked out before the next line overwrites the current node, or the names would
    // always match. Running on "A", a switch to "A" in the same mode needs no restart, and a
    // switch to "B" does.
    const bool alreadyRunningIt = m_running && m_currentNodeName == nodeName && m_runningGlobal == m_global;
    m_currentNodeName = nodeName;
    if (!m_running || alreadyRunningIt)
        co_return true;
    co_await disconnect();
    co_return co_await connect(nodeName);
}

QCoro::Task<bool> CoreHost::setMode(XrayConfig::Mode mode, std::optional<QString> savedNodeName)
{
    const bool previous = m_global;
    // Set before the reconnect, because connect reads it to choose the mode of the configuration.
    // When stopped, storing it is all there is to do.
    m_global = mode == XrayConfig::Mode::Global;
    if (!m_running)
        co_return true;
    co_await disconnect();
    const bool connected = co_await connect(savedNodeName ? savedNodeName : m_currentNodeName);
    // From smart to global, m_global goes from false to true and, if the connect fails, back to
    // false.
    if (!connected)
        m_global = previous;
    co_return connected;
}

namespace {

// The "data" of a successful answer of the core as a JSON object; absent for a failure.
struct CoreAnswer
{
    std::optional<QJsonObject> data; // the "data" of a successful answer
    QString error;                   // why there is none: the call's error or the core's own text
};

CoreAnswer answerOf(const CoreCall &call)
{
    if (call.failed())
        return {std::nullopt, call.error};
    const QJsonObject answer = QJsonDocument::fromJson(decodedResult(call.result).toUtf8()).object();
    // Stricter than isRefusedStart: a missing or non-boolean "success" counts as a failure here.
    if (!answer.value(QLatin1String("success")).toBool())
        return {std::nullopt, answer.value(QLatin1String("error")).toString()};
    // "data" is JSON text inside a JSON string, so it is parsed a second time: "{\"uplink\":5}"
    // becomes an object with uplink 5. Empty or malformed text gives an empty object, not an
    // absent one, and callers then read default values.
    return {QJsonDocument::fromJson(answer.value(QLatin1String("data")).toString().toUtf8()).object(), {}};
}

} // namespace

QCoro::Task<std::optional<TrafficCounters>> CoreHost::readTraffic()
{
    // Shares the single lifecycle thread with starts and stops, so a reading asked for during a
    // start waits until that is over.
    auto reading = m_worker.lifecycle([library = &core()] { return library->queryTraffic(); });
    const CoreCall call = co_await std::move(reading);
    const std::optional<QJsonObject> data = answerOf(call).data;
    if (!data)
        co_return std::nullopt;
    // A counter missing from the answer reads as 0; toInteger keeps the full 64 bits, so totals
    // beyond 2 GiB fit.
    co_return TrafficCounters{data->value(QLatin1String("uplink")).toInteger(),
                              data->value(QLatin1String("downlink")).toInteger()};
}

// A failed call gives an empty list, which the caller cannot tell from a core with nothing new to
// say.
QCoro::Task<QStringList> CoreHost::readCoreLog()
{
    auto reading = m_worker.lifecycle([library = &core()] { return library->readLog(); });
    const CoreCall call = co_await std::move(reading);
    QStringList lines;
    if (const std::optional<QJsonObject> data = answerOf(call).data) {
        for (const QJsonValue &line : data->value(QLatin1String("lines")).toArray())
            lines.append(line.toString());
    }
    co_return lines;
}

QCoro::Task<CoreHost::ProbeOutcome> CoreHost::probe(QString url, int timeoutMs)
{
    // Travels as compact JSON in Base64, encoded before the worker takes over, so the lambda owns
    // all it needs.
    const QJsonObject request{{QStringLiteral("url"), url}, {QStringLiteral("timeoutMs"), timeoutMs}};
    auto probing = m_worker.probe(
        [library = &core(), encoded = QJsonDocument(request).toJson(QJsonDocument::Compact).toBase64()] {
            return library->probe(encoded);
        });
    const CoreCall call = co_await std::move(probing);
    const CoreAnswer answer = answerOf(call);
    ProbeOutcome outcome;
    outcome.error = answer.error;
    if (answer.data) {
        // Set only for a successful answer, so an absent status means failure; a successful answer
        // without the field gives 0.
        outcome.status = answer.data->value(QLatin1String("status")).toInt();
        outcome.elapsedMs = answer.data->value(QLatin1String("elapsedMs")).toInteger();
    }
    co_return outcome;
}

QList<QVariantMap> CoreHost::nodeList() const
{
    return Subscription::nodeList(m_links);
}

void CoreHost::setApiDomains(QStringList domains)
{
    // Read by connect when it builds the configuration, so a running core keeps the list it was
    // started with.
    m_apiDomains = std::move(domains);
}

} // namespace velmora
