list(APPEND APP_SOURCES
    core/log.h core/log.cpp
    core/clock.h core/clock.cpp
    core/deploymentsettings.h core/deploymentsettings.cpp
    core/preferences.h core/preferences.cpp
    core/startupoptions.h core/startupoptions.cpp
    core/platformchannel.h
    core/firebasecore.h core/firebasecore.cpp
    core/packageinfo.h core/packageinfo.cpp
    core/navigator.h core/navigator.cpp
    core/approot.h core/approot.cpp
    core/entrysequence.h core/entrysequence.cpp
    core/startupcontroller.h core/startupcontroller.cpp
)
list(APPEND APP_QML_FILES
    core/StartupScreen.qml
)
