#!/bin/sh
# Inside the new namespaces: the test hosts' links, and a private store directory.
set -e
ip link set lo up
ip link add veth0 type veth peer name veth1
ip addr add 192.0.2.1/24 dev veth0
ip link set veth0 up
ip link set veth1 up
ip route add default via 192.0.2.254 dev veth0
mkdir -p /etc/trellith
mount -t tmpfs -o mode=0755 tmpfs /etc/trellith
export TRELLITH_NETNS=1
exec "$@"
