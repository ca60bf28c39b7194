list(APPEND APP_SOURCES
    tunnel/systemproxy.h tunnel/systemproxy.cpp
    tunnel/vpnprovider.h tunnel/vpnprovider.cpp
)
