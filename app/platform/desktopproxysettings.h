#pragma once
// The second half of the proxy settings seam, for desktops that keep their own proxy settings instead
// of the registry (Linux: GNOME's `org.gnome.system.proxy` through `gsettings`, KDE's `kioslaverc`
// through `kwriteconfig5/6`). The seam only plans: which tools to run to read the settings, how to
// point them at the core's entrances, and how to give back what was there. The system proxy runs the
// plans (awaited, or blocking where nothing may run before it ends).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace velmora {

class DesktopProxySettings
{
public:
    struct Call
    {
        QString tool;
        QStringList arguments;

        bool operator==(const Call &) const = default;
    };

    virtual ~DesktopProxySettings() = default;

    // The reads, in order, whose outputs `parse` takes. Empty where no desktop proxy is managed.
    virtual QList<Call> readCalls() const = 0;
    // The settings as the reads found them: one object per desktop that answered, each value the
    // tool's own text of it (so it can be written back as it was). A read that failed is nothing.
    virtual QJsonObject parse(const QList<std::optional<QByteArray>> &outputs) const = 0;
    // The desktops in `current` whose proxy points at the core's entrances (a state this client left).
    virtual QStringList desktopsPointingAtCore(const QJsonObject &current) const = 0;
    // The desktops of `remembered` whose settings in `current` are what writing them back leaves: every
    // remembered value in place (and a value that was absent absent again, where writing back removes it).
    virtual QStringList desktopsHolding(const QJsonObject &remembered, const QJsonObject &current) const = 0;
    // The desktops of `remembered` whose every value in `current` is the core's or the remembered one:
    // switched on, or given back only in part. Nobody but this client leaves such a mixture.
    virtual QStringList desktopsOfOurMaking(const QJsonObject &remembered,
                                            const QJsonObject &current) const = 0;
    // Points the proxy of every desktop in `current` at the core; the mode is switched last, so no
    // application reads a half-written setting.
    virtual QList<Call> switchOnCalls(const QJsonObject &current) const = 0;
    // Writes the remembered values back (the mode first); a value that was absent is removed.
    virtual QList<Call> restoreCalls(const QJsonObject &remembered) const = 0;

    // Linux: the desktop's settings when a desktop session is running (XDG_CURRENT_DESKTOP) and its
    // tools are installed; elsewhere null (Windows keeps its registry commands).
    static std::shared_ptr<DesktopProxySettings> createForPlatform();
};

} // namespace velmora
