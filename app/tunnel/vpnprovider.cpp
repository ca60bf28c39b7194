#include "tunnel/vpnprovider.h"

#include "core/approot.h"
#include "core/log.h"

namespace velmora {

VPNProvider::VPNProvider(QObject *parent)
    : QObject(parent)
{}

VPNProvider *VPNProvider::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return AppRoot::forEngine(qmlEngine)->vpnProvider();
}

void VPNProvider::syncVPNState()
{
    // The core host is not part of this build yet, so its status is always "disconnected".
    const QString status = QStringLiteral("disconnected");
    logLine(QStringLiteral("syncVPNState - 当前VPN状态: ") + status);
    if (m_state != State::Disconnected)
        setState(State::Disconnected);
}

void VPNProvider::reset()
{
    m_mode = Mode::Smart;
    setState(State::Disconnected);
}

void VPNProvider::setState(State state)
{
    m_state = state;
    emit changed();
}

} // namespace velmora
