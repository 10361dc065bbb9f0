#!/bin/sh
# Installs the build into a staging directory and checks what landed there:
# paths, modes, the files' own references, and the desktop validators.
set -eu
build=$1 prefix=$2 id=$3 libexec=$4 unitdir=$5 other=$6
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
# The tool's second name is the same program, not a copy that could age.
mode_is "$progdir/$other" 755
[ "$(stat -c %i "$stage$progdir/$other")" = "$(stat -c %i "$stage$progdir/route")" ] ||
    fail "$progdir/$other is not a hard link of $progdir/route"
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
# The policy is valid polkit XML: against polkit's own DTD where polkit is
# installed, else well-formed. Its first action keeps the authorisation for
# a while; the default-route one asks every time. pkexec takes the first
# action that names the program it runs, whatever its arguments, so each
# names a program of its own and neither an argument.
command -v xmllint >/dev/null || fail "xmllint is missing (scripts/deps.sh installs it)"
dtd=/usr/share/polkit-1/policyconfig-1.dtd
if [ -r "$dtd" ]; then
    xmllint --noout --nonet --dtdvalid "$dtd" "$policy" || fail "policy does not match polkit's DTD"
else
    xmllint --noout --nonet "$policy" || fail "policy is not well-formed XML"
fi
xpath() { xmllint --nonet --xpath "$1" "$policy" 2>/dev/null; }
[ "$(xpath 'count(//action)')" = 2 ] || fail "policy has $(xpath 'count(//action)') actions, wants 2"
main=$(xpath 'string(//action[1]/@id)')
for level in allow_any allow_inactive allow_active; do
    want=auth_admin
    [ $level = allow_active ] && want=auth_admin_keep
    [ "$(xpath "string(//action[1]/defaults/$level)")" = $want ] || fail "policy $main $level is not $want"
    [ "$(xpath "string(//action[@id='$main.default-route']/defaults/$level)")" = auth_admin ] ||
        fail "policy $main.default-route $level is not auth_admin"
done
annotation() { xpath "string(//action[@id='$1']/annotate[@key='org.freedesktop.policykit.exec.$2'])"; }
[ "$(annotation "$main.default-route" path)" = "$progdir/$other" ] || fail "default-route action exec.path"
for action in "$main" "$main.default-route"; do
    [ -z "$(annotation "$action" argv1)" ] || fail "$action matches an argument, which pkexec may pass over"
done
grep -qx "Icon=$id" "$stage$prefix/share/applications/$id.desktop" || fail "desktop icon name"
# PNG width and height, big-endian, right after the IHDR tag.
size=$(od -An -tu1 -j16 -N8 "$stage$prefix/share/icons/hicolor/48x48/apps/$id.png" | tr -s ' ')
[ "$size" = " 0 0 0 48 0 0 0 48" ] || fail "icon is not 48x48:$size"

# Man pages and the package documents, compressed as Debian wants them.
man1=$prefix/share/man/man1/trellith.1.gz
man8=$prefix/share/man/man8/trellith-route.8.gz
for file in "$man1" "$man8" $prefix/share/doc/trellith/copyright $prefix/share/doc/trellith/changelog.gz; do
    mode_is "$file" 644
done
for page in "$man1" "$man8"; do
    warnings=$(gzip -dc "$stage$page" | groff -ww -z -man 2>&1)
    [ -z "$warnings" ] || fail "$page does not format cleanly: $warnings"
done
# The pages name the installed tool, the store and the setting where they are.
gzip -dc "$stage$man8" | grep -q "^\.B $progdir/route$" || fail "trellith-route(8) does not name $progdir/route"
for text in /etc/trellith/persistent-routes /etc/xdg/trellith/trellith.conf trellith-routes.service; do
    gzip -dc "$stage$man1" | grep -q "$text" || fail "trellith(1) does not mention $text"
done
grep -qx "Documentation=man:trellith-route(8)" "$stage$prefix/$unitdir/trellith-routes.service" || fail "unit Documentation"

# AppStream: the screenshot, a bug tracker and a release.
metainfo=$stage$prefix/share/metainfo/$id.metainfo.xml
grep -q "<image type=\"source\">http.*/screenshot.png</image>" "$metainfo" || fail "metainfo screenshot"
grep -q '<url type="bugtracker">http' "$metainfo" || fail "metainfo bug tracker"
grep -q '<release version="[0-9.]*" date="[0-9-]*">' "$metainfo" || fail "metainfo release"

desktop-file-validate "$stage$prefix/share/applications/$id.desktop"
appstreamcli validate --pedantic --no-net "$stage$prefix/share/metainfo/$id.metainfo.xml"
echo "install tree ok"
