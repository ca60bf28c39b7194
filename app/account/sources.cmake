list(APPEND APP_SOURCES
    account/authprovider.h account/authprovider.cpp
    account/membership.h account/membership.cpp
)
