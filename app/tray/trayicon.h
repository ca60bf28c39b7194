#pragma once
// The notification-area icon: the brand's rounded square with its lightning bolt, in the colour of the
// tunnel's state (grey off, cyan on its way, green connected, red failed), drawn at the sizes the
// notification areas ask for.

#include "tray/traymenu.h"

#include <QIcon>

namespace velmora::TrayIcon {

QIcon forLook(TrayMenu::Look look);

} // namespace velmora::TrayIcon
