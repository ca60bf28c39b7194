# What every page's controller shares: the root lookup and the services it asks for.
list(APPEND APP_SOURCES
    screens/screencontroller.h screens/screencontroller.cpp
)
