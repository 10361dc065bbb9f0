#!/bin/bash
# Measures `route APPLY --watch` in a private network namespace that vanishes
# with this script: how soon a stored route is back after its link comes up
# (an IPv4 one from the first store file, an IPv6 one from the second),
# what 1,000 link flaps cost the watcher in CPU time and memory, what a first
# pass over a large store costs, how soon SIGTERM ends it, and a pass beside a
# million routes; the same for a large IPv6 store in the second file. Run as
# root from anywhere: bash bench/watch.sh (BENCH_TOOL=path measures another
# build of the tool the same way; BENCH_ONLY=ipv6-store runs only the IPv6
# store's part.)
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${BENCH_REPS:-20}
flaps=${BENCH_FLAPS:-1000}
big=${BENCH_ROUTES:-100000}
stored=${BENCH_STORE:-100000}
million=${BENCH_MILLION:-1000000}
v6flaps=${BENCH_V6_FLAPS:-5}

if [ -z "${TRELLITH_BENCH_INSIDE:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "bench/watch.sh: run as root; it makes a private network namespace" >&2; exit 1; }
    sh scripts/deps.sh
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j2 --target trellith_route >/dev/null
    TRELLITH_BENCH_INSIDE=1 exec unshare -n -m --propagation private \
        sh tests/support/netns-setup.sh bash "$0" "$@"
fi

tool=${BENCH_TOOL:-build/app/route}  # beside the trellith executable
[ -x "$tool" ] || { echo "bench/watch.sh: no route tool at $tool" >&2; exit 1; }
work=$(mktemp -d)
watcher=""
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Nanoseconds the watcher has run on a CPU, user and system together.
cpu_ns() {
    if [ -r "/proc/$watcher/schedstat" ]; then
        cut -d' ' -f1 "/proc/$watcher/schedstat"
    else
        awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$watcher/stat"
    fi
}
memory_kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$watcher/status"; }
# Waits until the watcher has used no CPU for half a second: its pass is over.
wait_idle() {
    local before="" after
    after=$(cpu_ns)
    until [ "$before" = "$after" ]; do
        before=$after
        sleep 0.5
        after=$(cpu_ns)
    done
}
start_watcher() {
    "$tool" APPLY --watch 2>>"$work/log" &
    watcher=$!
}
stop_watcher() {
    local status=0
    kill -TERM "$watcher"
    wait "$watcher" || status=$?
    watcher=""
    return "$status"
}
ms_since() { awk -v s="$1" -v e="$(now_ns)" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'; }
# The stored route link_up_ms waits for: the first file's IPv4 one, or with
# family=6 the second file's IPv6 one.
family=4
prefix=10.40.0.0/16
route_back() { [ -n "$(ip -4 route show 10.40.0.0/16)" ]; }
wait_back() {
    for _ in $(seq 5000); do route_back && return 0; done
    echo "bench/watch.sh: the route did not come back" >&2
    exit 1
}
# Milliseconds from `ip link set v0 up` (or `ip route del` of the stored
# route, with "del") returning to the kernel announcing the route, once per
# line. The announcement is watched rather than the table polled, as listing
# a large table takes longer than the watcher does.
link_up_ms() {
    for _ in $(seq "$1"); do
        [ "${2:-}" = del ] || ip link set v0 down
        sleep 0.3
        local start end monitor
        : > "$work/monitor"
        ip -"$family" monitor route > "$work/monitor" &
        monitor=$!
        sleep 0.1
        start=$(now_ns)
        if [ "${2:-}" = del ]; then
            ip route del 10.40.0.0/16 via 192.168.77.1 dev v0 metric 3
        else
            ip link set v0 up
        fi
        until grep -q "^${prefix//./\\.} " "$work/monitor"; do :; done
        end=$(now_ns)
        kill "$monitor"
        wait "$monitor" 2>/dev/null || true
        awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
        sleep 0.3
    done
}
flap_batch() {
    for _ in $(seq "$1"); do printf 'link set v0 down\nlink set v0 up\n'; done > "$work/flaps"
    ip -batch "$work/flaps"
}
rows=()
row() { rows+=("| $1 | $2 |"); echo "${rows[-1]}"; }
print_rows() {
    echo
    echo "route APPLY --watch, $(nproc) cores"
    echo
    echo "| case | figure |"
    echo "|---|---|"
    printf '%s\n' "${rows[@]}"
}
# CPU milliseconds (user and system) of one run of the command given.
cpu_ms_of() {
    local TIMEFORMAT='%U %S'
    { time "$@" >/dev/null 2>&1; } 2>"$work/time"
    awk '{ printf "%.0f\n", ($1 + $2) * 1000 }' "$work/time"
}

# A second file of $stored IPv6 routes, all in the table through one link:
# what a one-shot APPLY and the watcher's first pass cost, then, for each of
# $v6flaps flaps of that link (which drop them all), how soon after link-up
# the last stored route is back and what the flap costs the watcher, and the
# watcher's memory.
ipv6_store() {
    echo "== a $stored-line IPv6 store (second file), already in the table, then $v6flaps flaps"
    ip link add s0 type veth peer name s1
    sysctl -qw net.ipv6.conf.s0.keep_addr_on_down=1
    ip -6 addr add 2001:db8:99::2/64 dev s0
    ip link set s1 up
    ip link set s0 up
    awk -v n="$stored" 'BEGIN { for (i = 0; i < n; i++) printf "2001:db8:%x:%x::/64 via 2001:db8:99::1 dev s0 metric 1024\n", 4096 + int(i / 65536), i % 65536 }' > "$work/store6"
    sed 's|^\(.*\)$|route add \1 proto static|' "$work/store6" > "$work/routes6"
    ip -batch "$work/routes6"
    cp "$work/store6" /etc/trellith/persistent-routes.ip
    # The watcher adds in store order: the last line's route back is all back.
    local last probe
    last=$(tail -n 1 "$work/store6" | cut -d' ' -f1)
    probe=${last%/64}1
    last_back() { ip -6 route get fibmatch "$probe" 2>/dev/null | grep -q "^$last "; }
    last_back || { echo "bench/watch.sh: the IPv6 routes were not added" >&2; exit 1; }
    row "one-shot APPLY over $stored stored IPv6 routes already in the table: CPU, median of 3" \
        "$(for _ in 1 2 3; do cpu_ms_of "$tool" APPLY; done | median) ms"
    start_watcher
    sleep 0.5
    wait_idle
    row "IPv6: watcher CPU for its first pass over $stored stored routes already in the table" \
        "$(awk -v c="$(cpu_ns)" 'BEGIN { printf "%.0f", c / 1e6 }') ms"
    row "IPv6: watcher memory after it (VmRSS / VmHWM)" "$(memory_kb VmRSS) / $(memory_kb VmHWM) kB"
    local cpu_before start
    cpu_before=$(cpu_ns)
    for _ in $(seq "$v6flaps"); do
        ip link set s0 down
        while last_back; do sleep 0.05; done
        wait_idle
        start=$(now_ns)
        ip link set s0 up
        # Asked every 10 ms, so that asking leaves the watcher a core.
        until last_back; do sleep 0.01; done
        ms_since "$start" >> "$work/back6"
        wait_idle
    done
    row "IPv6: link up to all $stored stored routes back, median of $v6flaps flaps" "$(median < "$work/back6") ms"
    row "IPv6: watcher CPU per flap that drops $stored stored routes (mean of $v6flaps)" \
        "$(awk -v a="$cpu_before" -v b="$(cpu_ns)" -v n="$v6flaps" 'BEGIN { printf "%.0f", (b - a) / 1e6 / n }') ms"
    row "IPv6: routes in the table after them" "$(ip -6 route show proto static | wc -l) of $stored"
    row "IPv6: watcher memory after them (VmRSS / VmHWM)" "$(memory_kb VmRSS) / $(memory_kb VmHWM) kB"
    stop_watcher || true
    rm /etc/trellith/persistent-routes.ip
    ip link del s0
}
if [ "${BENCH_ONLY:-}" = ipv6-store ]; then
    ipv6_store
    print_rows
    exit 0
fi

ip link add v0 type veth peer name v1
ip addr add 192.168.77.2/24 dev v0
ip link set v1 up
ip link set v0 up
start_watcher
sleep 0.5
"$tool" ADD -p 10.40.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 3 IF "$(ip -o link show v0 | cut -d: -f1)"
route_back

echo "== link up to route back, $reps times"
cpu_before=$(cpu_ns)
row "link up to route back, median of $reps" "$(link_up_ms "$reps" | median) ms"
row "watcher CPU per flap with a pass of its own (mean of $reps)" \
    "$(awk -v a="$cpu_before" -v b="$(cpu_ns)" -v n="$reps" 'BEGIN { printf "%.2f", (b - a) / 1e6 / n }') ms"

echo "== IPv6: link up to route back, $reps times"
# The link keeps its IPv6 address while down, as a managed link does; after
# each flap it is tentative again (duplicate address detection stays on).
sysctl -qw net.ipv6.conf.v0.keep_addr_on_down=1
ip -6 addr add 2001:db8:77::2/64 dev v0
echo "2001:db8:40::/48 via 2001:db8:77::1 dev v0 metric 1024" > /etc/trellith/persistent-routes.ip
for _ in $(seq 500); do [ -n "$(ip -6 route show 2001:db8:40::/48)" ] && break; sleep 0.01; done
[ -n "$(ip -6 route show 2001:db8:40::/48)" ] || { echo "bench/watch.sh: the IPv6 route was not added" >&2; exit 1; }
cpu_before=$(cpu_ns)
family=6 prefix=2001:db8:40::/48
row "IPv6 (second file): link up to route back, median of $reps" "$(link_up_ms "$reps" | median) ms"
row "IPv6: watcher CPU per flap with a pass of its own, both files (mean of $reps)" \
    "$(awk -v a="$cpu_before" -v b="$(cpu_ns)" -v n="$reps" 'BEGIN { printf "%.2f", (b - a) / 1e6 / n }') ms"
family=4 prefix=10.40.0.0/16
# The IPv4 figures that follow are of the first file alone, as before.
rm /etc/trellith/persistent-routes.ip
ip -6 route del 2001:db8:40::/48
sleep 1

echo "== $flaps flaps in a row"
rss_before=$(memory_kb VmRSS)
cpu_before=$(cpu_ns)
lines_before=$(wc -l < "$work/log")
start=$(now_ns)
flap_batch "$flaps"
wait_back
sleep 1.5  # the last burst's pass, if one is still due
cpu_after=$(cpu_ns)
end=$(now_ns)
rss_after=$(memory_kb VmRSS)
passes=$(tail -n +"$((lines_before + 1))" "$work/log" | grep -c '^added ' || true)
lost=$(tail -n +"$((lines_before + 1))" "$work/log" | grep -c 'notifications were lost' || true)
row "watcher CPU for $flaps flaps in a row ($(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) / 1e9 }') s of flapping and settling)" \
    "$(awk -v a="$cpu_before" -v b="$cpu_after" 'BEGIN { printf "%.1f", (b - a) / 1e6 }') ms"
row "routes re-added during them / notifications lost" "$passes / $lost"
row "watcher memory (VmRSS) before / after $flaps flaps" "$rss_before / $rss_after kB"
flap_batch "$flaps"
wait_back
sleep 1.5
row "watcher memory after $flaps more flaps / peak (VmHWM)" "$(memory_kb VmRSS) / $(memory_kb VmHWM) kB"

stop_watcher || true

echo "== a $stored-line store, already in the table, then missing"
# Host routes through a link of their own, in the store and in the table.
ip link add s0 type veth peer name s1
ip addr add 192.168.99.2/24 dev s0
ip link set s1 up
ip link set s0 up
awk -v n="$stored" 'BEGIN { for (i = 0; i < n; i++) printf "100.%d.%d.%d,255.255.255.255,192.168.99.1,0\n", 64 + int(i / 65536), int(i / 256) % 256, i % 256 }' > "$work/store"
sed 's|^\([^,]*\),.*|route add \1/32 via 192.168.99.1 dev s0 proto static|' "$work/store" > "$work/stored-routes"
ip -batch "$work/stored-routes"
cp /etc/trellith/persistent-routes "$work/one-line-store"
cat "$work/one-line-store" "$work/store" > /etc/trellith/persistent-routes
start_watcher
sleep 0.5
wait_idle
row "watcher CPU for its first pass over $stored stored routes already in the table" "$(awk -v c="$(cpu_ns)" 'BEGIN { printf "%.0f", c / 1e6 }') ms"
stop_watcher || true
ip -4 route flush proto static
start_watcher
# Stopped once it has been adding for a while.
for _ in $(seq 20000); do [ "$(cpu_ns)" -gt 50000000 ] && break; done
start=$(now_ns)
status=0
stop_watcher || status=$?
took=$(ms_since "$start")
added=$(ip -4 route show proto static | wc -l)
row "SIGTERM to exit in a first pass adding $stored routes (status; routes added by then)" "$took ms ($status; $added)"
"$tool" APPLY
row "routes in the table after a one-shot APPLY that follows" "$(ip -4 route show proto static | wc -l) of $((stored + 1))"
cp "$work/one-line-store" /etc/trellith/persistent-routes
ip -4 route flush proto static
ip link del s0

ipv6_store

echo "== beside $big, then $million other routes"
ip link add d0 type veth peer name d1
ip link set d0 up
loaded=0
load_routes() {
    awk -v from="$loaded" -v to="$1" 'BEGIN { for (i = from; i < to; i++) printf "route add 172.%d.%d.%d/32 dev d0\n", 16 + int(i / 65536), int(i / 256) % 256, i % 256 }' > "$work/routes"
    ip -batch "$work/routes"
    loaded=$1
}
load_routes "$big"
start_watcher
wait_back
sleep 1
row "link up to route back beside $big routes, median of 5" "$(link_up_ms 5 | median) ms"
stop_watcher || true
load_routes "$million"
start_watcher
wait_back
sleep 1
cpu_before=$(cpu_ns)
row "beside $million routes: a removed stored route back, median of 5" "$(link_up_ms 5 del | median) ms"
row "beside $million routes: watcher CPU per pass (mean of 5)" \
    "$(awk -v a="$cpu_before" -v b="$(cpu_ns)" 'BEGIN { printf "%.2f", (b - a) / 1e6 / 5 }') ms"
cpu_before=$(cpu_ns)
ip route replace 10.40.0.0/16 via 192.168.77.5 dev v0 metric 3
sleep 1
row "beside $million routes: watcher CPU for the pass after another route took the stored route's place" \
    "$(awk -v a="$cpu_before" -v b="$(cpu_ns)" 'BEGIN { printf "%.2f", (b - a) / 1e6 }') ms"
ip route del 10.40.0.0/16 via 192.168.77.5 dev v0 metric 3
wait_back

status=0
stop_watcher || status=$?
row "exit status on SIGTERM" "$status"

print_rows
