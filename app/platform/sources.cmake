list(APPEND APP_SOURCES
    platform/processrunner.h platform/processrunner.cpp
    platform/urllauncher.h platform/urllauncher.cpp
    platform/protectedstore.h platform/protectedstorefactory.cpp
    platform/proxysettings.h platform/proxysettingsfactory.cpp
    platform/desktopproxysettings.h platform/desktopproxysettingsfactory.cpp
    platform/autostart.h platform/autostartfactory.cpp
)
if(WIN32)
    list(APPEND APP_SOURCES
        platform/dpapiprotectedstore.h platform/dpapiprotectedstore.cpp
        platform/windows/dpapi.h platform/windows/dpapi.cpp
        platform/windows/versionresource.h platform/windows/versionresource.cpp
        platform/windows/windowsproxysettings.h platform/windows/windowsproxysettings.cpp
        platform/registryautostart.h platform/registryautostart.cpp
        platform/windows/runkey.h platform/windows/runkey.cpp
    )
else()
    list(APPEND APP_SOURCES
        platform/linux/keychainprotectedstore.h platform/linux/keychainprotectedstore.cpp
        platform/linux/linuxproxysettings.h platform/linux/linuxproxysettings.cpp
        platform/linux/linuxdesktopproxysettings.h platform/linux/linuxdesktopproxysettings.cpp
        platform/linux/xdgautostart.h platform/linux/xdgautostart.cpp
    )
endif()
