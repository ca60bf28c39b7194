# The floor under everything: the one way diagnostic lines are written.
list(APPEND APP_SOURCES
    base/log.h base/log.cpp
)
