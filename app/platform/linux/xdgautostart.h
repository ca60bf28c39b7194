#pragma once
// The autostart entry on Linux: "velmora.desktop" in the XDG autostart folder
// ($XDG_CONFIG_HOME/autostart, ~/.config/autostart without it), which desktop sessions start at sign-in.

#include "platform/autostart.h"

namespace velmora {

class XdgAutostart final : public AutostartEntry
{
public:
    // `folder` empty: the XDG autostart folder of this user.
    explicit XdgAutostart(QString folder = {});

    static QString defaultFolder();
    // The desktop entry's Exec value: each part quoted and escaped as the desktop entry format asks,
    // "%" doubled.
    static QString execLine(const QString &program, const QStringList &arguments);

    QString filePath() const;

    bool install(const QString &program, const QStringList &arguments) override;
    bool remove() override;
    bool isInstalled() const override;

private:
    QString m_folder;
};

} // namespace velmora
