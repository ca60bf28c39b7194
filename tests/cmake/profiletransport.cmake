# The configure step's check of plain-http addresses in a deployment profile, run as CMake scripts:
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P profiletransport.cmake
# Each case validates a variant of the development profile in a CMake process of its own (a refusal
# ends that process) and compares its outcome and messages with what is expected.
cmake_minimum_required(VERSION 3.25)

file(READ "${SOURCE_DIR}/deploy/development.json" base)
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/validate.cmake" "
include(\"${SOURCE_DIR}/cmake/Deployment.cmake\")
set(VELMORA_DEPLOYMENT \"\${PROFILE}\")
velmora_validate_deployment(\"\${PROFILE}\" \"${WORK_DIR}/profile.cpp\")
")

set(failures 0)
# check(<name> <require ON/OFF> <expect: ok|warn|fail> <text expected in the output or ""> <json path...> <value>)
function(check name require expect text)
    set(args ${ARGN})
    list(POP_BACK args value)
    set(profile "${base}")
    if(args)
        string(JSON profile SET "${profile}" ${args} "\"${value}\"")
    endif()
    file(WRITE "${WORK_DIR}/${name}.json" "${profile}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -DPROFILE=${WORK_DIR}/${name}.json -DVELMORA_REQUIRE_HTTPS=${require}
                -P "${WORK_DIR}/validate.cmake"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # CMake wraps long messages: compare on single blanks.
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    set(ok TRUE)
    if(expect STREQUAL "fail")
        if(status EQUAL 0)
            set(ok FALSE)
        endif()
    elseif(NOT status EQUAL 0)
        set(ok FALSE)
    endif()
    if(expect STREQUAL "ok" AND out MATCHES "plain http")
        set(ok FALSE)
    endif()
    if(text AND NOT out MATCHES "${text}")
        set(ok FALSE)
    endif()
    if(NOT ok)
        message(SEND_ERROR "case ${name}: expected ${expect}, got status ${status}:\n${out}")
    endif()
endfunction()

check(development-profile ON ok "" "")
check(https-api ON ok "" apiDefaultDomain "https://api.example.com")
check(loopback-name OFF ok "" apiDefaultDomain "http://localhost:8080")
check(http-api-warns OFF warn "\"apiDefaultDomain\" uses plain http for api.example.com" apiDefaultDomain "http://api.example.com")
check(http-api-refused ON fail "VELMORA_REQUIRE_HTTPS" apiDefaultDomain "http://api.example.com")
check(http-host-list ON fail "\"hostListUrls.1\" uses plain http for cdn.example.com" hostListUrls 1 "http://cdn.example.com/h.txt")
check(http-site OFF warn "\"supportSiteUrl\" uses plain http" supportSiteUrl "http://www.example.com/")
check(http-main-site ON fail "\"mainSiteUrl\"" mainSiteUrl "http://10.0.0.5/")
