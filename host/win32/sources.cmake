# The host's Win32 pieces (standard library and Win32 only): listed once for torvik and for the
# Windows checks in tests/windows. Paths are absolute, so either may include this file.
set(VELMORA_HOST_WIN32_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/comapartment.h ${CMAKE_CURRENT_LIST_DIR}/comapartment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console.h ${CMAKE_CURRENT_LIST_DIR}/console.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crashguard.h ${CMAKE_CURRENT_LIST_DIR}/crashguard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dllsearch.h ${CMAKE_CURRENT_LIST_DIR}/dllsearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hostmessages.h ${CMAKE_CURRENT_LIST_DIR}/hostmessages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/proxyswitchoff.h ${CMAKE_CURRENT_LIST_DIR}/proxyswitchoff.cpp
    ${CMAKE_CURRENT_LIST_DIR}/processwait.h ${CMAKE_CURRENT_LIST_DIR}/processwait.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instancelock.h ${CMAKE_CURRENT_LIST_DIR}/instancelock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowicon.h ${CMAKE_CURRENT_LIST_DIR}/windowicon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowtheme.h ${CMAKE_CURRENT_LIST_DIR}/windowtheme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowcloak.h ${CMAKE_CURRENT_LIST_DIR}/windowcloak.cpp
)
set(VELMORA_HOST_WIN32_LIBRARIES ole32 dwmapi user32 advapi32)
