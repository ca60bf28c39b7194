#pragma once
// The desktop's own proxy (Linux: GNOME's and KDE's settings), switched along with the registry values.
// Before the switch-on its settings are remembered in the preferences; a switch-off writes them back,
// reads them again and forgets them only once they are in place, so a write the desktop accepted but
// never stored (gsettings without a session bus) is tried again at the next switch-off. Only a desktop
// that is still of this client's making is written: one pointing at the core, or one a write-back left
// half done. One the user or another program has set since keeps its settings, and one pointing at the
// core with nothing remembered for it is reported and left as it is.

#include "platform/desktopproxysettings.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

namespace velmora {

class Preferences;

class DesktopProxy final
{
public:
    // Without settings nothing of the desktop is managed; without preferences nothing is remembered.
    DesktopProxy(Preferences *preferences, std::shared_ptr<DesktopProxySettings> settings);

    // Remembers what the desktop holds and points it at the core. True when reading it back finds every
    // desktop pointing at the core, or when there is no desktop to switch.
    QCoro::Task<bool> switchOn();
    // Writes the remembered settings back, awaited or blocking (start-up, teardown, the guard). True
    // when reading back finds them in place, or when nothing of this client's was left to give back.
    QCoro::Task<bool> switchOff();
    void switchOffBlocking();

    // Pointed at the core by this run and not yet given back.
    bool isOn() const { return m_on; }
    std::optional<QJsonObject> remembered() const;

private:
    using Calls = QList<DesktopProxySettings::Call>;
    // What a switch-off writes: the calls, and the desktops they give back.
    struct WriteBack
    {
        Calls calls;
        QStringList desktops;
    };

    void store(const QJsonObject &record);
    void rememberBeforeSwitchOn(const QJsonObject &current);
    bool checkSwitchedOn(const QJsonObject &current, const QJsonObject &after, bool ran);
    // Decides on what the desktop holds now: forgets what is back already or was set by someone
    // else since, and returns the write-back of the rest.
    WriteBack planWriteBack(const QJsonObject &current);
    // Forgets what the desktop holds again after the write-back; the rest stays for the next one. True
    // when all of it is back.
    bool checkWrittenBack(const WriteBack &writeBack, const QJsonObject &after);
    void reportUnremembered(const QJsonObject &current, const QJsonObject &record) const;

    Preferences *m_preferences;
    std::shared_ptr<DesktopProxySettings> m_settings;
    bool m_on = false;
};

} // namespace velmora
