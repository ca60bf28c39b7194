# The home screens and node selection.
include(${CMAKE_CURRENT_LIST_DIR}/home.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/nodeselection.cmake)
