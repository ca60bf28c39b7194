#pragma once
// The per-user system proxy: on Windows the registry values under Internet Settings, written and
// refreshed through the platform seam ProxySettingsWriter; where the desktop keeps a proxy of its own
// (Linux: GNOME's and KDE's settings) that one, through DesktopProxy. Either part may be absent: a
// platform without a registry has no writer, one outside a desktop session no desktop settings.
//
// The user's own proxy is given back: before a switch-on the three values are read through the
// platform seam and, when they are the user's own (a company proxy, another tool's), remembered in the
// preferences; every switch-off then writes them back instead of only clearing "ProxyEnable", and
// forgets them. When the user had no proxy of their own the writes are the plain ones. While the
// proxy points at the core a proxy guard (a watcher process) switches it off should the client die
// without doing so itself.
//
// Every switch-off first reads what the proxy holds and writes only over a state of this client's
// making: pointing at the core, or a write-back left half done. A proxy the user or another program
// has set since is left as it is (and what was remembered is forgotten: what holds now is theirs).
// Where the values cannot be read the writes run as they are.

#include "platform/desktopproxysettings.h"
#include "platform/proxysettings.h"
#include "platform/proxysettingswriter.h"
#include "tunnel/desktopproxy.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class Preferences;
class ProxyGuard;

class SystemProxy final
{
public:
    // The core's HTTP entrance and the destinations that never go through it.
    static inline const QString kProxyServer = QStringLiteral("127.0.0.1:10809");
    static inline const QString kProxyOverride = QStringLiteral("localhost;127.*;10.*;192.168.*;<local>");

    // The writes of a switch-off: "ProxyEnable" 0 alone when nothing is remembered, else the remembered
    // "ProxyEnable", "ProxyServer" and "ProxyOverride" written back in this order (a value that was
    // absent is removed).
    static QList<ProxySettingsWriter::Write> switchOffWrites(const std::optional<ProxySettings> &remembered);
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

    // Without preferences or reader nothing is remembered and the writes are the plain ones; without a
    // writer the registry is not switched, without desktop settings the desktop is not; without a guard
    // program no guard is started.
    explicit SystemProxy(Preferences *preferences = nullptr, std::shared_ptr<ProxySettingsReader> reader = {},
                         std::shared_ptr<ProxySettingsWriter> writer = {}, QString guardProgram = {},
                         std::shared_ptr<DesktopProxySettings> desktop = {});
    ~SystemProxy();
    SystemProxy(const SystemProxy &) = delete;
    SystemProxy &operator=(const SystemProxy &) = delete;

    // Points the desktop's proxy at the core, then remembers the user's own registry values, writes the
    // core's, refreshes and starts the guard. False when a registry step did not run (a tool that could
    // not be started or was ended at its time limit) or the desktop did not take the switch-on; true
    // when there was nothing to switch.
    QCoro::Task<bool> enable();
    // Gives the desktop its settings back, then the registry writes of a switch-off and the refresh;
    // forgets the remembered values and ends the guard. False when a registry step did not run or the
    // desktop's write-back did not land. Nothing is written over a proxy that is no longer ours.
    QCoro::Task<bool> disable();
    // The same switch-off without the refresh, blocking for each step; failures are ignored (what was
    // not written back stays remembered). Used at start-up, when the window goes away and by the guard,
    // where nothing may run before it ends.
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
    QCoro::Task<bool> switchRegistryOn();
    QCoro::Task<bool> switchRegistryOff();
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
    std::shared_ptr<ProxySettingsWriter> m_writer;
    DesktopProxy m_desktop;
    bool m_registryOn = false; // "ProxyEnable" 1 written in this run and not yet switched off
    std::unique_ptr<ProxyGuard> m_guard;
    std::function<void(const std::optional<ProxySettings> &)> m_listener;
};

} // namespace velmora
