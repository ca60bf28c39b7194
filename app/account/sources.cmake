list(APPEND APP_SOURCES
    account/authprovider.h account/authprovider.cpp
    account/authprovideraccounts.cpp
    account/authprovideruserinfo.cpp
    account/membership.h account/membership.cpp
)
