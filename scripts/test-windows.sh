#!/usr/bin/env bash
# Builds the Windows code (tests/windows: the Win32 parts of app/platform/windows and host/win32, the
# host's resources, the stand-in core as libXray.dll) with MinGW-w64 and runs its checks under wine64
# in a private, throw-away Wine prefix. With Go it also cross-builds the real core (xraycore/) as
# libXray.dll with its geo data and checks it under Wine too. Fails when a check fails. Build folder:
# $VELMORA_MINGW_BUILD_DIR (default build-mingw).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMORA_MINGW_BUILD_DIR:-build-mingw}"
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

# The real core for Windows, the library the package ships, and the geo data beside it.
real_core_option=()
if bash scripts/find-go.sh >/dev/null; then
    real_core="$PWD/$build_dir/realcore"
    bash scripts/build-windows-core.sh "$real_core"
    # Wine sees this machine's root as drive Z:.
    real_core_option=(-DVELMORA_REAL_CORE_DIR="Z:$(printf '%s' "$real_core" | tr / '\\')")
else
    echo "test-windows: no Go found, the real core is not cross-built or checked" >&2
fi

cmake -S tests/windows -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/cmake/compiler-launcher.sh" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tests/windows/run-under-wine.sh" "${real_core_option[@]}"
cmake --build "$build_dir" --parallel "$(nproc)"

# The Qt code's Windows branches, which need Qt for Windows to build: parsed and type-checked by MinGW
# against this machine's Qt headers (configured for Linux, so this checks the code, not a build).
qt=/usr/include/x86_64-linux-gnu/qt6
qt_includes=()
for module in "" QtCore QtGui QtWidgets QtQml QtQuick QtNetwork QtQuickControls2; do qt_includes+=(-isystem "$qt/$module"); done
for source in host/platformhost.cpp host/windowsmessagefilter.cpp host/hostwindow.cpp host/main.cpp \
    app/core/packageinfo.cpp app/platform/windows/dpapiprotectedstore.cpp app/platform/protectedstorefactory.cpp \
    app/platform/deviceinformationfactory.cpp app/platform/urllauncher.cpp app/tunnel/xraycorelibrary.cpp \
    app/platform/windows/registryautostart.cpp app/platform/autostartfactory.cpp \
    app/platform/desktopproxysettingsfactory.cpp app/platform/customerservicefile.cpp app/platform/privatefiles.cpp \
    app/platform/proxysettingswriterfactory.cpp app/platform/windows/windowsproxysettingswriter.cpp; do
    x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE \
        -DVELMORA_VERSION='"0"' -DVELMORA_BUILD_NUMBER='"0"' -Ihost -Iapp "${qt_includes[@]}" \
        -isystem /usr/include/qcoro6 -isystem /usr/include/qcoro6/QCoro -isystem /usr/include/qcoro6/qcoro "$source"
done

# A fresh prefix per run: the checks write the registry of "the machine" (HKCU, Internet Settings).
export WINEPREFIX="$PWD/$build_dir/wineprefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
rm -rf "$WINEPREFIX"
stop_wine() { "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT
"$wine64" wineboot --init >/dev/null 2>&1
# Windows without a display (the null driver still makes real windows), reporting Windows 10: its
# build (18362) then differs from the registry's CurrentBuildNumber, which the checks rely on.
"$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
"$wine64" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
# The settings take effect when the prefix's server starts again.
"$wineserver" -k
"$wineserver" -w

# Wine 8 lacks bcryptprimitives.dll, which the Go runtime in the real core needs: the checks' own
# stand-in goes into this prefix's system folder.
if [ -f "$build_dir/bin/bcryptprimitives.dll" ]; then
    cp "$build_dir/bin/bcryptprimitives.dll" "$WINEPREFIX/drive_c/windows/system32/"
fi

# One server for all checks, rather than one started (and waited out) per program, and the prefix's
# background services started now, away from CTest's output pipes (they would hold them open).
"$wineserver" -p
"$wine64" cmd /c exit </dev/null >/dev/null 2>&1

export VELMORA_CHECK_UNDER_WINE=1 VELMORA_CHECK_OS_BUILD="${VELMORA_CHECK_OS_BUILD:-18362}"
ctest --test-dir "$build_dir" --output-on-failure --timeout 180
