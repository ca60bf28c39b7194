# Published content: the activity record, the update offer, and the version check run by the home
# screen.
list(APPEND APP_SOURCES
    commerce/activity.h commerce/activity.cpp
    commerce/updateoffer.h commerce/updateoffer.cpp
    commerce/updatechecker.h commerce/updatechecker.cpp
)
