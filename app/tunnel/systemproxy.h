#pragma once
// The per-user system proxy: registry values under Internet Settings written with the `reg` tool, and
// WinINet told to reload them through a PowerShell script. Both tools run as child processes.
//
// The user's own proxy is given back: before a switch-on the three values are read through the
// platform seam and, when they are the user's own (a company proxy, another tool's), remembered in the
// preferences; every switch-off then writes them back instead of only clearing "ProxyEnable", and
// forgets them. When the user had no proxy of their own the commands are the plain ones. While the
// proxy points at the core a proxy guard (a watcher process) switches it off should the client die
// without doing so itself.
//
// Every switch-off first reads what the proxy holds and writes only over a state of this client's
// making: pointing at the core, or a write-back left half done. A proxy the user or another program
// has set since is left as it is (and what was remembered is forgotten: what holds now is theirs).
// Where the values cannot be read the commands run as they are.
//
// Where the desktop keeps a proxy of its own (Linux: GNOME's and KDE's settings) it is switched along
// with the registry values (DesktopProxy).

#include "platform/desktopproxysettings.h"
#include "platform/proxysettings.h"
#include "tunnel/desktopproxy.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class Preferences;
class ProxyGuard;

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
    // The five arguments of one `reg delete` of a value under the Internet Settings key.
    static QStringList regDeleteArguments(const QString &valueName);
    // The PowerShell script that makes WinINet reload its settings.
    static QString refreshScript();
    // Runs the refresh script with PowerShell; raises when the tool could not be started.
    static QCoro::Task<> refreshInternetSettings();
    // The `reg` argument lists of a switch-off: "ProxyEnable" 0 alone when nothing is remembered,
    // else the remembered "ProxyEnable", "ProxyServer" and "ProxyOverride" written back in this order
    // (a value that was absent is deleted).
    static QList<QStringList> switchOffCommands(const std::optional<ProxySettings> &remembered);
    // Switched on and pointing at the core's entrance: a state this client left.
    static bool isOurs(const ProxySettings &settings);
    // Anything but "off, with nothing or the core's values": the user's own proxy.
    static bool isUsersOwn(const ProxySettings &settings);
    // Each value the core's or the remembered one (and not the remembered values exactly): a write-back
    // left half done, or a switch-on over them. Nobody but this client leaves such a mixture.
    static bool isHalfGivenBack(const ProxySettings &settings, const ProxySettings &remembered);
    // The remembered values as the preference holds them (a JSON object text), and back.
    static QString recordText(const ProxySettings &settings);
    static std::optional<ProxySettings> parseRecord(const QString &text);

    // Without preferences or reader nothing is remembered and the commands are the plain ones; without
    // a guard program no guard is started; without desktop settings only the registry is switched.
    explicit SystemProxy(Preferences *preferences = nullptr, std::shared_ptr<ProxySettingsReader> reader = {},
                         QString guardProgram = {}, std::shared_ptr<DesktopProxySettings> desktop = {});
    ~SystemProxy();
    SystemProxy(const SystemProxy &) = delete;
    SystemProxy &operator=(const SystemProxy &) = delete;

    // Remembers the user's own values, points the proxy at the core, refreshes WinINet and starts the
    // guard; false when a tool could not be started (or was ended at its time limit).
    QCoro::Task<bool> enable();
    // The switch-off commands, then the WinINet refresh; forgets the remembered values and ends the
    // guard. False when a tool could not be started. Nothing is written over a proxy that is no longer
    // ours.
    QCoro::Task<bool> disable();
    // The switch-off commands with `reg` alone, waiting for each; failures are ignored. Used at
    // start-up, when the window goes away and by the guard, where nothing may run before it ends.
    void switchOffBlocking();
    // After a switch-off the host ran by its own means (on Windows through the command processor, which
    // checks first that the proxy is still ours): forgets the remembered values when it succeeded, and
    // ends the guard.
    void afterHostSwitchOff(bool succeeded);

    std::optional<ProxySettings> remembered() const;
    // The desktop's own settings remembered while its proxy points at the core.
    std::optional<QJsonObject> rememberedDesktop() const;
    bool isGuarded() const;
    // Told the remembered values now and after every change (absent: none), so a crash handler can
    // prepare the same write-back ahead of time.
    void setRememberedListener(std::function<void(const std::optional<ProxySettings> &)> listener);

private:
    void rememberCurrent();
    void remember(const std::optional<ProxySettings> &settings);
    // Reads the values before a switch-off: false when they are no longer ours, and then forgets
    // what was remembered.
    bool stillOursBeforeSwitchOff();
    void startGuard();
    void endGuard();
    void endGuardWhenAllOff();

    Preferences *m_preferences;
    std::shared_ptr<ProxySettingsReader> m_reader;
    DesktopProxy m_desktop;
    bool m_registryOn = false; // "ProxyEnable" 1 written in this run and not yet switched off
    std::unique_ptr<ProxyGuard> m_guard;
    std::function<void(const std::optional<ProxySettings> &)> m_listener;
};

} // namespace velmora
