#!/bin/sh
# Runs a test program in a private network and mount namespace with a veth
# pair, an address and a default route, so it may change routes freely. Where
# namespaces cannot be made, the program runs with TRELLITH_NETNS_SKIP set to
# the reason, and its namespace tests skip.
here=$(dirname "$0")
if unshare -n -m true 2>/dev/null; then
    exec unshare -n -m --propagation private sh "$here/netns-setup.sh" "$@"
fi
TRELLITH_NETNS_SKIP="this process may not create network namespaces (run as root)" exec "$@"
