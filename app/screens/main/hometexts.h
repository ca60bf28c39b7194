#pragma once
// What the two home screen forms show for a given membership and tunnel state: the remaining-time
// text and colour name, the connect button's face, the expiry line and the expiry dialogs. Pure functions.

#include "screens/main/homeform.h"
#include "screens/main/homehue.h"
#include "tunnel/vpnprovider.h"
#include "ui/dialogservice.h"

#include <QString>
#include <optional>

namespace velmora {

struct ButtonFace
{
    QString label;
    HomeHue hue;
    bool operator==(const ButtonFace &) const = default;
};

namespace HomeTexts {

// "加载中..." when unknown, "已过期!" / "VIP已过期" below one minute, else "剩余…" in the largest units.
QString remainingText(HomeForm form, std::optional<qint64> minutes);
HomeHue remainingHue(HomeForm form, std::optional<qint64> minutes);

ButtonFace buttonFace(HomeForm form, VPNProvider::VPNConnectionState state);
// The button animates while the tunnel is on its way somewhere.
bool isTransient(VPNProvider::VPNConnectionState state);

// "到期时间: 2027-01-05 08:03" in local time, or empty when the expiry is absent or unreadable.
QString expiryLine(const std::optional<QString> &vipExpireTime);

// The dialog after a refresh finds the membership expired (texts by identity; not dismissable).
DialogSpec refreshExpiryDialog(HomeForm form, const std::optional<QString> &userIdentity);
// The dialog when an action is tapped while expired.
DialogSpec tapExpiryDialog(HomeForm form, const std::optional<QString> &userIdentity);

// Signal level colour of a node: 3 green, 2 orange, 1 red, other grey.
HomeHue signalHue(int signal);
// What a screen reader says of a signal level: "信号强", "信号中等", "信号弱" or "信号未知".
QString signalWords(int signal);

} // namespace HomeTexts

} // namespace velmora
