#!/bin/sh
# Installs the Debian packages that building, running and testing need,
# where they are missing. clang and libclang-rt-dev build the fuzz targets
# (libFuzzer); qt6-translations-l10n holds Qt's own texts in other languages
# (the standard buttons); pkexec, polkitd and dbus-daemon run the route tool's
# elevation for real; strace stops the tool at chosen steps in tests.
set -e
packages="build-essential cmake pkg-config clang libclang-rt-dev qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev libmnl-dev libfontconfig-dev
libcurl4-openssl-dev libgtest-dev fonts-liberation2 xvfb xauth imagemagick
iproute2 util-linux desktop-file-utils appstream groff-base lintian systemd libxml2-utils strace
pkexec polkitd dbus-daemon dbus-bin"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
