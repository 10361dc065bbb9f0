#!/bin/sh
# Builds the Debian package from the build tree into a scratch directory and
# checks what a user gets: control fields, the documents Debian requires,
# stripped programs, and lintian with no error or warning.
set -eu
build=$1 libexec=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/trellith_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }

# A Wayland desktop gets the native platform plugin; pkexec stays recommended.
case ", $(field Recommends), " in
    *", qt6-wayland, "*) ;;
    *) fail "Recommends: $(field Recommends)" ;;
esac
case "$(field Recommends)" in
    "pkexec | policykit-1"*) ;;
    *) fail "Recommends lost pkexec: $(field Recommends)" ;;
esac

dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/trellith
head -n1 "$doc/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    || fail "copyright is not machine-readable"
grep -q "^Files: \*$" "$doc/copyright" || fail "copyright has no Files: * paragraph"
# The changelog's newest entry is this version; compressed without a time stamp.
gzip -dc "$doc/changelog.gz" | head -n1 | grep -q "^trellith ($(field Version)) " || fail "changelog entry"
[ "$(od -An -tu4 -j4 -N4 "$doc/changelog.gz" | tr -d ' ')" = 0 ] || fail "changelog.gz carries a time stamp"
for page in man1/trellith.1.gz man8/trellith-route.8.gz; do
    [ -f "$work/root/usr/share/man/$page" ] || fail "$page is missing"
done

for program in trellith route route-default; do
    file=$work/root/usr/$libexec/trellith/$program
    [ -x "$file" ] || fail "$program is missing"
    ! readelf -S "$file" | grep -Eq '\.(symtab|debug_info)' || fail "$program is not stripped"
done
# The route tool's second name is the same program.
cmp -s "$work/root/usr/$libexec/trellith/route" "$work/root/usr/$libexec/trellith/route-default" ||
    fail "route-default differs from route"

command -v lintian >/dev/null || fail "lintian is missing (scripts/deps.sh installs it)"
lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
! grep -E '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings"
echo "package ok: $(basename "$deb"), $(stat -c %s "$deb") bytes, Installed-Size $(field Installed-Size) KiB"
