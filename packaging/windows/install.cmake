# What the Windows package holds beside torvik.exe and app.dll (installed by host/CMakeLists.txt):
# the Qt runtime, the core library and the core's geo data, where the client looks for them.
#   <prefix>/torvik.exe, app.dll, Qt DLLs, plugins and QML modules, the compiler runtime
#   <prefix>/libXray.dll                                   (VELMORA_XRAY_LIBRARY, else the one built)
#   <prefix>/data/velmora_assets/assets/geo/geoip.dat      (VELMORA_GEO_DIR, else the ones generated)
#   <prefix>/data/velmora_assets/assets/geo/geosite.dat
# The other assets (the customer-service page, the payment icons) are compiled into app.dll.
set(VELMORA_XRAY_LIBRARY "" CACHE FILEPATH "The Xray core library (libXray.dll) supplied by the deployment")
# Keep in step with WindowsXrayService::kAssetFolder.
set(VELMORA_ASSET_FOLDER "velmora_assets")

# Qt's DLLs, plugins and the QML modules that the app's QML imports (the web engine among them), and
# the Visual C++ runtime.
install(CODE "
    execute_process(
        COMMAND \"$<TARGET_FILE:Qt6::windeployqt>\"
            --qmldir \"${PROJECT_SOURCE_DIR}/app\"
            --compiler-runtime --no-translations
            --dir \"\${CMAKE_INSTALL_PREFIX}\"
            \"\${CMAKE_INSTALL_PREFIX}/torvik.exe\" \"\${CMAKE_INSTALL_PREFIX}/app.dll\"
        COMMAND_ERROR_IS_FATAL ANY)
")

# OpenSSL for app.dll's signing and cipher (and Qt's TLS backend, which falls back to Schannel
# without it): the DLLs beside the import libraries' folder, as vcpkg lays them out.
get_filename_component(velmoraOpenSslBin "${OPENSSL_CRYPTO_LIBRARY}/../../bin" ABSOLUTE)
file(GLOB velmoraOpenSslDlls "${velmoraOpenSslBin}/libcrypto-3*.dll" "${velmoraOpenSslBin}/libssl-3*.dll")
install(FILES ${velmoraOpenSslDlls} DESTINATION .)

if(VELMORA_XRAY_LIBRARY)
    install(FILES "${VELMORA_XRAY_LIBRARY}" DESTINATION . RENAME libXray.dll)
elseif(TARGET xraycore)
    install(FILES "${CMAKE_BINARY_DIR}/bin/libXray.dll" DESTINATION .)
else()
    message(WARNING "VELMORA_XRAY_LIBRARY is not set: the package will have no core library")
endif()
if(TARGET xraygeo)
    install(FILES "${CMAKE_BINARY_DIR}/bin/data/${VELMORA_ASSET_FOLDER}/assets/geo/geoip.dat"
                  "${CMAKE_BINARY_DIR}/bin/data/${VELMORA_ASSET_FOLDER}/assets/geo/geosite.dat"
        DESTINATION "data/${VELMORA_ASSET_FOLDER}/assets/geo")
elseif(VELMORA_GEO_DIR)
    install(FILES "${VELMORA_GEO_DIR}/geoip.dat" "${VELMORA_GEO_DIR}/geosite.dat"
        DESTINATION "data/${VELMORA_ASSET_FOLDER}/assets/geo")
else()
    message(WARNING "VELMORA_GEO_DIR is not set: the package will have no geo data")
endif()
