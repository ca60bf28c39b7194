# Sign-in, registration, password reset and account binding.
include(${CMAKE_CURRENT_LIST_DIR}/login.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/registration.cmake)
