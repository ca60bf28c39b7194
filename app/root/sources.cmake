# The composition root: the application root that builds and wires the process-wide objects, the entry
# sequence, and the start-up screen that hands over to the first real page.
list(APPEND APP_SOURCES
    root/approot.h root/approot.cpp
    root/entrysequence.h root/entrysequence.cpp
    root/startupcontroller.h root/startupcontroller.cpp
)
list(APPEND APP_QML_FILES
    root/StartupScreen.qml
)
