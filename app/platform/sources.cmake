# The seams to the operating system, one factory file per seam picking the platform's implementation.
list(APPEND APP_SOURCES
    platform/processrunner.h platform/processrunner.cpp
    platform/urllauncher.h platform/urllauncher.cpp
    platform/protectedstore.h platform/protectedstorefactory.cpp
    platform/proxysettings.h platform/proxysettingsfactory.cpp
    platform/proxysettingswriter.h platform/proxysettingswriterfactory.cpp
    platform/desktopproxysettings.h platform/desktopproxysettingsfactory.cpp
    platform/autostart.h platform/autostartfactory.cpp
    platform/deviceinformation.h platform/deviceinformationfactory.cpp
    platform/devicefacts.h platform/devicefacts.cpp
    platform/customerservicefile.h platform/customerservicefile.cpp
    platform/privatefiles.h platform/privatefiles.cpp
    # Windows' registry writer runs its tools through ProcessRunner: built everywhere, so tests run it
    # against fake tools on PATH (only the factory picks it, on Windows).
    platform/windows/windowsproxysettingswriter.h platform/windows/windowsproxysettingswriter.cpp
)
if(WIN32)
    list(APPEND APP_SOURCES
        platform/windows/dpapi.h platform/windows/dpapi.cpp
        platform/windows/dpapiprotectedstore.h platform/windows/dpapiprotectedstore.cpp
        platform/windows/versionresource.h platform/windows/versionresource.cpp
        platform/windows/windowsproxysettings.h platform/windows/windowsproxysettings.cpp
        platform/windows/runkey.h platform/windows/runkey.cpp
        platform/windows/registryautostart.h platform/windows/registryautostart.cpp
        platform/windows/windowsdeviceinformation.h platform/windows/windowsdeviceinformation.cpp
    )
else()
    list(APPEND APP_SOURCES
        platform/linux/keychainprotectedstore.h platform/linux/keychainprotectedstore.cpp
        platform/linux/linuxproxysettings.h platform/linux/linuxproxysettings.cpp
        platform/linux/linuxdesktopproxysettings.h platform/linux/linuxdesktopproxysettings.cpp
        platform/linux/xdgautostart.h platform/linux/xdgautostart.cpp
        platform/linux/linuxdeviceinformation.h platform/linux/linuxdeviceinformation.cpp
    )
endif()
