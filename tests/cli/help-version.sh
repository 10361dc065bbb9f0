#!/bin/sh
# --help and --version of both programs, answered with no display and, where
# a network namespace can be made, no network: output on stdout, nothing on
# stderr, exit 0. Unknown route options keep their one-line refusal and exit 2.
set -u
ulimit -c 0
trellith=$1 route=$2 version=$3 store=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# No display of any kind, and no platform chosen for Qt.
isolate="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE"
if unshare -n true 2>/dev/null; then
    isolate="unshare -n $isolate"
else
    echo "note: no network namespace here; running with the network" >&2
fi

# run NAME PROGRAM ARGS...: leaves $work/NAME.out, $work/NAME.err, $work/NAME.rc
run() {
    name=$1
    shift
    $isolate timeout 20 "$@" >"$work/$name.out" 2>"$work/$name.err"
    echo $? >"$work/$name.rc"
}
expect() {   # NAME STATUS: the exit status, and stderr empty when it is 0
    [ "$(cat "$work/$1.rc")" = "$2" ] || fail "$1: exit $(cat "$work/$1.rc"), wants $2; stderr: $(cat "$work/$1.err")"
    [ "$2" != 0 ] || [ ! -s "$work/$1.err" ] || fail "$1: stderr not empty: $(cat "$work/$1.err")"
}
same() {     # NAME OTHER: identical stdout
    cmp -s "$work/$1.out" "$work/$2.out" || fail "$1 and $2 print different texts"
}
has_line() { # NAME REGEX
    grep -Eq "$2" "$work/$1.out" || fail "$1: no line matching '$2' in: $(cat "$work/$1.out")"
}

# The window program.
run t_help "$trellith" --help
run t_h "$trellith" -h
run t_version "$trellith" --version
run t_v "$trellith" -v
# Qt's own one-dash words are not read as -h or -v.
run t_qt "$trellith" -reverse -platform offscreen --version
for name in t_help t_h t_version t_v t_qt; do expect $name 0; done
same t_h t_help
has_line t_help '^Usage: trellith '
has_line t_help '^ *-h, --help +'
has_line t_help '^ *-v, --version +'
# What the window shows beyond the two route lists, and its keys.
has_line t_help 'All Routes page every route of both families'
has_line t_help 'Which Route\?'
for key in F5 'Ctrl\+F' Insert F2 Delete 'Ctrl\+Z' 'Ctrl\+Q'; do
    has_line t_help "(^|[ ,])$key "
done
for name in t_version t_v t_qt; do
    [ "$(cat "$work/$name.out")" = "trellith $version" ] || fail "$name prints: $(cat "$work/$name.out")"
done
# Without a display, anything else would try to open the window and fail.
run t_window "$trellith"
[ "$(cat "$work/t_window.rc")" != 0 ] || fail "the window started without a display"

# The route tool.
run r_help "$route" --help
run r_h "$route" -h
run r_slash "$route" '/?'
run r_version "$route" --version
for name in r_help r_h r_slash r_version; do expect $name 0; done
same r_h r_help
same r_slash r_help
has_line r_help '^Usage: route '
for verb in 'ADD \[-p\] DEST MASK MASK GATEWAY' 'ADD \[-p\] PREFIX GATEWAY' 'CHANGE \[-p\] DEST MASK MASK GATEWAY' \
    'CHANGE \[-p\] PREFIX GATEWAY' 'DELETE DEST' 'DELETE PREFIX' 'PRINT +[a-z]' 'APPLY +[a-z]'; do
    has_line r_help "^  $verb"
done
for word in METRIC IF TABLE TYPE PROTO SRC; do
    has_line r_help "^  $word [A-Z|]+ +[a-z0-9]"
done
has_line r_help "^Stored routes: $store\$"
has_line r_help " $store\\.ip\$"
[ "$(cat "$work/r_version.out")" = "route (Trellith) $version" ] || fail "route --version prints: $(cat "$work/r_version.out")"

# Other options stay refused: one line on stderr, nothing on stdout, exit 2.
for option in --bogus -x --HELP -help; do
    run r_bad "$route" "$option"
    expect r_bad 2
    [ ! -s "$work/r_bad.out" ] || fail "route $option printed on stdout"
    [ "$(wc -l <"$work/r_bad.err")" = 1 ] || fail "route $option: not one line: $(cat "$work/r_bad.err")"
    grep -q "^Unknown command: \"$option\"" "$work/r_bad.err" || fail "route $option: $(cat "$work/r_bad.err")"
done

[ "$failures" = 0 ] || exit 1
echo "help and version ok"
