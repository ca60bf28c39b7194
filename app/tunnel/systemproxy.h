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
// Where the desktop keeps a proxy of its own (Linux: GNOME's and KDE's settings) it is switched along
// with the registry values, its previous settings remembered in the same way and given back.

#include "platform/desktopproxysettings.h"
#include "platform/proxysettings.h"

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
    // The preference that holds the user's own values while the proxy points at the core.
    static inline const QString kRememberedKey = QStringLiteral("savedSystemProxy");
    // The preference that holds the desktop's own settings while its proxy points at the core.
    static inline const QString kDesktopRememberedKey = QStringLiteral("savedDesktopProxy");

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
    // guard. False when a tool could not be started.
    QCoro::Task<bool> disable();
    // The switch-off commands with `reg` alone, waiting for each; failures are ignored. Used at
    // start-up, when the window goes away and by the guard, where nothing may run before it ends.
    void switchOffBlocking();
    // After a switch-off the host ran by its own means (on Windows through the command processor):
    // forgets the remembered values and ends the guard.
    void afterHostSwitchOff();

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
    void rememberDesktop(const QJsonObject &current);
    void forgetDesktop();
    QCoro::Task<> switchDesktopOn();
    QCoro::Task<> switchDesktopOff();
    void switchDesktopOffBlocking();
    // The desktop's switch-off: its remembered settings written back, else a plain switch-off of
    // each desktop still pointing at the core (then `current` is read first).
    QList<DesktopProxySettings::Call> desktopOffCalls(const std::optional<QJsonObject> &remembered,
                                                      const QJsonObject &current) const;
    void afterDesktopOff(bool done, bool restored);
    void startGuard();
    void endGuard();
    void endGuardWhenAllOff();

    Preferences *m_preferences;
    std::shared_ptr<ProxySettingsReader> m_reader;
    std::shared_ptr<DesktopProxySettings> m_desktop;
    bool m_registryOn = false; // "ProxyEnable" 1 written in this run and not yet switched off
    bool m_desktopOn = false;  // the desktop's proxy pointed at the core and not yet switched off
    std::unique_ptr<ProxyGuard> m_guard;
    std::function<void(const std::optional<ProxySettings> &)> m_listener;
};

} // namespace velmora
