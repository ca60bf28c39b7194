#pragma once
// The two start-up switches of the settings pages and what they do: "开机启动" writes or removes the
// per-user autostart entry (the program with "--minimized"), "启动后自动连接" lets the landing on the
// home screen after start-up connect by itself. Both are off until the user turns them on and are kept
// in the preferences.

#include "platform/autostart.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace velmora {

class Preferences;

class StartupOptions final
{
public:
    // Started by the autostart entry: the window starts minimised (hidden in the tray, where there is one).
    static inline const QString kMinimizedArgument = QStringLiteral("--minimized");

    StartupOptions(Preferences &preferences, std::shared_ptr<AutostartEntry> entry, QString program);

    // Whether the command line (without the program) asks for a minimised start.
    static bool startsMinimized(const QStringList &arguments);

    bool autostart() const;
    bool autoConnect() const;
    // Writes or removes the entry, then keeps the choice; false, with the choice unchanged, when the
    // entry could not be written or removed.
    bool setAutostart(bool on);
    void setAutoConnect(bool on);
    // At start-up with "开机启动" on: the entry is written again, so it follows a program that moved.
    void refreshEntry();

    // The start-up screen has landed on the home screen signed in: with the switch on, the tunnel is
    // to connect by itself.
    void armAutoConnect() { m_armed = autoConnect(); }
    // Whether the connect by itself is still owed: armed, the switch on, and no connect on a real node
    // has run since. A connect that found no node yet (the subscription could not be fetched: at login
    // the network is often not up) leaves it owed.
    bool autoConnectDue() const;
    // A connect on a real node has run, or the user signed out: nothing is owed any more this run.
    void disarmAutoConnect() { m_armed = false; }

private:
    Preferences &m_preferences;
    std::shared_ptr<AutostartEntry> m_entry;
    QString m_program;
    bool m_armed = false;
};

} // namespace velmora
