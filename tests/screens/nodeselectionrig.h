#pragma once
// A real root for the node selection tests: the core host on the stand-in core library, fake
// `reg`/`powershell` on PATH, a backend on 127.0.0.1 serving the subscription and the heartbeat, and
// saved flags that land a started window on the sign-in page.

#include "faketools.h"
#include "logcapture.h"
#include "rootrig.h"
#include "standincore.h"

#include <QStringList>
#include <memory>

namespace velmora::test {

class NodeSelectionRig final
{
public:
    NodeSelectionRig();
    ~NodeSelectionRig();

    AppRoot &root() { return *m_rig->root; }
    StandInCore &core() { return m_core; }
    LogCapture &log() { return m_log; }

    // The subscription serves one link per name, in order; the server of the n-th is serverOf(n), a
    // loopback address with a closed port.
    // `servers` ("host:port"), when given, replaces the addresses of the first nodes.
    void serveNodes(const QStringList &names, const QStringList &servers = {});
    static QString serverOf(int position);
    // The core host downloads the subscription into its link table, as the home screen's start does.
    void fetchSubscription();
    // How many times the node list was read from the core host.
    int nodeLoads() const;

private:
    StandInCore m_core;
    FakeTools m_tools;
    LogCapture m_log;
    std::unique_ptr<RootRig> m_rig;
};

} // namespace velmora::test
