#pragma once
// The per-user system proxy: registry values under Internet Settings written with the `reg` tool, and
// WinINet told to reload them through a PowerShell script. Both tools run as child processes.

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace velmora {

class SystemProxy final
{
public:
    static inline const QString kInternetSettingsKey =
        QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    // The core's HTTP entrance and the destinations that never go through it.
    static inline const QString kProxyServer = QStringLiteral("127.0.0.1:10809");
    static inline const QString kProxyOverride = QStringLiteral("localhost;127.*;10.*;192.168.*;<local>");

    // The nine arguments of one `reg add` of a value under the Internet Settings key.
    static QStringList regAddArguments(const QString &valueName, const QString &type, const QString &data);
    // The PowerShell script that makes WinINet reload its settings.
    static QString refreshScript();

    // Points the proxy at the core; false when a tool could not be started.
    static QCoro::Task<bool> enableSystemProxy();
    // Switches the proxy off, leaving server and bypass list as they are.
    static QCoro::Task<bool> disableSystemProxy();
    static QCoro::Task<> refreshInternetSettings();

    // Writes ProxyEnable = 0 with `reg` alone and waits; every failure is ignored. Used at start-up and
    // when the window goes away, where nothing may run before it has finished.
    static void switchOffBlocking();
};

} // namespace velmora
