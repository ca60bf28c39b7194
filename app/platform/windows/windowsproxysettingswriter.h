#pragma once
// The user's proxy values on Windows written with the `reg` tool under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings ("ProxyEnable" a REG_DWORD, the
// others REG_SZ), and WinINet told to reload them by a PowerShell script calling InternetSetOption. Both
// tools run as child processes through ProcessRunner, so this is Qt code: it is built on every platform,
// where tests run it against fake `reg` and `powershell` scripts on PATH.

#include "platform/proxysettingswriter.h"

#include <QStringList>

namespace velmora {

class WindowsProxySettingsWriter final : public ProxySettingsWriter
{
public:
    static inline const QString kInternetSettingsKey =
        QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

    // The `reg` arguments of one write: nine for `reg add` ("add", the key, "/v", the name, "/t", the
    // type, "/d", the data, "/f"), five for `reg delete` ("delete", the key, "/v", the name, "/f").
    static QStringList regArguments(const Write &write);
    // The PowerShell script that makes WinINet reload its settings.
    static QString refreshScript();

    QCoro::Task<Failure> write(QList<Write> writes) override;
    Failure writeBlocking(const QList<Write> &writes) override;
    QCoro::Task<Failure> refresh() override;
};

} // namespace velmora
