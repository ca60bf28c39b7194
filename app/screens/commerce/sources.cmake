# The purchase and content pages: the activity centre and the update dialog, and the plan screens.
include(${CMAKE_CURRENT_LIST_DIR}/activity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/plans.cmake)
