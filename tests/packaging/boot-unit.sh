#!/bin/sh
# A route added with -p comes back after the table loses it, when the boot
# unit's own command runs. Runs inside a private namespace (netns-run.sh).
set -eu
build=$1 unitdir=$2
if [ -n "${TRELLITH_NETNS_SKIP:-}" ]; then
    echo "skipped: $TRELLITH_NETNS_SKIP"
    exit 0
fi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" >/dev/null
unit=$(find "$stage" -path "*/$unitdir/trellith-routes.service")
command=$(sed -n 's/^ExecStart=//p' "$unit")
tool=$stage${command%% *}

"$tool" ADD -p 198.51.100.0 MASK 255.255.255.0 192.0.2.254
ip -4 route flush 198.51.100.0/24
[ -z "$(ip -4 route show 198.51.100.0/24)" ] || { echo "FAIL: flush left the route" >&2; exit 1; }

$stage$command
shown=$(ip -4 route show 198.51.100.0/24)
case "$shown" in
    "198.51.100.0/24 via 192.0.2.254 dev veth0"*) echo "route restored: $shown" ;;
    *) echo "FAIL: after the boot command the table shows '$shown'" >&2; exit 1 ;;
esac
