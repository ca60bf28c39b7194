# velmora_host_resources(<output .rc>): writes torvik's resource script (icon 101, manifest, version
# resource) with the version of cmake/Version.cmake. Used by host/ and by tests/windows, which checks
# what the resource says.
include("${CMAKE_CURRENT_LIST_DIR}/Version.cmake")

function(velmora_host_resources output)
    set(resources "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../host/resources")
    cmake_path(ABSOLUTE_PATH resources NORMALIZE)
    set(VELMORA_RC_ICON "${resources}/velmora.ico")
    set(VELMORA_RC_MANIFEST "${resources}/torvik.manifest")
    string(REPLACE "." "," commas "${VELMORA_VERSION}")
    set(VELMORA_RC_VERSION_COMMAS "${commas},${VELMORA_BUILD_NUMBER}")
    set(VELMORA_RC_VERSION_TEXT "${VELMORA_VERSION}+${VELMORA_BUILD_NUMBER}")
    configure_file("${resources}/torvik.rc.in" "${output}" @ONLY)
endfunction()
