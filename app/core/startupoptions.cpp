/*
 * Joins two stored switches with the operating system's autostart entry and a flag that lives only
 * for this run. The entry is changed before the autostart choice is stored, and the flag limits
 * the automatic connect to a start that armed it.
 */
#include "core/startupoptions.h"

#include "base/log.h"
#include "core/preferences.h"

namespace velmora {

StartupOptions::StartupOptions(Preferences &preferences, std::shared_ptr<AutostartEntry> entry,
                               QString program)
    : m_preferences(preferences)
    , m_entry(std::move(entry))
    , m_program(std::move(program))
{}

bool StartupOptions::startsMinimized(const QStringList &arguments)
{
    return arguments.contains(kMinimizedArgument);
}

bool StartupOptions::autostart() const
{
    return m_preferences.value(Pref::autostart);
}

bool StartupOptions::autoConnect() const
{
    return m_preferences.value(Pref::autoConnect);
}

bool StartupOptions::setAutostart(bool on)
{
    const bool done = on ? m_entry->install(m_program, {kMinimizedArgument}) : m_entry->remove();
    if (!done) {
        logLine(on ? QStringLiteral("开机启动设置失败") : QStringLiteral("开机启动取消失败"));
        return false;
    }
    m_preferences.set(Pref::autostart, on);
    logLine(on ? QStringLiteral("已开启开机启动") : QStringLiteral("已关闭开机启动"));
    return true;
}

void StartupOptions::setAutoConnect(bool on)
{
    m_preferences.set(Pref::autoConnect, on);
}

void StartupOptions::refreshEntry()
{
    // With the switch off nothing is touched here; only setAutostart(false) removes an entry.
    if (autostart())
        m_entry->install(m_program, {kMinimizedArgument});
}

bool StartupOptions::autoConnectDue() const
{
    // The switch is read again, so turning it off after arming cancels the connect. Turning it on
    // after arming found it off does not make one due.
    return m_armed && autoConnect();
}

} // namespace velmora
