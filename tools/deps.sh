#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing;
# with --tests, also what only the tests use.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libtinyxml-dev
    liblog4cplus-dev
    libopenal-dev libvorbis-dev libogg-dev
    libtheora-dev libpng-dev libjpeg62-turbo-dev libturbojpeg0-dev zlib1g-dev libbox2d-dev
    libsdl2-dev libx11-dev libstb-dev libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    fonts-dejavu-core librsvg2-bin
    locales
)
# The tests' own X server and window manager, for the checks on a real display.
[ "${1:-}" = "--tests" ] && packages+=(xvfb openbox x11-utils)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
