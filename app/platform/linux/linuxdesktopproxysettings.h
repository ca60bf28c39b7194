#pragma once
// The desktop's proxy on Linux: GNOME's settings (read by GNOME, Cinnamon, MATE, Budgie and every GLib
// application) through `gsettings`, and KDE's `kioslaverc` through `kreadconfig`/`kwriteconfig` (6,
// else 5) when they are installed. Manual mode with HTTP and HTTPS at the core's HTTP entrance, SOCKS
// at its SOCKS entrance and local addresses left direct.

#include "platform/desktopproxysettings.h"

namespace velmora {

class LinuxDesktopProxySettings final : public DesktopProxySettings
{
public:
    static inline const QString kGnome = QStringLiteral("gnome");
    static inline const QString kKde = QStringLiteral("kde");

    // `gnome`: manage GNOME's settings; `kdeRead`/`kdeWrite`: the KDE tools, empty when absent.
    LinuxDesktopProxySettings(bool gnome, QString kdeRead, QString kdeWrite);
    // What this session offers: nothing without a desktop session (XDG_CURRENT_DESKTOP empty), else
    // GNOME's settings when `gsettings` is on PATH and KDE's when its tools are.
    static std::shared_ptr<LinuxDesktopProxySettings> detect();

    QList<Call> readCalls() const override;
    QJsonObject parse(const QList<std::optional<QByteArray>> &outputs) const override;
    QStringList desktopsPointingAtCore(const QJsonObject &current) const override;
    QStringList desktopsHolding(const QJsonObject &remembered, const QJsonObject &current) const override;
    QStringList desktopsOfOurMaking(const QJsonObject &remembered, const QJsonObject &current) const override;
    QList<Call> switchOnCalls(const QJsonObject &current) const override;
    QList<Call> restoreCalls(const QJsonObject &remembered) const override;

private:
    bool m_gnome;
    QString m_kdeRead;
    QString m_kdeWrite;
};

} // namespace velmora
