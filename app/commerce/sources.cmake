# Commerce and content: plans and orders, activities and the version check.
include(${CMAKE_CURRENT_LIST_DIR}/content.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/plans.cmake)
