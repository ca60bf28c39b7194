#include "tunnel/systemproxy.h"

#include "core/log.h"
#include "platform/processrunner.h"

#include <stdexcept>

namespace velmora {

namespace {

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

} // namespace

QStringList SystemProxy::regAddArguments(const QString &valueName, const QString &type, const QString &data)
{
    return {QStringLiteral("add"), kInternetSettingsKey,
            QStringLiteral("/v"),  valueName,
            QStringLiteral("/t"),  type,
            QStringLiteral("/d"),  data,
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

QCoro::Task<bool> SystemProxy::enableSystemProxy()
{
    try {
        co_await regAdd(QStringLiteral("ProxyServer"), QStringLiteral("REG_SZ"), kProxyServer);
        co_await regAdd(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("1"));
        co_await regAdd(QStringLiteral("ProxyOverride"), QStringLiteral("REG_SZ"), kProxyOverride);
        co_await refreshInternetSettings();
        logLine(QStringLiteral("系统代理已开启: ") + kProxyServer);
        co_return true;
    } catch (const std::exception &error) {
        logLine(QStringLiteral("设置系统代理失败: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

QCoro::Task<bool> SystemProxy::disableSystemProxy()
{
    try {
        co_await regAdd(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("0"));
        co_await refreshInternetSettings();
        logLine(QStringLiteral("系统代理已关闭"));
        co_return true;
    } catch (const std::exception &error) {
        logLine(QStringLiteral("关闭系统代理失败: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

void SystemProxy::switchOffBlocking()
{
    ProcessRunner::runBlocking(
        QStringLiteral("reg"),
        regAddArguments(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("0")));
}

} // namespace velmora
