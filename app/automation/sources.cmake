# The local automation server for outside tests; only in builds configured with VELMORA_AUTOMATION.
list(APPEND APP_SOURCES
    automation/sceneitems.h automation/sceneitems.cpp
    automation/itemquery.h automation/itemquery.cpp
    automation/inputdelivery.h automation/inputdelivery.cpp
    automation/keystroke.h automation/keystroke.cpp
    automation/accessibleinfo.h automation/accessibleinfo.cpp
    automation/jsonproperty.h automation/jsonproperty.cpp
    automation/automationcommands.h automation/automationcommands.cpp
    automation/automationserver.h automation/automationserver.cpp
)
