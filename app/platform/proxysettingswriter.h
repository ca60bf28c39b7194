#pragma once
// The seam that writes the per-user proxy values (the three of ProxySettings) and makes the system's
// programs reload them. On Windows the values live under HKCU\...\Internet Settings and are written with
// the `reg` tool, then WinINet is refreshed by a PowerShell script; both run as child processes. Other
// platforms have no such registry and no writer: their desktop's own proxy is DesktopProxySettings.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace velmora {

class ProxySettingsWriter
{
public:
    enum class Value
    {
        Enable, // "ProxyEnable", a number: 0 off, anything else on
        Server, // "ProxyServer"
        Bypass, // "ProxyOverride"
    };

    // One value set to `data` (Enable: the number in decimal), or removed when `data` is absent.
    struct Write
    {
        Value value;
        std::optional<QString> data;

        bool operator==(const Write &) const = default;
    };

    // Why a step did not run: the text of the tool that could not be started or was ended at its time
    // limit. Absent when every step ran; a tool's own exit code is not looked at.
    using Failure = std::optional<QString>;

    virtual ~ProxySettingsWriter() = default;

    // The writes in order, each waited for; stops at the first that did not run.
    virtual QCoro::Task<Failure> write(QList<Write> writes) = 0;
    // The same, blocking the calling thread (start-up, teardown, the guard); every write is tried.
    virtual Failure writeBlocking(const QList<Write> &writes) = 0;
    // Makes the programs that follow these values reload them.
    virtual QCoro::Task<Failure> refresh() = 0;

    // The registry's writer on Windows; null elsewhere.
    static std::shared_ptr<ProxySettingsWriter> createForPlatform();
};

} // namespace velmora
