list(APPEND APP_SOURCES
    account/authprovider.h account/authprovider.cpp
)
