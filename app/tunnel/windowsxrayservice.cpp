/*
 * Turns a subscription into a running proxy core: initialize() fetches the link table, and
 * connect() picks a link from it, writes a configuration file, starts the core library and then
 * enables the system proxy. The configuration is written only in connect(), so changing the node
 * or the mode of a running core means a disconnect followed by a connect, and new API domains wait
 * for the next connect. A generation counter, raised by discardSubscription(), keeps a fetch begun
 * earlier from refilling the table. Helpers report failure by throwing; the coroutines that call
 * them log the error and return false.
 */
#include "tunnel/windowsxrayservice.h"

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
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <stdexcept>

namespace velmora {

namespace {

const QString kGeoFiles[] = {QStringLiteral("geoip.dat"), QStringLiteral("geosite.dat")};

// toStdString() gives UTF-8, which errorText() reads back as UTF-8, so paths and non-Latin text
// survive the trip through the exception.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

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
    // Text that is not JSON parses to a null document, which is not an object and so counts as
    // started. {"success": false} is a refusal, but {"success": "false"} is not, because the value
    // must be a real boolean.
    const QJsonDocument document = QJsonDocument::fromJson(decoded.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonValue success = document.object().value(QLatin1String("success"));
    return success.isBool() && !success.toBool();
}

// The configuration names the node's user id: the owner's alone.
void writeConfig(const QString &path, const QByteArray &config)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // Restricted after opening but before the first byte is written, so the user id does not enter
    // the file under wider permissions.
    PrivateFiles::restrict(file);
    // QFile buffers its writes, so write() may accept every byte while the disk write still fails.
    // The flush brings that failure out here, before the core is told to read the file.
    if (file.write(config) != config.size() || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

WindowsXrayService::WindowsXrayService(const DeploymentSettings &settings, QString executableDirectory,
                                       QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_executableDirectory(executableDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                                          : std::move(executableDirectory))
{}

WindowsXrayService::~WindowsXrayService() = default;

// The pointer is kept without taking ownership, so the proxy must outlive its use here. Null
// brings back the service's own proxy.
void WindowsXrayService::setSystemProxy(SystemProxy *proxy)
{
    m_proxy = proxy;
}

// A proxy that was set takes precedence. Otherwise one is created on first use and kept, so that
// enable() and disable() reach the same object.
SystemProxy &WindowsXrayService::systemProxy()
{
    if (m_proxy)
        return *m_proxy;
    if (!m_ownProxy)
        m_ownProxy = std::make_unique<SystemProxy>();
    return *m_ownProxy;
}

QString WindowsXrayService::libraryPath() const
{
    return m_executableDirectory + QLatin1Char('/') + XrayCoreLibrary::fileName();
}

// Although const, each call also makes sure the folder exists, and so does configPath() through
// it.
QString WindowsXrayService::workingDirectory() const
{
    const QString path = m_executableDirectory + QStringLiteral("/xray_home");
    // A failure shows up when a file inside is copied or written. The owner's alone: config.json
    // lives here.
    PrivateFiles::makeFolder(path);
    return path;
}

QString WindowsXrayService::configPath() const
{
    return workingDirectory() + QStringLiteral("/config.json");
}

QString WindowsXrayService::geoAssetDirectory() const
{
    return m_executableDirectory + QStringLiteral("/data/") + kAssetFolder + QStringLiteral("/assets/geo");
}

// Created on first use and then kept, so the stop goes to the same library object as the start.
XrayCoreLibrary &WindowsXrayService::core()
{
    if (!m_core)
        m_core = std::make_unique<XrayCoreLibrary>(libraryPath());
    return *m_core;
}

// A missing source file is only a warning and the loop goes on, but a failed copy throws. In
// initialize() that means false before any subscription is fetched.
void WindowsXrayService::placeGeoFiles()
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

// True does not promise nodes: it is also returned for an absent or empty URL, a failed fetch and
// a discarded result. False means an exception, or that the service was destroyed during the
// fetch.
QCoro::Task<bool> WindowsXrayService::initialize(std::optional<QString> savedNodeName,
                                                 std::optional<QString> subscriptionUrl)
{
    logLine(QStringLiteral("=== WindowsXrayService initialize ==="));
    QPointer<WindowsXrayService> self(this);
    // Remembered before the fetch suspends. If it is 3 here and discardSubscription() makes it 4
    // meanwhile, the comparison after the fetch fails and the late links are dropped.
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
            // Must come before the generation test, which already reads a member.
            if (!self)
                co_return false;
            if (generation != m_subscriptionGeneration) {
                logLine(QStringLiteral("订阅结果已丢弃（已退出登录）"));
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

void WindowsXrayService::adoptLinks(LinkTable links, const std::optional<QString> &savedNodeName)
{
    m_links = std::move(links);
    // The table is replaced first because the choice of the current node is made against the new
    // links.
    m_currentNodeName = Subscription::currentNodeAfterFetch(m_links, savedNodeName, m_currentNodeName);
}

void WindowsXrayService::discardSubscription()
{
    // Raising the counter covers a fetch still under way; the two resets clear what earlier
    // fetches left. A running core is not stopped here.
    ++m_subscriptionGeneration;
    m_links = LinkTable();
    m_currentNodeName.reset();
}

QCoro::Task<bool> WindowsXrayService::connect(std::optional<QString> nodeName)
{
    logLine(QStringLiteral("=== WindowsXrayService connect ==="));
    try {
        // The order is the requested name, then the current node, then the first in the table.
        // Only an absent name falls through: a requested name without a link fails instead of
        // connecting to another node.
        std::optional<QString> name = nodeName ? nodeName : m_currentNodeName;
        if (!name && !m_links.isEmpty())
            name = m_links.names().first();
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
        const QString path = configPath();
        // The file must be complete before run(), since the start request hands the core only the
        // working directory, where this file lies.
        writeConfig(path, XrayConfig::build(*node, mode, m_apiDomains, m_settings));
        logLine(QStringLiteral("配置已写入: ") + path);

        const QString result = decodedResult(core().run(XrayStartRequest::encoded(workingDirectory())));
        logLine(QStringLiteral("CGoRunXray 结果: ") + result);
        if (isRefusedStart(result))
            co_return false;

        // Set only after the refusal check, so a refused start leaves the running flag and the
        // current node unchanged.
        m_running = true;
        // Records the mode this configuration was built with, so switchNode() can tell whether the
        // running core already matches m_global.
        m_runningGlobal = m_global;
        m_currentNodeName = name;
        // Proxy failures are logged by SystemProxy and do not undo a started core.
        co_await systemProxy().enable();
    } catch (const std::exception &error) {
        logLine(QStringLiteral("WindowsXrayService connect 失败: ") + errorText(error));
        co_return false;
    }
    co_return true;
}

// The system proxy is switched off before the core stops, so programs are not left pointing at a
// core that has gone. If either step throws, m_running keeps its value and the result is false.
QCoro::Task<bool> WindowsXrayService::disconnect()
{
    try {
        // Runs whether or not the core runs, so a stale proxy setting is always cleared.
        co_await systemProxy().disable();
        const QString result = decodedResult(core().stop());
        logLine(QStringLiteral("CGoStopXray 结果: ") + result);
        m_running = false;
    } catch (const std::exception &error) {
        logLine(QStringLiteral("WindowsXrayService disconnect 失败: ") + errorText(error));
        co_return false;
    }
    co_return true;
}

// While the core is stopped this only records the node for the next connect(). With A running,
// asking for A in the same mode returns true without a restart, while asking for B restarts the
// core.
QCoro::Task<bool> WindowsXrayService::switchNode(QString nodeName)
{
    if (!m_links.contains(nodeName)) {
        logLine(QStringLiteral("节点不存在: ") + nodeName);
        co_return false;
    }
    // Worked out before the next line overwrites m_currentNodeName; afterwards the name comparison
    // would always hold.
    const bool alreadyRunningIt = m_running && m_currentNodeName == nodeName && m_runningGlobal == m_global;
    m_currentNodeName = nodeName;
    if (!m_running || alreadyRunningIt)
        co_return true;
    co_await disconnect();
    co_return co_await connect(nodeName);
}

QCoro::Task<bool> WindowsXrayService::setMode(QString mode, std::optional<QString> savedNodeName)
{
    const bool previous = m_global;
    // An exact, case-sensitive match: any other text selects the smart mode. With no core running,
    // the choice waits for the next connect().
    m_global = mode == u"global";
    if (!m_running)
        co_return true;
    co_await disconnect();
    const bool connected = co_await connect(savedNodeName ? savedNodeName : m_currentNodeName);
    // connect() reads m_global, so it has to be set beforehand and put back when the new start
    // fails.
    if (!connected)
        m_global = previous;
    co_return connected;
}

// Reports the flag kept by connect() and disconnect(); the core itself is not asked.
QString WindowsXrayService::status() const
{
    return m_running ? QStringLiteral("connected") : QStringLiteral("disconnected");
}

QList<QVariantMap> WindowsXrayService::nodeList() const
{
    return Subscription::nodeList(m_links);
}

void WindowsXrayService::setApiDomains(QStringList domains)
{
    // Read when connect() builds the configuration, so a core already running keeps the domains it
    // started with.
    m_apiDomains = std::move(domains);
}

} // namespace velmora
