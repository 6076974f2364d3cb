#!/bin/sh
# Installs the Debian packages the game needs to build, test and run, only those that are missing.
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld
libsdl2-dev libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev libvorbis-dev libogg-dev
libpixman-1-dev libgtest-dev libgmock-dev libbenchmark-dev
libx11-dev libxext-dev libibus-1.0-dev
fonts-vlgothic fonts-dejavu-core vorbis-tools xvfb libxtst-dev xdotool openbox clang-format dbus
ibus ibus-anthy"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Please run as root:"
    echo "  apt-get update && apt-get install -y$missing"
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
