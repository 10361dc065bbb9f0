#!/bin/sh
# Installs the build into a staging directory and checks what landed there:
# paths, modes, the files' own references, and the desktop validators.
set -eu
build=$1 prefix=$2 id=$3 libexec=$4 unitdir=$5
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
mode_is() {
    [ -e "$stage$1" ] || fail "$1 is missing"
    [ "$(stat -c %a "$stage$1")" = "$2" ] || fail "$1 has mode $(stat -c %a "$stage$1"), wants $2"
}

progdir=$prefix/$libexec/trellith
mode_is "$progdir/trellith" 755
mode_is "$progdir/route" 755
mode_is $prefix/bin/trellith 755
mode_is "$prefix/share/applications/$id.desktop" 644
mode_is "$prefix/share/metainfo/$id.metainfo.xml" 644
mode_is "$prefix/share/icons/hicolor/48x48/apps/$id.png" 644
mode_is "$prefix/share/icons/hicolor/scalable/apps/$id.svg" 644
mode_is "$prefix/$unitdir/trellith-routes.service" 644
policy=$(ls "$stage"$prefix/share/polkit-1/actions/*.policy)
[ "$(stat -c %a "$policy")" = 644 ] || fail "policy mode"

# Nothing but the launcher goes into PATH; no route tool there.
[ "$(ls "$stage$prefix/bin")" = trellith ] || fail "unexpected programs in bin: $(ls "$stage$prefix/bin")"

# The launcher, the boot unit and the policy all name the installed programs.
grep -q "exec \"$progdir/trellith\"" "$stage$prefix/bin/trellith" || fail "launcher does not run $progdir/trellith"
unit=$stage$prefix/$unitdir/trellith-routes.service
grep -qx "ExecStart=$progdir/route APPLY --watch" "$unit" || fail "unit ExecStart"
grep -qx "Type=notify" "$unit" || fail "unit type"
# The unit parses without a complaint and stays hardened (exposure 0-100, lower is safer).
complaints=$(systemd-analyze security --offline=true --threshold=20 "$unit" 2>&1 >/dev/null) ||
    fail "unit exposure above 2.0: $(systemd-analyze security --offline=true "$unit" 2>&1 | tail -1)"
[ -z "$complaints" ] || fail "systemd-analyze: $complaints"
grep -q "policykit.exec.path\">$progdir/route<" "$policy" || fail "policy exec.path"
grep -q "<allow_active>auth_admin_keep</allow_active>" "$policy" || fail "policy keeps admin auth"
grep -qx "Icon=$id" "$stage$prefix/share/applications/$id.desktop" || fail "desktop icon name"
# PNG width and height, big-endian, right after the IHDR tag.
size=$(od -An -tu1 -j16 -N8 "$stage$prefix/share/icons/hicolor/48x48/apps/$id.png" | tr -s ' ')
[ "$size" = " 0 0 0 48 0 0 0 48" ] || fail "icon is not 48x48:$size"

desktop-file-validate "$stage$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$stage$prefix/share/metainfo/$id.metainfo.xml"
echo "install tree ok"
