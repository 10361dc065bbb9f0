#!/bin/sh
# The boot unit's own command keeps a route added with -p in the table: it
# restores it when started and again when the table loses it later, and it
# stops cleanly on SIGTERM. Runs inside a private namespace (netns-run.sh).
set -eu
build=$1 unitdir=$2
if [ -n "${TRELLITH_NETNS_SKIP:-}" ]; then
    echo "skipped: $TRELLITH_NETNS_SKIP"
    exit 0
fi
stage=$(mktemp -d)
watcher=""
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
    rm -rf "$stage"
}
trap cleanup EXIT
DESTDIR=$stage cmake --install "$build" >/dev/null
unit=$(find "$stage" -path "*/$unitdir/trellith-routes.service")
command=$(sed -n 's/^ExecStart=//p' "$unit")
tool=$stage${command%% *}

fail() { echo "FAIL: $*" >&2; exit 1; }
shown() { ip -4 route show 198.51.100.0/24; }
# Waits up to 5 s for the route.
restored() {
    for _ in $(seq 50); do
        case "$(shown)" in "198.51.100.0/24 via 192.0.2.254 dev veth0"*) return 0 ;; esac
        sleep 0.1
    done
    return 1
}

"$tool" ADD -p 198.51.100.0 MASK 255.255.255.0 192.0.2.254
ip -4 route flush 198.51.100.0/24
[ -z "$(shown)" ] || fail "flush left the route"

$stage$command 2>"$stage/log" &
watcher=$!
restored || fail "after the boot command started the table shows '$(shown)'"
ip -4 route flush 198.51.100.0/24
restored || fail "after a later loss the table shows '$(shown)'"
kill -TERM "$watcher"
status=0
wait "$watcher" || status=$?
watcher=""
[ "$status" = 0 ] || fail "the boot command ended with $status on SIGTERM: $(cat "$stage/log")"
echo "route restored and kept: $(shown)"
