#pragma once
// A root signed in on a machine that can connect: a RootRig seeded as signed in past the first launch,
// with the stand-in core as its core library, fake reg/powershell/gsettings on PATH, build number
// "110", the heartbeat answered and a subscription of nodes served at "/sub/token".

#include "faketools.h"
#include "rootrig.h"
#include "standincore.h"

#include <QDateTime>
#include <QStringList>

namespace velmora {
struct TunnelTiming;
}

namespace velmora::test {

struct SignedInRig
{
    StandInCore core;
    FakeTools tools;
    RootRig rig; // last, so that the root goes before the core and the tools

    explicit SignedInRig(const QStringList &nodes = {QStringLiteral("香港 01")});

    AppRoot &root() const { return *rig.root; }
    QString subscriptionUrl() const;
    // "/sub/token" serves these nodes from now on.
    void serveNodes(const QStringList &names);
    // "/getUserInfo" answers this account, whose subscription is the one above.
    void serveUser(const QDateTime &expiry, const QString &identity = QStringLiteral("member"));

    // One link per name on 203.0.113.11, .12, … (port 443), Base64 as subscription servers send it.
    static QByteArray subscription(const QStringList &names);
    // The core's waits return at once and its clock stands still.
    static TunnelTiming instantTiming();
};

} // namespace velmora::test
