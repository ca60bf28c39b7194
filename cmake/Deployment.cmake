# Reads the deployment profile, rejects it when a member is missing, of the wrong type or of the
# wrong form (naming the member), and generates a source file that embeds the profile's bytes.

function(_velmora_profile_fail member what)
    message(FATAL_ERROR "Deployment profile ${VELMORA_DEPLOYMENT}: \"${member}\" ${what}")
endfunction()

# Checks that `path` (a list of JSON keys) exists with the JSON type `type`; returns its value.
function(_velmora_profile_get out type)
    set(path ${ARGN})
    string(JOIN "." name ${path})
    string(JSON actual ERROR_VARIABLE err TYPE "${_velmora_profile_json}" ${path})
    if(err)
        _velmora_profile_fail("${name}" "is missing")
    endif()
    if(NOT actual STREQUAL type)
        _velmora_profile_fail("${name}" "must be of JSON type ${type}, found ${actual}")
    endif()
    string(JSON value GET "${_velmora_profile_json}" ${path})
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(_velmora_profile_text out)
    _velmora_profile_get(value STRING ${ARGN})
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(_velmora_profile_url member value)
    if(NOT value MATCHES "^https?://[^/ ]+(/[^ ]*)?$")
        _velmora_profile_fail("${member}" "must be an http or https address, found \"${value}\"")
    endif()
endfunction()

# Plain http to anything but this machine carries tokens, the host list and pages in the clear: a
# warning, or a failure with VELMORA_REQUIRE_HTTPS (release builds).
function(_velmora_profile_transport member value)
    if(value MATCHES "^[Hh][Tt][Tt][Pp]://([^/:]+|\\[[^]]*\\])")
        set(host "${CMAKE_MATCH_1}")
        string(TOLOWER "${host}" host)
        if(host STREQUAL "localhost" OR host MATCHES "^127\\.[0-9.]+$" OR host STREQUAL "[::1]")
            return()
        endif()
        set(text "Deployment profile ${VELMORA_DEPLOYMENT}: \"${member}\" uses plain http for ${host} (${value})")
        if(VELMORA_REQUIRE_HTTPS)
            message(FATAL_ERROR "${text}; VELMORA_REQUIRE_HTTPS needs https")
        endif()
        message(WARNING "${text}: requests and pages travel unencrypted")
    endif()
endfunction()

function(velmora_validate_deployment profile generated_cpp)
    if(NOT EXISTS "${profile}")
        message(FATAL_ERROR "Deployment profile ${profile} does not exist")
    endif()
    file(READ "${profile}" _velmora_profile_json)
    string(JSON root_type ERROR_VARIABLE err TYPE "${_velmora_profile_json}")
    if(err OR NOT root_type STREQUAL "OBJECT")
        message(FATAL_ERROR "Deployment profile ${profile} is not a JSON object: ${err}")
    endif()

    _velmora_profile_text(domain apiDefaultDomain)
    if(NOT domain MATCHES "^https?://[^/ ]+$")
        _velmora_profile_fail(apiDefaultDomain "must be a scheme and host without trailing \"/\", found \"${domain}\"")
    endif()
    _velmora_profile_transport(apiDefaultDomain "${domain}")

    _velmora_profile_get(urls ARRAY hostListUrls)
    string(JSON count LENGTH "${_velmora_profile_json}" hostListUrls)
    if(NOT count EQUAL 2)
        _velmora_profile_fail(hostListUrls "must list exactly two locations, found ${count}")
    endif()
    foreach(i 0 1)
        _velmora_profile_text(url hostListUrls ${i})
        _velmora_profile_url("hostListUrls.${i}" "${url}")
        _velmora_profile_transport("hostListUrls.${i}" "${url}")
    endforeach()

    _velmora_profile_text(key hostListKey)
    string(LENGTH "${key}" key_length)
    if(NOT key_length EQUAL 32 OR NOT key MATCHES "^[!-~]+$")
        _velmora_profile_fail(hostListKey "must be exactly 32 printable ASCII characters")
    endif()

    _velmora_profile_text(pem signingPrivateKeyPem)
    if(NOT pem MATCHES "-----BEGIN (RSA )?PRIVATE KEY-----" OR NOT pem MATCHES "-----END (RSA )?PRIVATE KEY-----")
        _velmora_profile_fail(signingPrivateKeyPem "must be an RSA private key in PEM form (PKCS#8 or PKCS#1)")
    endif()

    _velmora_profile_get(firebase OBJECT firebase)
    foreach(option apiKey appId messagingSenderId projectId authDomain storageBucket measurementId)
        _velmora_profile_text(value firebase ${option})
    endforeach()

    foreach(member supportSiteUrl privacyPolicySiteUrl)
        _velmora_profile_text(url ${member})
        _velmora_profile_url(${member} "${url}")
        _velmora_profile_transport(${member} "${url}")
        if(NOT url MATCHES "/$")
            _velmora_profile_fail(${member} "must end in \"/\"")
        endif()
    endforeach()
    foreach(member mainSiteUrl supportTelegramUrl downloadPageUrl)
        _velmora_profile_text(url ${member})
        _velmora_profile_url(${member} "${url}")
    endforeach()
    _velmora_profile_text(url mainSiteUrl)
    _velmora_profile_transport(mainSiteUrl "${url}")

    _velmora_profile_text(email supportEmail)
    if(NOT email MATCHES "^[^@ ]+@[^@ ]+$")
        _velmora_profile_fail(supportEmail "must be an e-mail address")
    endif()
    _velmora_profile_text(email placeholderEmail)
    if(NOT email MATCHES "^[^@ ]+@[^@ ]+$")
        _velmora_profile_fail(placeholderEmail "must be an e-mail address")
    endif()

    _velmora_profile_text(password defaultPassword)
    if(NOT password MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9]$")
        _velmora_profile_fail(defaultPassword "must be six decimal digits")
    endif()

    _velmora_profile_get(dns OBJECT dns)
    foreach(host aliDnsHost cloudflareDohHost cloudflareServiceHost googleDnsHost dnspodDotHost dnspodDohHost)
        _velmora_profile_text(value dns ${host})
        if(NOT value MATCHES "^[A-Za-z0-9.-]+$")
            _velmora_profile_fail("dns.${host}" "must be a host name")
        endif()
    endforeach()
    _velmora_profile_get(resolvers ARRAY dns chinaResolverDomains)
    string(JSON count LENGTH "${_velmora_profile_json}" dns chinaResolverDomains)
    if(NOT count EQUAL 5)
        _velmora_profile_fail(dns.chinaResolverDomains "must list exactly five domains, found ${count}")
    endif()
    foreach(i RANGE 4)
        _velmora_profile_text(value dns chinaResolverDomains ${i})
        if(NOT value MATCHES "^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$")
            _velmora_profile_fail("dns.chinaResolverDomains.${i}" "must be a registrable domain")
        endif()
    endforeach()

    _velmora_profile_get(cs OBJECT customerService)
    _velmora_profile_text(url customerService baseUrl)
    _velmora_profile_url(customerService.baseUrl "${url}")
    _velmora_profile_text(value customerService websiteToken)
    _velmora_profile_text(value automationSocket)
    string(JSON probe ERROR_VARIABLE probe_missing GET "${_velmora_profile_json}" healthProbeUrl)
    if(NOT probe_missing)
        _velmora_profile_url(healthProbeUrl "${probe}")
    endif()

    # Embed the bytes as a hex array: no quoting rules of the profile's text can break the source.
    file(READ "${profile}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    file(CONFIGURE OUTPUT "${generated_cpp}" CONTENT
"// Generated from the deployment profile; do not edit.
#include \"core/deploymentsettings.h\"

namespace velmora {
static const char kProfileBytes[] = {${bytes} 0x00};
QByteArray DeploymentSettings::builtInProfileJson()
{
    return QByteArray::fromRawData(kProfileBytes, sizeof(kProfileBytes) - 1);
}
} // namespace velmora
" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${profile}")
endfunction()
