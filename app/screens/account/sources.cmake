# Sign-in, registration, password reset and account binding.
include(${CMAKE_CURRENT_LIST_DIR}/login.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/registration.cmake OPTIONAL)
