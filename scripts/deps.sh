#!/bin/sh
# Installs the Debian packages that building, running and testing need,
# where they are missing. clang and libclang-rt-dev build the fuzz targets
# (libFuzzer).
set -e
packages="build-essential cmake pkg-config clang libclang-rt-dev qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools libgl-dev libmnl-dev libfontconfig-dev
libcurl4-openssl-dev libgtest-dev fonts-liberation2 xvfb xauth imagemagick
iproute2 util-linux desktop-file-utils appstream groff-base lintian systemd libxml2-utils strace"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
