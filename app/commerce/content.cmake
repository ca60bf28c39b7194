# Published content: the activity record, the update offer, the version check run by the home screen
# and the update dialog's logic.
list(APPEND APP_SOURCES
    commerce/activity.h commerce/activity.cpp
    commerce/updateoffer.h commerce/updateoffer.cpp
    commerce/updateofferprompt.h commerce/updateofferprompt.cpp
    commerce/updatechecker.h commerce/updatechecker.cpp
)
