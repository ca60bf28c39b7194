/*
 * Turns each requested proxy value into one run of `reg` and asks WinINet to reload through one
 * run of PowerShell. write() and writeBlocking() share regArguments() and failureOf(), but differ
 * on failure: the first stops there, the second goes on and reports the earliest one. Neither
 * calls refresh(), so a caller that wants running programs to notice the new values has to ask for
 * it after the writes.
 */
#include "platform/windows/windowsproxysettingswriter.h"

#include "platform/processrunner.h"

namespace velmora {

namespace {

const QString kReg = QStringLiteral("reg");

QString nameOf(ProxySettingsWriter::Value value)
{
    switch (value) {
    case ProxySettingsWriter::Value::Enable:
        return QStringLiteral("ProxyEnable");
    case ProxySettingsWriter::Value::Server:
        return QStringLiteral("ProxyServer");
    case ProxySettingsWriter::Value::Bypass:
        return QStringLiteral("ProxyOverride");
    }
    return {};
}

ProxySettingsWriter::Failure failureOf(const ProcessResult &result)
{
    // Failure here means that the process did not start. The exit code is not consulted, so `reg
    // delete` on a value that is already absent does not count as one.
    if (result.started)
        return std::nullopt;
    return result.errorText;
}

} // namespace

QStringList WindowsProxySettingsWriter::regArguments(const Write &write)
{
    // Absent data means "remove the value", which differs from writing an empty string. The /f
    // switch suppresses the confirmation prompt, which nobody could answer in a child process.
    if (!write.data)
        return {QStringLiteral("delete"), kInternetSettingsKey, QStringLiteral("/v"), nameOf(write.value),
                QStringLiteral("/f")};
    // Enable with data "1" becomes `add <key> /v ProxyEnable /t REG_DWORD /d 1 /f`; the other two
    // values are written as REG_SZ.
    const QString type =
        write.value == Value::Enable ? QStringLiteral("REG_DWORD") : QStringLiteral("REG_SZ");
    return {QStringLiteral("add"), kInternetSettingsKey, QStringLiteral("/v"),
            nameOf(write.value),   QStringLiteral("/t"), type,
            QStringLiteral("/d"),  *write.data,          QStringLiteral("/f")};
}

QString WindowsProxySettingsWriter::refreshScript()
{
    // The closing "@ of a PowerShell here-string must stand at the very start of its line, so this
    // text cannot be indented to match the C++ around it.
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

QCoro::Task<ProxySettingsWriter::Failure> WindowsProxySettingsWriter::write(QList<Write> writes)
{
    // The list is a by-value parameter, so it lives in the coroutine frame and the loop's
    // references stay valid while a process runs. The writes run strictly one after another, in
    // list order.
    for (const Write &one : writes) {
        const ProcessResult result = co_await ProcessRunner::run(kReg, regArguments(one));
        if (Failure failure = failureOf(result))
            co_return failure;
    }
    co_return std::nullopt;
}

ProxySettingsWriter::Failure WindowsProxySettingsWriter::writeBlocking(const QList<Write> &writes)
{
    Failure first;
    for (const Write &one : writes) {
        const Failure failure = failureOf(ProcessRunner::runBlocking(kReg, regArguments(one)));
        // Only the earliest failure is kept; the remaining writes are still attempted.
        if (!first)
            first = failure;
    }
    return first;
}

QCoro::Task<ProxySettingsWriter::Failure> WindowsProxySettingsWriter::refresh()
{
    // Built outside the co_await: GCC 12 miscompiles braced lists of literals in coroutine calls.
    const QStringList arguments{QStringLiteral("-Command"), refreshScript()};
    const ProcessResult result = co_await ProcessRunner::run(QStringLiteral("powershell"), arguments);
    co_return failureOf(result);
}

} // namespace velmora
