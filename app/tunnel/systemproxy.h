#pragma once
// The per-user system proxy: registry values under Internet Settings, written with the `reg` tool.

#include <QString>
#include <QStringList>

namespace velmora {

class SystemProxy final
{
public:
    static inline const QString kInternetSettingsKey =
        QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

    // The nine arguments of one `reg add` of a value under the Internet Settings key.
    static QStringList regAddArguments(const QString &valueName, const QString &type, const QString &data);

    // Writes ProxyEnable = 0 with `reg` alone and waits; every failure is ignored. Used at start-up and
    // when the window goes away, where nothing may run before it has finished.
    static void switchOffBlocking();
};

} // namespace velmora
