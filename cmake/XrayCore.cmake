# The core library beside torvik and the core's geo data in the build tree.
#
# With a new enough Go (on PATH or in Go's usual install folders) the real core is built from
# xraycore/ as bin/libXray.so (go build -buildmode=c-shared, the module pinned in go.sum), and the geo
# files are generated into bin/data/velmora_assets/assets/geo. Without Go the stand-in core
# (tools/stand-in-core) takes its place, so the client still builds and runs.
#
#   VELMORA_CORE     auto (real when Go is found), real (fail without Go), standin
#   VELMORA_GEO_DIR  a deployment's own geoip.dat and geosite.dat, copied instead of generated
#
# Sets VELMORA_REAL_CORE (ON/OFF), VELMORA_GO_EXECUTABLE and the targets xraycore (the library),
# xraygeo (the geo files) and, for tests, xray-server (the core's own executable, not installed).

set(VELMORA_CORE "auto" CACHE STRING "Core library beside torvik: auto, real or standin")
set_property(CACHE VELMORA_CORE PROPERTY STRINGS auto real standin)
set(VELMORA_GEO_DIR "" CACHE PATH "Folder holding the core's geoip.dat and geosite.dat, supplied by the deployment")
set(VELMORA_TOR_GEOIP_DIR "/usr/share/tor" CACHE PATH "Folder of Tor's geoip and geoip6 files (Debian's tor-geoipdb)")

set(velmoraGoMinimum "1.26")
set(velmoraCoreSource "${PROJECT_SOURCE_DIR}/xraycore")
set(velmoraGeoOutput "${CMAKE_BINARY_DIR}/bin/data/velmora_assets/assets/geo")

set(VELMORA_REAL_CORE OFF)
if(NOT VELMORA_CORE STREQUAL "standin")
    find_program(VELMORA_GO_EXECUTABLE go
        HINTS "$ENV{GOROOT}/bin" /usr/local/go/bin /usr/lib/go/bin "$ENV{HOME}/go/bin" "$ENV{HOME}/sdk/go/bin"
              "$ENV{ProgramFiles}/Go/bin" "C:/Program Files/Go/bin")
    set(velmoraGoVersion "")
    if(VELMORA_GO_EXECUTABLE)
        execute_process(COMMAND "${VELMORA_GO_EXECUTABLE}" env GOVERSION
            OUTPUT_VARIABLE velmoraGoVersion OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        string(REGEX REPLACE "^go([0-9.]+).*$" "\\1" velmoraGoVersion "${velmoraGoVersion}")
    endif()
    if(velmoraGoVersion AND velmoraGoVersion VERSION_GREATER_EQUAL velmoraGoMinimum)
        set(VELMORA_REAL_CORE ON)
    elseif(VELMORA_CORE STREQUAL "real")
        message(FATAL_ERROR "VELMORA_CORE=real needs Go ${velmoraGoMinimum} or newer; found: "
                            "'${VELMORA_GO_EXECUTABLE}' ${velmoraGoVersion}")
    else()
        message(STATUS "Core library: no Go ${velmoraGoMinimum} or newer found "
                       "('${VELMORA_GO_EXECUTABLE}' ${velmoraGoVersion}); using the stand-in core, which "
                       "carries no traffic. Install Go to build the real core.")
    endif()
endif()

if(NOT VELMORA_REAL_CORE)
    if(VELMORA_CORE STREQUAL "standin")
        message(STATUS "Core library: the stand-in core (VELMORA_CORE=standin)")
    endif()
    return()
endif()

file(STRINGS "${velmoraCoreSource}/go.mod" velmoraXrayRequire REGEX "github.com/xtls/xray-core v")
string(REGEX REPLACE ".*xray-core (v[^ ]+).*" "\\1" velmoraXrayVersion "${velmoraXrayRequire}")
message(STATUS "Core library: the Xray core ${velmoraXrayVersion} built from xraycore/ with "
               "${VELMORA_GO_EXECUTABLE} (go${velmoraGoVersion})")

# Builds are reproducible from go.sum alone; the module and build caches make the next build quick.
set(velmoraGoEnv "${CMAKE_COMMAND}" -E env CGO_ENABLED=1 GOFLAGS=-mod=readonly GOTOOLCHAIN=local)
set(velmoraGoBuild "${VELMORA_GO_EXECUTABLE}" build -trimpath -buildvcs=false)
file(GLOB velmoraCoreGoFiles CONFIGURE_DEPENDS "${velmoraCoreSource}/corelib/*.go")
set(velmoraCoreLibrary "${CMAKE_BINARY_DIR}/bin/libXray${CMAKE_SHARED_LIBRARY_SUFFIX}")
add_custom_command(
    OUTPUT "${velmoraCoreLibrary}"
    COMMAND ${velmoraGoEnv} ${velmoraGoBuild} -buildmode=c-shared "-ldflags=-s -w" -o "${velmoraCoreLibrary}" ./corelib
    DEPENDS ${velmoraCoreGoFiles} "${velmoraCoreSource}/go.mod" "${velmoraCoreSource}/go.sum"
    WORKING_DIRECTORY "${velmoraCoreSource}"
    COMMENT "Building the Xray core library (Go)"
    VERBATIM)
add_custom_target(xraycore ALL DEPENDS "${velmoraCoreLibrary}")

# The geo data: a deployment's own files, or generated from the domain lists in xraycore/ and Tor's
# address ranges.
set(velmoraGeoFiles "${velmoraGeoOutput}/geoip.dat" "${velmoraGeoOutput}/geosite.dat")
if(VELMORA_GEO_DIR)
    add_custom_command(
        OUTPUT ${velmoraGeoFiles}
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${velmoraGeoOutput}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${VELMORA_GEO_DIR}/geoip.dat" "${VELMORA_GEO_DIR}/geosite.dat" "${velmoraGeoOutput}"
        DEPENDS "${VELMORA_GEO_DIR}/geoip.dat" "${VELMORA_GEO_DIR}/geosite.dat"
        COMMENT "Copying the deployment's geo data"
        VERBATIM)
    add_custom_target(xraygeo ALL DEPENDS ${velmoraGeoFiles})
elseif(EXISTS "${VELMORA_TOR_GEOIP_DIR}/geoip" AND EXISTS "${VELMORA_TOR_GEOIP_DIR}/geoip6")
    file(GLOB velmoraGeoInputs CONFIGURE_DEPENDS "${velmoraCoreSource}/geodata/*.go" "${velmoraCoreSource}/geodata/domains/*")
    set(velmoraGeoTool "${CMAKE_BINARY_DIR}/xraycore/geodata${CMAKE_EXECUTABLE_SUFFIX}")
    add_custom_command(
        OUTPUT ${velmoraGeoFiles}
        COMMAND ${velmoraGoEnv} ${velmoraGoBuild} -o "${velmoraGeoTool}" ./geodata
        COMMAND "${velmoraGeoTool}" -domains "${velmoraCoreSource}/geodata/domains"
                -ipv4 "${VELMORA_TOR_GEOIP_DIR}/geoip" -ipv6 "${VELMORA_TOR_GEOIP_DIR}/geoip6" -out "${velmoraGeoOutput}"
        DEPENDS ${velmoraGeoInputs} "${velmoraCoreSource}/go.sum"
                "${VELMORA_TOR_GEOIP_DIR}/geoip" "${VELMORA_TOR_GEOIP_DIR}/geoip6"
        WORKING_DIRECTORY "${velmoraCoreSource}"
        COMMENT "Generating the core's geo data"
        VERBATIM)
    add_custom_target(xraygeo ALL DEPENDS ${velmoraGeoFiles})
else()
    message(WARNING "No geo data: ${VELMORA_TOR_GEOIP_DIR}/geoip and geoip6 are missing (Debian's "
                    "tor-geoipdb) and VELMORA_GEO_DIR is not set; smart and global routing will not start")
endif()

# The core's own executable, for tests that run a real server on loopback.
if(VELMORA_BUILD_TESTS)
    set(VELMORA_XRAY_SERVER "${CMAKE_BINARY_DIR}/xraycore/xray${CMAKE_EXECUTABLE_SUFFIX}")
    add_custom_command(
        OUTPUT "${VELMORA_XRAY_SERVER}"
        COMMAND ${velmoraGoEnv} ${velmoraGoBuild} -o "${VELMORA_XRAY_SERVER}" github.com/xtls/xray-core/main
        DEPENDS "${velmoraCoreSource}/go.mod" "${velmoraCoreSource}/go.sum"
        WORKING_DIRECTORY "${velmoraCoreSource}"
        COMMENT "Building the Xray server for the tunnel tests (Go)"
        VERBATIM)
    add_custom_target(xray-server DEPENDS "${VELMORA_XRAY_SERVER}")
endif()
