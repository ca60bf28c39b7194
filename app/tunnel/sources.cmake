list(APPEND APP_SOURCES
    tunnel/systemproxy.h tunnel/systemproxy.cpp
    tunnel/desktopproxy.h tunnel/desktopproxy.cpp
    tunnel/proxyguard.h tunnel/proxyguard.cpp
    tunnel/operationqueue.h tunnel/operationqueue.cpp
    tunnel/vpnprovider.h tunnel/vpnprovider.cpp tunnel/vpnprovidernodes.cpp tunnel/vpnproviderheartbeat.cpp
    tunnel/vpnproviderlatency.cpp tunnel/vpnprovidermembership.cpp tunnel/vpnproviderautoconnect.cpp
    tunnel/latencyprobe.h tunnel/latencyprobe.cpp
    tunnel/latencytester.h tunnel/latencytester.cpp
    tunnel/hostlookupgate.h tunnel/hostlookupgate.cpp
)
list(APPEND APP_SOURCES
    tunnel/linktable.h tunnel/linktable.cpp
    tunnel/nameindex.h tunnel/nameindex.cpp
    tunnel/linkparts.h tunnel/linkparts.cpp
    tunnel/linkreader.h tunnel/linkreader.cpp
    tunnel/strictbase64.h tunnel/strictbase64.cpp
    tunnel/utf8text.h tunnel/utf8text.cpp
    tunnel/servernode.h tunnel/servernode.cpp
    tunnel/subscription.h tunnel/subscription.cpp
    tunnel/subscriptionfetcher.h tunnel/subscriptionfetcher.cpp
    tunnel/vlessnode.h tunnel/vlessnode.cpp
    tunnel/xrayconfig.h tunnel/xrayconfig.cpp
    tunnel/xraystartrequest.h tunnel/xraystartrequest.cpp
    tunnel/trafficmeter.h tunnel/trafficmeter.cpp
    tunnel/tunnelhealth.h tunnel/tunnelhealth.cpp
)
list(APPEND APP_SOURCES
    tunnel/xraycorelibrary.h tunnel/xraycorelibrary.cpp
    tunnel/corehost.h tunnel/corehost.cpp
    tunnel/coreworker.h tunnel/coreworker.cpp
    tunnel/tunnelmonitor.h tunnel/tunnelmonitor.cpp
)
