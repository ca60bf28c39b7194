# The in-app web page and the customer-service page.
include(${CMAKE_CURRENT_LIST_DIR}/webpage.cmake)
