/*
 * Points the system proxy at the core and later puts back what was there, in two halves: the
 * desktop's settings through m_desktop and the registry values through m_writer. Switching on
 * records the user's values before the first registry write; switching off checks that the values
 * are still this client's, writes the record back and then drops it. The record lives in the
 * preferences and so outlasts the process, while m_registryOn covers this run alone.
 */
#include "tunnel/systemproxy.h"

#include "base/log.h"
#include "core/preferences.h"
#include "tunnel/proxyguard.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velmora {

namespace {

using Value = ProxySettingsWriter::Value;
using Write = ProxySettingsWriter::Write;
using Failure = ProxySettingsWriter::Failure;

// These names are also the JSON keys of the stored record: after a rename, values saved earlier
// would be read as absent.
const QString kEnableName = QStringLiteral("ProxyEnable");
const QString kServerName = QStringLiteral("ProxyServer");
const QString kOverrideName = QStringLiteral("ProxyOverride");

QString fromUtf8(const std::optional<std::string> &text)
{
    return text ? QString::fromStdString(*text) : QString();
}

// Unlike fromUtf8, keeps absent apart from empty, because an absent value in a write means
// removal.
std::optional<QString> textOf(const std::optional<std::string> &text)
{
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

} // namespace

// For a remembered enable of 1, server "corp:8080" and no bypass, the writes are "1", "corp:8080"
// and a removal of the bypass. With nothing remembered the core's server and bypass texts stay
// behind, which isUsersOwn does not take for a user's proxy while the switch is 0.
QList<Write> SystemProxy::switchOffWrites(const std::optional<ProxySettings> &remembered)
{
    if (!remembered)
        return {{Value::Enable, QStringLiteral("0")}};
    const std::optional<QString> enable =
        remembered->enable ? std::optional(QString::number(*remembered->enable)) : std::nullopt;
    return {{Value::Enable, enable},
            {Value::Server, textOf(remembered->server)},
            {Value::Bypass, textOf(remembered->bypass)}};
}

// The bypass is not compared, since switchRegistryOn writes it in a later step and the state
// between the two steps is ours too.
bool SystemProxy::isOurs(const ProxySettings &settings)
{
    return settings.enable.value_or(0) != 0 && fromUtf8(settings.server) == kProxyServer;
}

// With {1, "corp:8080", no bypass} remembered, finding {1, "corp:8080", the core's bypass} means
// the write-back stopped before its last value: true. A server of "other:3128" matches neither
// side: false. An exact match with the remembered values is a finished write-back, so also false.
bool SystemProxy::isHalfGivenBack(const ProxySettings &settings, const ProxySettings &remembered)
{
    const auto oursOrRemembered = [](const std::optional<std::string> &value, const QString &ours,
                                     const std::optional<std::string> &before) {
        return value == before || (value && fromUtf8(value) == ours);
    };
    return settings != remembered && (settings.enable == remembered.enable || settings.enable == 1u) &&
           oursOrRemembered(settings.server, kProxyServer, remembered.server) &&
           oursOrRemembered(settings.bypass, kProxyOverride, remembered.bypass);
}

// A switched-off proxy with a foreign server or bypass text still counts, or that text would be
// lost at switch-on. So does any enabled state, even the core's own, which is why rememberCurrent
// tests isOurs first.
bool SystemProxy::isUsersOwn(const ProxySettings &settings)
{
    const bool off = settings.enable.value_or(0) == 0;
    const bool serverOursOrNone = !settings.server || fromUtf8(settings.server) == kProxyServer;
    const bool bypassOursOrNone = !settings.bypass || fromUtf8(settings.bypass) == kProxyOverride;
    return !(off && serverOursOrNone && bypassOursOrNone);
}

// An absent value leaves its key out, so parseRecord returns it as absent rather than as 0 or an
// empty text.
QString SystemProxy::recordText(const ProxySettings &settings)
{
    QJsonObject record;
    if (settings.enable)
        record.insert(kEnableName, qint64(*settings.enable));
    if (settings.server)
        record.insert(kServerName, fromUtf8(settings.server));
    if (settings.bypass)
        record.insert(kOverrideName, fromUtf8(settings.bypass));
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

std::optional<ProxySettings> SystemProxy::parseRecord(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject record = document.object();
    ProxySettings settings;
    const QJsonValue enable = record.value(kEnableName);
    // The range is checked before narrowing: 4294967296 would wrap to 0 and read as "off", so it
    // is treated as absent instead.
    if (enable.isDouble() && enable.toDouble() >= 0 && enable.toDouble() <= 0xFFFFFFFFu)
        settings.enable = std::uint32_t(enable.toInteger());
    if (record.value(kServerName).isString())
        settings.server = record.value(kServerName).toString().toStdString();
    if (record.value(kOverrideName).isString())
        settings.bypass = record.value(kOverrideName).toString().toStdString();
    return settings;
}

SystemProxy::SystemProxy(Preferences *preferences, std::shared_ptr<ProxySettingsReader> reader,
                         std::shared_ptr<ProxySettingsWriter> writer, QString guardProgram,
                         std::shared_ptr<DesktopProxySettings> desktop)
    : m_preferences(preferences)
    , m_reader(std::move(reader))
    , m_writer(std::move(writer))
    , m_desktop(preferences, std::move(desktop))
{
    if (!guardProgram.isEmpty() && m_preferences)
        m_guard = std::make_unique<ProxyGuard>(std::move(guardProgram), m_preferences->filePath());
}

// Defined here because the unique_ptr member needs the complete ProxyGuard type, which the header
// only declares.
SystemProxy::~SystemProxy() = default;

std::optional<ProxySettings> SystemProxy::remembered() const
{
    if (!m_preferences)
        return std::nullopt;
    const std::optional<QString> text = m_preferences->get(Pref::savedSystemProxy);
    return text ? parseRecord(*text) : std::nullopt;
}

std::optional<QJsonObject> SystemProxy::rememberedDesktop() const
{
    return m_desktop.remembered();
}

bool SystemProxy::isGuarded() const
{
    return m_guard && m_guard->isRunning();
}

void SystemProxy::setRememberedListener(std::function<void(const std::optional<ProxySettings> &)> listener)
{
    m_listener = std::move(listener);
    if (m_listener)
        m_listener(remembered());
}

void SystemProxy::remember(const std::optional<ProxySettings> &settings)
{
    // An unchanged value is neither stored again nor reported to the listener.
    if (!m_preferences || settings == remembered())
        return;
    if (settings)
        m_preferences->set(Pref::savedSystemProxy, recordText(*settings));
    else
        m_preferences->remove(Pref::savedSystemProxy);
    if (m_listener)
        m_listener(settings);
}

void SystemProxy::rememberCurrent()
{
    if (!m_preferences || !m_reader)
        return;
    const std::optional<ProxySettings> current = m_reader->read();
    // Unreadable, or still ours (a restart, or a crash left ours on): what is remembered stays. So
    // does what a write-back left half done: those values are partly ours, not the user's.
    if (!current || isOurs(*current))
        return;
    const std::optional<ProxySettings> before = remembered();
    if (before && isHalfGivenBack(*current, *before))
        return;
    if (isUsersOwn(*current)) {
        logLine(QStringLiteral("已记录用户原有的代理设置"));
        remember(current);
    } else {
        // Drops an older record as well, so that a later switch-off does not bring back a proxy
        // the user has since removed.
        remember(std::nullopt);
    }
}

// More than a query: a false result has also forgotten the record and cleared m_registryOn, so
// callers must not write afterwards.
bool SystemProxy::stillOursBeforeSwitchOff()
{
    const std::optional<ProxySettings> current = m_reader ? m_reader->read() : std::nullopt;
    if (!current || isOurs(*current))
        return true;
    const std::optional<ProxySettings> before = remembered();
    if (before && isHalfGivenBack(*current, *before))
        return true;
    // Back already, switched off, or set since by the user or another program: theirs now.
    const bool changedSince = before ? *current != *before : m_registryOn;
    if (changedSince)
        logLine(QStringLiteral("系统代理已不指向本客户端，未作改动"));
    remember(std::nullopt);
    m_registryOn = false;
    return false;
}

void SystemProxy::startGuard()
{
    if (m_guard)
        m_guard->start();
}

void SystemProxy::endGuard()
{
    if (m_guard)
        m_guard->stop();
}

void SystemProxy::endGuardWhenAllOff()
{
    if (!m_registryOn && !m_desktop.isOn())
        endGuard();
}

QCoro::Task<bool> SystemProxy::enable()
{
    // The desktop's own proxy goes first: where there is one it is what the desktop's programs follow,
    // and a registry step that fails must not leave it off.
    auto desktop = m_desktop.switchOn();
    const bool desktopOn = co_await std::move(desktop);
    // Asks for the state rather than the result. When both halves switch on, startGuard runs a
    // second time from switchRegistryOn.
    if (m_desktop.isOn())
        startGuard();
    if (!m_writer)
        co_return desktopOn;
    auto registry = switchRegistryOn();
    const bool registryOn = co_await std::move(registry);
    co_return desktopOn &&registryOn;
}

QCoro::Task<bool> SystemProxy::switchRegistryOn()
{
    // Has to precede the writes below, which overwrite the values it reads.
    rememberCurrent();
    // The server goes before the switch, so that the proxy is not enabled while it still holds
    // another address. The bypass follows separately: if it fails, m_registryOn already says that
    // the proxy points at the core.
    const QList<Write> pointAtCore{{Value::Server, kProxyServer}, {Value::Enable, QStringLiteral("1")}};
    Failure failure = co_await m_writer->write(pointAtCore);
    if (!failure) {
        m_registryOn = true;
        const QList<Write> bypass{{Value::Bypass, kProxyOverride}};
        failure = co_await m_writer->write(bypass);
    }
    // The guard starts before the refresh, so a failed refresh still leaves the written values
    // guarded.
    if (!failure) {
        startGuard();
        failure = co_await m_writer->refresh();
    }
    if (failure) {
        // What was written before the failure stays written.
        logLine(QStringLiteral("设置系统代理失败: ") + *failure);
        co_return false;
    }
    logLine(QStringLiteral("系统代理已开启: ") + kProxyServer);
    co_return true;
}

QCoro::Task<bool> SystemProxy::disable()
{
    auto desktop = m_desktop.switchOff();
    // A desktop failure does not stop the registry half; it only makes the combined result false.
    const bool desktopOff = co_await std::move(desktop);
    if (!m_writer) {
        endGuardWhenAllOff();
        co_return desktopOff;
    }
    auto registry = switchRegistryOff();
    const bool registryOff = co_await std::move(registry);
    co_return desktopOff &&registryOff;
}

QCoro::Task<bool> SystemProxy::switchRegistryOff()
{
    if (!stillOursBeforeSwitchOff()) {
        endGuardWhenAllOff();
        co_return true;
    }
    // Kept in a local because the record is cleared before the closing log line asks whether there
    // was one.
    const std::optional<ProxySettings> before = remembered();
    const QList<Write> writes = switchOffWrites(before);
    Failure failure = co_await m_writer->write(writes);
    // A failed write keeps both the record and m_registryOn, so the next switch-off can try again
    // and a registry switched on in this run keeps its guard.
    if (!failure) {
        remember(std::nullopt);
        m_registryOn = false;
    }
    // A registry this run never switched on does not keep the guard, written back or not.
    endGuardWhenAllOff();
    // By now the values are back and the record is gone, so a failed refresh returns false without
    // undoing either.
    if (!failure)
        failure = co_await m_writer->refresh();
    if (failure) {
        logLine(QStringLiteral("关闭系统代理失败: ") + *failure);
        co_return false;
    }
    logLine(before ? QStringLiteral("系统代理已关闭，已恢复用户原有的代理设置")
                   : QStringLiteral("系统代理已关闭"));
    co_return true;
}

void SystemProxy::switchOffBlocking()
{
    m_desktop.switchOffBlocking();
    if (m_writer && stillOursBeforeSwitchOff()) {
        // What could not be written back stays remembered for the next switch-off.
        if (!m_writer->writeBlocking(switchOffWrites(remembered())))
            remember(std::nullopt);
        m_registryOn = false;
    }
    endGuard();
}

void SystemProxy::afterHostSwitchOff(bool succeeded)
{
    // What could not be written back stays remembered for the next switch-off.
    if (succeeded)
        remember(std::nullopt);
    // Cleared even after a failure, and the guard ends regardless of the desktop half, unlike in
    // endGuardWhenAllOff.
    m_registryOn = false;
    endGuard();
}

} // namespace velmora
