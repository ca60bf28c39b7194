#pragma once
// A desktop session with fake `gsettings` (GNOME's proxy schemas) and KDE's `kreadconfig5` and
// `kwriteconfig5` on PATH that keep their values in files, plus a recording `dbus-send`: tests set the
// user's own settings, let the client switch the proxy and read back what the desktop holds.

#include "faketools.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora::test {

class FakeDesktop final
{
public:
    // `gnome`: the proxy schemas are installed; `kde`: KDE's tools are. `extraTools` are recording
    // fakes as well (for example reg and powershell).
    explicit FakeDesktop(bool gnome = true, bool kde = true, const QStringList &extraTools = {});
    ~FakeDesktop();

    // GNOME's value of `key` in `schema` in gsettings' text form ("'manual'", "10809"); nothing when
    // the schema is not installed.
    std::optional<QString> gnome(const QString &schema, const QString &key) const;
    void setGnome(const QString &schema, const QString &key, const QString &value);
    // As without a session bus: a `gsettings set` of a key matching `keys` (a shell pattern, "*" for
    // every key) stores nothing and exits with `exitCode` (0, as gsettings does then; another code for a
    // refused write). An empty pattern stores every write again.
    void loseGnomeWrites(const QString &keys, int exitCode = 0);
    // The keys `gsettings set` was asked to write, in order, as "<schema> <key>".
    QStringList gnomeWrites() const;
    // KDE's value in kioslaverc's [Proxy Settings]; nothing when not set.
    std::optional<QString> kde(const QString &key) const;
    void setKde(const QString &key, const QString &value);

    FakeTools &tools() { return m_tools; }

private:
    FakeTools m_tools;
    QByteArray m_oldDesktop;
};

} // namespace velmora::test
