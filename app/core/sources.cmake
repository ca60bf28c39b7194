# The base services the root composes: clock, deployment settings, preferences, start-up switches,
# package information, navigation, and the lookup that QML singletons are answered through.
list(APPEND APP_SOURCES
    core/clock.h core/clock.cpp
    core/deploymentsettings.h core/deploymentsettings.cpp
    core/preferencekeys.h core/preferences.h core/preferences.cpp
    core/startupoptions.h core/startupoptions.cpp
    core/platformchannel.h
    core/firebasecore.h core/firebasecore.cpp
    core/packageinfo.h core/packageinfo.cpp
    core/navigator.h core/navigator.cpp
    core/qmlsingletons.h core/qmlsingletons.cpp
)
# The navigator's switch from screen to page has no default: a screen without a page stops the build.
set_source_files_properties(core/navigator.cpp PROPERTIES
    COMPILE_OPTIONS "$<IF:$<CXX_COMPILER_ID:MSVC>,/we4062,-Werror=switch>")
