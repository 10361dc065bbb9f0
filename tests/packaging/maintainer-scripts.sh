#!/bin/sh
# The package's postinst, prerm and postrm, run the way dpkg runs them but on a
# scratch root (DPKG_ROOT): the boot unit is enabled on the first install,
# an administrator's disable survives an upgrade, a reinstall after removal
# brings back what was there, and purge leaves nothing behind.
set -eu
build=$1
scripts=$build/packaging/debian
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
DESTDIR=$root cmake --install "$build" >/dev/null
mkdir -p "$root/etc" "$root/var/lib"
export DPKG_ROOT="$root" DPKG_MAINTSCRIPT_PACKAGE=trellith
maint() { DPKG_MAINTSCRIPT_NAME=$1 sh "$scripts/$1" "$2" || fail "$1 $2 failed"; }
link=$root/etc/systemd/system/multi-user.target.wants/trellith-routes.service
enabled() { [ -L "$link" ]; }

maint postinst configure
enabled || fail "the first install does not enable the boot unit"

rm "$link"   # the administrator disables it
maint postinst configure
! enabled || fail "an upgrade enabled the unit the administrator had disabled"

maint prerm remove
maint postrm remove
maint postinst configure
! enabled || fail "a reinstall enabled the unit the administrator had disabled"

maint postrm remove
maint postrm purge
[ -z "$(find "$root/etc/systemd" "$root/var/lib/systemd" -type f -o -type l 2>/dev/null)" ] \
    || fail "purge left: $(find "$root/etc/systemd" "$root/var/lib/systemd" -type f -o -type l)"
maint postinst configure
enabled || fail "an install after purge does not enable the boot unit"
maint postrm remove
maint postinst configure
enabled || fail "a reinstall after removal lost the enabled boot unit"
echo "maintainer scripts ok"
