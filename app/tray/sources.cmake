# The notification-area icon and its menu.
list(APPEND APP_SOURCES
    tray/traymenu.h tray/traymenu.cpp
    tray/trayicon.h tray/trayicon.cpp
    tray/systemtray.h tray/systemtray.cpp
)
