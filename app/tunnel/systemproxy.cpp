#include "tunnel/systemproxy.h"

#include "base/log.h"
#include "core/preferences.h"
#include "platform/processrunner.h"
#include "tunnel/proxyguard.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace velmora {

namespace {

const QString kEnableName = QStringLiteral("ProxyEnable");
const QString kServerName = QStringLiteral("ProxyServer");
const QString kOverrideName = QStringLiteral("ProxyOverride");

// Runs a tool and waits; a tool that cannot be started is an error, its exit code is not looked at.
QCoro::Task<> runTool(QString tool, QStringList arguments)
{
    const ProcessResult result = co_await ProcessRunner::run(tool, arguments);
    if (!result.started)
        throw std::runtime_error(result.errorText.toStdString());
}

QCoro::Task<> regAdd(QString valueName, QString type, QString data)
{
    co_await runTool(QStringLiteral("reg"), SystemProxy::regAddArguments(valueName, type, data));
}

QString fromUtf8(const std::optional<std::string> &text)
{
    return text ? QString::fromStdString(*text) : QString();
}

} // namespace

QStringList SystemProxy::regAddArguments(const QString &valueName, const QString &type, const QString &data)
{
    return {QStringLiteral("add"), kInternetSettingsKey,
            QStringLiteral("/v"),  valueName,
            QStringLiteral("/t"),  type,
            QStringLiteral("/d"),  data,
            QStringLiteral("/f")};
}

QStringList SystemProxy::regDeleteArguments(const QString &valueName)
{
    return {QStringLiteral("delete"), kInternetSettingsKey, QStringLiteral("/v"), valueName,
            QStringLiteral("/f")};
}

QString SystemProxy::refreshScript()
{
    return QString::fromLatin1(R"script(Add-Type -TypeDefinition @"
using System;
using System.Runtime.InteropServices;
public class WinINet {
    [DllImport("wininet.dll", SetLastError = true)]
    public static extern bool InternetSetOption(IntPtr hInternet, int dwOption, IntPtr lpBuffer, int dwBufferLength);
    public const int INTERNET_OPTION_SETTINGS_CHANGED = 39;
    public const int INTERNET_OPTION_REFRESH = 37;
    public static void Refresh() {
        InternetSetOption(IntPtr.Zero, INTERNET_OPTION_SETTINGS_CHANGED, IntPtr.Zero, 0);
        InternetSetOption(IntPtr.Zero, INTERNET_OPTION_REFRESH, IntPtr.Zero, 0);
    }
}
"@
[WinINet]::Refresh())script");
}

QCoro::Task<> SystemProxy::refreshInternetSettings()
{
    // Built outside the co_await: GCC 12 miscompiles braced lists of literals in coroutine calls.
    const QStringList arguments{QStringLiteral("-Command"), refreshScript()};
    co_await runTool(QStringLiteral("powershell"), arguments);
}

QList<QStringList> SystemProxy::switchOffCommands(const std::optional<ProxySettings> &remembered)
{
    if (!remembered)
        return {regAddArguments(kEnableName, QStringLiteral("REG_DWORD"), QStringLiteral("0"))};
    QList<QStringList> commands;
    commands.append(remembered->enable ? regAddArguments(kEnableName, QStringLiteral("REG_DWORD"),
                                                         QString::number(*remembered->enable))
                                       : regDeleteArguments(kEnableName));
    commands.append(remembered->server
                        ? regAddArguments(kServerName, QStringLiteral("REG_SZ"), fromUtf8(remembered->server))
                        : regDeleteArguments(kServerName));
    commands.append(remembered->bypass ? regAddArguments(kOverrideName, QStringLiteral("REG_SZ"),
                                                         fromUtf8(remembered->bypass))
                                       : regDeleteArguments(kOverrideName));
    return commands;
}

bool SystemProxy::isOurs(const ProxySettings &settings)
{
    return settings.enable.value_or(0) != 0 && fromUtf8(settings.server) == kProxyServer;
}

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

bool SystemProxy::isUsersOwn(const ProxySettings &settings)
{
    const bool off = settings.enable.value_or(0) == 0;
    const bool serverOursOrNone = !settings.server || fromUtf8(settings.server) == kProxyServer;
    const bool bypassOursOrNone = !settings.bypass || fromUtf8(settings.bypass) == kProxyOverride;
    return !(off && serverOursOrNone && bypassOursOrNone);
}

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
    if (enable.isDouble() && enable.toDouble() >= 0 && enable.toDouble() <= 0xFFFFFFFFu)
        settings.enable = std::uint32_t(enable.toInteger());
    if (record.value(kServerName).isString())
        settings.server = record.value(kServerName).toString().toStdString();
    if (record.value(kOverrideName).isString())
        settings.bypass = record.value(kOverrideName).toString().toStdString();
    return settings;
}

SystemProxy::SystemProxy(Preferences *preferences, std::shared_ptr<ProxySettingsReader> reader,
                         QString guardProgram, std::shared_ptr<DesktopProxySettings> desktop)
    : m_preferences(preferences)
    , m_reader(std::move(reader))
    , m_desktop(preferences, std::move(desktop))
{
    if (!guardProgram.isEmpty() && m_preferences)
        m_guard = std::make_unique<ProxyGuard>(std::move(guardProgram), m_preferences->filePath());
}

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
        remember(std::nullopt);
    }
}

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
    // The desktop's own proxy goes first: where it is the one that counts (Linux) the registry tools
    // are normally absent, and their failure must not leave it off.
    auto desktop = m_desktop.switchOn();
    co_await std::move(desktop);
    if (m_desktop.isOn())
        startGuard();
    try {
        rememberCurrent();
        co_await regAdd(kServerName, QStringLiteral("REG_SZ"), kProxyServer);
        co_await regAdd(kEnableName, QStringLiteral("REG_DWORD"), QStringLiteral("1"));
        m_registryOn = true;
        co_await regAdd(kOverrideName, QStringLiteral("REG_SZ"), kProxyOverride);
        startGuard();
        co_await refreshInternetSettings();
        logLine(QStringLiteral("系统代理已开启: ") + kProxyServer);
        co_return true;
    } catch (const std::exception &error) {
        logLine(QStringLiteral("设置系统代理失败: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

QCoro::Task<bool> SystemProxy::disable()
{
    auto desktop = m_desktop.switchOff();
    co_await std::move(desktop);
    if (!stillOursBeforeSwitchOff()) {
        endGuardWhenAllOff();
        co_return true;
    }
    try {
        const std::optional<ProxySettings> before = remembered();
        const QList<QStringList> commands = switchOffCommands(before);
        for (const QStringList &command : commands)
            co_await runTool(QStringLiteral("reg"), command);
        remember(std::nullopt);
        m_registryOn = false;
        endGuardWhenAllOff();
        co_await refreshInternetSettings();
        logLine(before ? QStringLiteral("系统代理已关闭，已恢复用户原有的代理设置")
                       : QStringLiteral("系统代理已关闭"));
        co_return true;
    } catch (const std::exception &error) {
        // A registry this run never switched on does not keep the guard (Linux, without `reg`).
        endGuardWhenAllOff();
        logLine(QStringLiteral("关闭系统代理失败: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

void SystemProxy::switchOffBlocking()
{
    m_desktop.switchOffBlocking();
    if (!stillOursBeforeSwitchOff()) {
        endGuard();
        return;
    }
    bool ran = true;
    for (const QStringList &command : switchOffCommands(remembered()))
        ran = ProcessRunner::runBlocking(QStringLiteral("reg"), command).started && ran;
    // What could not be written back stays remembered for the next switch-off.
    if (ran)
        remember(std::nullopt);
    m_registryOn = false;
    endGuard();
}

void SystemProxy::afterHostSwitchOff(bool succeeded)
{
    // What could not be written back stays remembered for the next switch-off.
    if (succeeded)
        remember(std::nullopt);
    m_registryOn = false;
    endGuard();
}

} // namespace velmora
