#!/usr/bin/env bash
# Installs everything the client, its tools and its tests need on Debian 12 (as root or with sudo).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format clang-tidy
    qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev
    qt6-tools-dev qt6-declarative-dev-tools
    qcoro-qt6-dev qtkeychain-qt6-dev libssl-dev nlohmann-json3-dev libbenchmark-dev
    qml6-module-qtqml qml6-module-qtqml-models
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-shapes
    qml6-module-qtqml-workerscript qml6-module-qtwebengine qml6-module-qttest
    fonts-wqy-microhei fonts-noto-color-emoji
    gnome-keyring dbus dbus-x11 xvfb openssl
    # The fuzz targets: clang with its libFuzzer and sanitizer runtimes (scripts/fuzz.sh).
    clang libclang-rt-14-dev
    # Country address ranges for the core's geo data (xraycore/geodata).
    tor-geoipdb
    # The Windows code is built with MinGW-w64 and its checks run under Wine (scripts/test-windows.sh).
    g++-mingw-w64-x86-64-posix wine64 wine
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
