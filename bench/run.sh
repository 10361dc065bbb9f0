#!/bin/bash
# Measures Trellith against iproute2 in one run, inside a private network
# namespace that vanishes with this script: routes and links made here never
# reach the machine's own table. Run as root from anywhere: bash bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${BENCH_REPS:-5}
# Start-up rows are ratios of two noisy times: more runs for their medians.
startup_reps=${BENCH_STARTUP_REPS:-11}
route_counts=${BENCH_ROUTES:-"10000 100000 1000000"}
links=${BENCH_LINKS:-500}
churn_rate=${BENCH_CHURN_RATE:-1000}
churn_seconds=${BENCH_CHURN_SECONDS:-30}
soak_seconds=${BENCH_SOAK_SECONDS:-600}
watch_store=${BENCH_WATCH_STORE:-100000}
routes6=${BENCH_ROUTES6:-200000}
table52=${BENCH_TABLE52:-10000}
filter_queries=${BENCH_FILTER_QUERIES:-50}
lookups=${BENCH_LOOKUPS:-50}

if [ -z "${TRELLITH_BENCH_INSIDE:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "bench/run.sh: run as root; it makes a private network namespace" >&2; exit 1; }
    sh scripts/deps.sh
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j2 --target trellith_bench minimal_window churn_feed bare_dump trellith_route >/dev/null
    # The same test host as the namespace tests: veth pair, address, default
    # route, and a private store directory.
    TRELLITH_BENCH_INSIDE=1 exec unshare -n -m --propagation private \
        sh tests/support/netns-setup.sh bash "$0" "$@"
fi

bench=build/bench/trellith_bench
minimal=build/bench/minimal_window
feed=build/bench/churn_feed
bare=build/bench/bare_dump
tool=build/app/route
work=$(mktemp -d)
xvfb=""
watcher=""
feeder=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
    [ -n "$feeder" ] && kill "$feeder" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Milliseconds of a command, once per line, reps times.
time_ms() {
    for _ in $(seq "$reps"); do
        local start end
        start=$(now_ns); "$@"; end=$(now_ns)
        awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
    done
}
field() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); echo "${rows[-1]}"; }

# A few persistent routes in the private store.
for i in $(seq 1 100); do echo "172.16.$i.0,255.255.255.0,192.0.2.254,1"; done > /etc/trellith/persistent-routes

echo "== start-up, small table"
Xvfb :98 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
startup_ms() {
    for _ in $(seq "$reps"); do
        local start shown
        start=$(now_ns)
        shown=$(DISPLAY=:98 "$@" 2>/dev/null | awk '$1 == "shown_ns" { print $2 }')
        awk -v s="$start" -v e="$shown" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
    done
}
DISPLAY=:98 "$minimal" >/dev/null 2>&1 || true   # warm the file cache
# Alternated, so a busy moment of the machine weighs on both alike.
for _ in $(seq "$startup_reps"); do
    reps=1 startup_ms "$bench" startup >> "$work/startup.ours"
    reps=1 startup_ms "$minimal" >> "$work/startup.theirs"
done
startup_small=$(median < "$work/startup.ours")
theirs=$(median < "$work/startup.theirs")
row "start-up to window shown" "$startup_small ms" "$theirs ms (minimal Qt window)" "$(ratio "$startup_small" "$theirs")" "≤ 1.3"

echo "== interfaces, $links extra links"
for i in $(seq 1 $((links / 2))); do echo "link add vb$i type veth peer name vc$i"; done > "$work/links"
ip -batch "$work/links"
"$bench" interfaces "$reps" > "$work/interfaces" 2>"$work/interfaces.err"
ours=$(field interfaces_ms "$work/interfaces" | median)
theirs=$(time_ms sh -c 'ip -br link show > /dev/null' | median)
row "RefreshInterfaces, $(field rows_interfaces "$work/interfaces") adapters" "$ours ms" "$theirs ms (ip -br link show)" "$(ratio "$ours" "$theirs")" "≤ 1"
sed 's/^link add \(vb[0-9]*\) .*/link del \1/' "$work/links" > "$work/unlinks"
ip -batch "$work/unlinks"

# The route watcher (route APPLY --watch): nanoseconds it has run on a CPU.
watcher_cpu_ns() { cut -d' ' -f1 "/proc/$watcher/schedstat"; }
# Waits until the watcher has used no CPU for half a second: its pass is over.
watcher_idle() {
    local before="" after
    after=$(watcher_cpu_ns)
    until [ "$before" = "$after" ]; do before=$after; sleep 0.5; after=$(watcher_cpu_ns); done
}
stop_watcher() { kill -TERM "$watcher"; wait "$watcher" || true; watcher=""; }

echo "== route watcher, a store of $watch_store lines already in the table"
cp /etc/trellith/persistent-routes "$work/store.saved"
awk -v n="$watch_store" 'BEGIN { for (i = 0; i < n; i++) printf "100.%d.%d.%d,255.255.255.255,192.0.2.254,0\n", 64 + int(i / 65536), int(i / 256) % 256, i % 256 }' > /etc/trellith/persistent-routes
sed 's|^\([^,]*\),.*|route add \1/32 via 192.0.2.254 dev veth0 proto static|' /etc/trellith/persistent-routes > "$work/stored"
ip -batch "$work/stored"
"$tool" APPLY --watch 2>/dev/null &
watcher=$!
sleep 0.5
watcher_idle
row "route watcher: CPU of its first pass, $watch_store stored routes already in the table" \
    "$(awk -v c="$(watcher_cpu_ns)" 'BEGIN { printf "%.0f", c / 1e6 }') ms" "" "" "≤ 200 ms"
stop_watcher
ip -4 route flush proto static
cp "$work/store.saved" /etc/trellith/persistent-routes

loaded=0
for total in $route_counts; do
    echo "== $total routes"
    awk -v from="$loaded" -v to="$total" 'BEGIN {
        for (i = from; i < to; i++)
            printf "route add 10.%d.%d.%d/32 via 192.0.2.254 dev veth0\n", int(i / 65536) % 256, int(i / 256) % 256, i % 256
    }' > "$work/routes"
    ip -batch "$work/routes"
    loaded=$total
    "$bench" routes "$reps" > "$work/routes.out" 2>"$work/routes.err"
    kernel=$(ip -4 route show table main | wc -l)
    listed=$(field rows_active "$work/routes.out")
    [ "$kernel" = "$listed" ] || { echo "bench: the list shows $listed routes, the kernel has $kernel" >&2; exit 1; }
    ours=$(field refresh_ms "$work/routes.out" | median)
    theirs=$(time_ms sh -c 'ip -4 route show table main > /dev/null' | median)
    row "RefreshRoutes, $kernel active routes" "$ours ms" "$theirs ms (ip -4 route show)" "$(ratio "$ours" "$theirs")" "≤ 0.5"
    changed=$(field refresh_changed_ms "$work/routes.out" | median)
    row "RefreshRoutes right after a route change, $kernel routes" "$changed ms" "$theirs ms (ip -4 route show)" "$(ratio "$changed" "$theirs")" "≤ 0.5"
    for column in 0 1 2 3; do
        row "sort $kernel rows by column $column" "$(field "sort_ms_$column" "$work/routes.out") ms" "" "" "≤ 1500 ms"
    done
    row "peak memory, $kernel routes shown" "$(( $(field peak_rss_kb "$work/routes.out") / 1024 )) MB" "" "" "≤ 120 MB"
done

echo "== start-up beside $loaded routes"
# What the table adds to start-up, beside the floor: one dump of it, counted
# and not formatted. Alternated like the start-up above.
: > "$work/startup.full"; : > "$work/dump"
for _ in $(seq "$startup_reps"); do
    reps=1 startup_ms "$bench" startup >> "$work/startup.full"
    reps=1 time_ms sh -c "$bare > /dev/null" >> "$work/dump"
done
dump=$(median < "$work/dump")
row "bare rtnetlink dump, $("$bare" | awk '{ print $2 }') routes (baseline)" "" "$dump ms" "" ""
delay=$(awk -v a="$(median < "$work/startup.full")" -v b="$startup_small" 'BEGIN { printf "%.1f", a - b }')
row "start-up delay of $loaded routes (beside the small table)" "$delay ms" "$dump ms (bare rtnetlink dump)" "$(ratio "$delay" "$dump")" "≤ 1.25"

echo "== churn: $churn_rate route changes a second for $churn_seconds s over $loaded routes"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Percent of one core from two CPU tick counts and two wall clock readings.
percent() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v s="$2" -v e="$3" 'BEGIN { printf "%.1f", 100 * t / hz / ((e - s) / 1e9) }'; }
percentile() { sort -n | awk -v p="$1" '{ v[NR] = $1 } END { i = int(p * NR); if (i < 1) i = 1; if (i > NR) i = NR; print v[i] }'; }
unchurn() { ip -4 route flush root 11.0.0.0/8; ip -4 route flush root 12.0.0.0/8; }

# iproute2's own listener on the churn: what following the changes costs at least.
ip monitor route > /dev/null &
monitor=$!
sleep 1
before=$(cpu_ticks $monitor); start=$(now_ns)
"$feed" "$churn_rate" "$churn_seconds" "$work/feed-monitor.log" | ip -force -batch -
end=$(now_ns); after=$(cpu_ticks $monitor)
kill $monitor
theirs=$(percent $((after - before)) "$start" "$end")
monitor_cpu=$theirs
unchurn

# The window showing Active Routes over the same table and the same churn.
"$bench" churn "$work/done" "$work/shown.log" > "$work/churn.out" 2>"$work/churn.err" &
window=$!
for _ in $(seq 600); do grep -q '^ready' "$work/churn.out" && break; sleep 0.5; done
grep -q '^ready' "$work/churn.out" || { echo "bench: the window did not come up" >&2; exit 1; }
sleep 1
before=$(cpu_ticks $window); start=$(now_ns)
"$feed" "$churn_rate" "$churn_seconds" "$work/feed.log" | ip -force -batch -
sleep 0.5 # the last changes gathered and shown
end=$(now_ns); after=$(cpu_ticks $window)
touch "$work/done"
wait $window
kernel=$(ip -4 route show table main | wc -l)
ours=$(percent $((after - before)) "$start" "$end")
row "churn: CPU, $churn_rate changes/s over $loaded routes (% of one core)" "$ours %" "$theirs % (ip monitor route)" "$(ratio "$ours" "$theirs")" "≤ 2"
awk 'NR == FNR { added[$1] = $2; next } ($1 in added) { printf "%.1f\n", ($2 - added[$1]) / 1e6 }' \
    "$work/feed.log" "$work/shown.log" > "$work/latency"
adds=$(wc -l < "$work/feed.log")
seen=$(wc -l < "$work/latency")
row "churn: change to row shown, median ($seen of $adds added routes seen)" "$(median < "$work/latency") ms" "" "" "≤ 300 ms"
row "churn: change to row shown, 99th percentile" "$(percentile 0.99 < "$work/latency") ms" "" "" "≤ 600 ms"
row "churn: event loop lateness, 99th percentile (10 ms timer)" "$(field lateness_p99_ms "$work/churn.out") ms" "" "" "≤ 50 ms"
row "churn: event loop lateness, worst" "$(field lateness_max_ms "$work/churn.out") ms" "" "" ""
row "churn: list at the end, beside a fresh read of the kernel" \
    "$(field rows_active "$work/churn.out") rows, $(field rows_differing "$work/churn.out") differ" \
    "$kernel rows (ip -4 route show)" "" "equal"
row "churn: peak memory, window over $loaded routes" "$(( $(field peak_rss_kb "$work/churn.out") / 1024 )) MB" "" "" "≤ 120 MB"
unchurn

if [ "$soak_seconds" -gt 0 ]; then
    echo "== soak: $churn_rate changes/s for $soak_seconds s over $loaded routes, a link and an address changing every 22 s"
    bash bench/soak.sh "$bench" "$feed" "$work" "$soak_seconds" "$churn_rate" | tee "$work/soak"
    row "soak: window memory at its peak, $soak_seconds s of $churn_rate changes/s over $loaded routes, a link and an address changing every 22 s" \
        "$(field soak_peak_mb "$work/soak") MB" "" "" "≤ 120 MB"
    row "soak: window memory at the start / at the end" "$(field soak_start_mb "$work/soak") MB / $(field soak_end_mb "$work/soak") MB" "" "" ""
    row "soak: list at the end, beside a fresh read of the kernel" \
        "$(field soak_rows_active "$work/soak") rows, $(field soak_rows_differing "$work/soak") differ" "" "" "equal"
    unchurn
fi

echo "== route watcher beside $loaded routes"
# It adds the stored routes, then puts back one removed by hand: from the
# removal returning to the kernel announcing the route again.
"$tool" APPLY --watch 2>/dev/null &
watcher=$!
until [ -n "$(ip -4 route show 172.16.1.0/24)" ]; do sleep 0.2; done
watcher_idle
back_ms() {
    for _ in $(seq "$reps"); do
        local start end monitor
        : > "$work/monitor"
        ip -4 monitor route > "$work/monitor" &
        monitor=$!
        sleep 0.1
        start=$(now_ns)
        ip route del 172.16.1.0/24 via 192.0.2.254 metric 1
        until grep -q '^172\.16\.1\.0/24 ' "$work/monitor"; do :; done
        end=$(now_ns)
        kill "$monitor"
        wait "$monitor" 2>/dev/null || true
        awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
        sleep 0.3
    done
}
before=$(watcher_cpu_ns)
row "route watcher: a removed stored route back, beside $loaded routes" "$(back_ms | median) ms" "" "" "≤ 250 ms"
row "route watcher: CPU per pass, beside $loaded routes (mean of $reps)" \
    "$(awk -v a="$before" -v b="$(watcher_cpu_ns)" -v n="$reps" 'BEGIN { printf "%.2f", (b - a) / 1e6 / n }') ms" "" "" "≤ 20 ms"
stop_watcher

echo "== every route: $routes6 IPv6 routes and $table52 routes in table 52 beside $loaded"
ip -6 addr add 2001:db8:ffff::1/64 dev veth0 nodad
awk -v n="$routes6" 'BEGIN { for (i = 0; i < n; i++) printf "route add 2001:db8:%x:%x::/64 via 2001:db8:ffff::fe dev veth0\n", int(i / 65536), i % 65536 }' > "$work/routes6"
ip -batch "$work/routes6"
awk -v n="$table52" 'BEGIN { for (i = 0; i < n; i++) printf "route add 198.18.%d.%d/32 via 192.0.2.254 dev veth0 table 52\n", int(i / 256) % 256, i % 256 }' > "$work/table52"
ip -batch "$work/table52"
ip rule add from all lookup 52 pref 100
every=$(ip route show table all | wc -l)

# Start-up with All Routes the current tab, alternated like the start-ups
# above; a first run warms the file cache and tells what the first paint shows.
first_rows=$(DISPLAY=:98 "$bench" allstart 2>/dev/null | awk '$1 == "rows_all" { n = $2 } END { print n }')
: > "$work/allstart"; : > "$work/showall"; : > "$work/dumpall"
for _ in $(seq "$reps"); do
    reps=1 startup_ms "$bench" allstart >> "$work/allstart"
    reps=1 time_ms sh -c 'ip route show table all > /dev/null' >> "$work/showall"
    reps=1 time_ms sh -c "$bare all > /dev/null" >> "$work/dumpall"
done
showall=$(median < "$work/showall")
dumpall=$(median < "$work/dumpall")
row "bare rtnetlink dump of both families and every table, $("$bare" all | awk '{ print $2 }') routes (baseline)" "" "$dumpall ms" "" ""
delay=$(awk -v a="$(median < "$work/allstart")" -v b="$startup_small" 'BEGIN { printf "%.1f", a - b }')
row "start-up on All Routes: delay of $every routes (beside the small table; $first_rows rows at first paint)" "$delay ms" "$showall ms (ip route show table all)" "$(ratio "$delay" "$showall")" "≤ 0.25"
row "start-up on All Routes: delay of $every routes, beside one dump" "$delay ms" "$dumpall ms (bare rtnetlink dump, every table)" "$(ratio "$delay" "$dumpall")" "≤ 1.5"

echo "== every route: the filter, $filter_queries queries of each kind under $churn_rate changes a second"
mkfifo "$work/churn.fifo"
ip -force -batch - < "$work/churn.fifo" &
applier=$!
"$feed" "$churn_rate" 86400 "$work/feed-filter.log" > "$work/churn.fifo" &
feeder=$!
"$bench" allfilter "$filter_queries" > "$work/filter.out" 2>"$work/filter.err"
kill "$feeder"
wait "$feeder" 2>/dev/null || true
feeder=""
wait "$applier" || true
unchurn
# Each kind of query apart, and the queries with the slowest keys, for the log.
grep '^key_' "$work/filter.out" || true
awk '/slowest key/ { print $(NF - 1), $0 }' "$work/filter.err" | sort -rn | head -5 | cut -d' ' -f2- || true
typed="$(field keys "$work/filter.out") keys of $(field queries "$work/filter.out") queries"
row "All Routes filter: key to list shown, median ($typed, under churn)" "$(field key_p50_ms "$work/filter.out") ms" "" "" ""
row "All Routes filter: key to list shown, 99th percentile" "$(field key_p99_ms "$work/filter.out") ms" "" "" "≤ 100 ms"

echo "== every route: Which route?, $lookups lookups"
"$bench" alllookup "$lookups" > "$work/lookup.out" 2>"$work/lookup.err"
row "Which route?: Enter to answer shown, median of $(field lookups "$work/lookup.out")" "$(field lookup_p50_ms "$work/lookup.out") ms" "" "" "≤ 10 ms"

echo "== every route: churn, $churn_rate route changes a second for $churn_seconds s, All Routes shown"
"$bench" allchurn "$work/done-all" "$work/shown-all.log" > "$work/allchurn.out" 2>"$work/allchurn.err" &
window=$!
for _ in $(seq 600); do grep -q '^ready' "$work/allchurn.out" && break; sleep 0.5; done
grep -q '^ready' "$work/allchurn.out" || { echo "bench: the window did not come up" >&2; exit 1; }
sleep 1
before=$(cpu_ticks $window); start=$(now_ns)
"$feed" "$churn_rate" "$churn_seconds" "$work/feed-all.log" | ip -force -batch -
sleep 0.5 # the last changes gathered and shown
end=$(now_ns); after=$(cpu_ticks $window)
touch "$work/done-all"
wait $window
kernel=$(ip route show table all | wc -l)
ours=$(percent $((after - before)) "$start" "$end")
row "churn on All Routes: CPU, $churn_rate changes/s over $every routes (% of one core)" "$ours %" "$monitor_cpu % (ip monitor route)" "$(ratio "$ours" "$monitor_cpu")" "≤ 2"
awk 'NR == FNR { added[$1] = $2; next } ($1 in added) { printf "%.1f\n", ($2 - added[$1]) / 1e6 }' \
    "$work/feed-all.log" "$work/shown-all.log" > "$work/latency-all"
row "churn on All Routes: change to row shown, median ($(wc -l < "$work/latency-all") of $(wc -l < "$work/feed-all.log") added routes seen)" "$(median < "$work/latency-all") ms" "" "" "≤ 300 ms"
row "churn on All Routes: change to row shown, 99th percentile" "$(percentile 0.99 < "$work/latency-all") ms" "" "" "≤ 600 ms"
row "churn on All Routes: event loop lateness, 99th percentile (10 ms timer)" "$(field lateness_p99_ms "$work/allchurn.out") ms" "" "" "≤ 50 ms"
row "churn on All Routes: event loop lateness, worst" "$(field lateness_max_ms "$work/allchurn.out") ms" "" "" ""
row "churn on All Routes: list at the end, beside a fresh read of the kernel" \
    "$(field rows_all "$work/allchurn.out") rows, $(field rows_differing "$work/allchurn.out") differ" \
    "$(field rows_kernel "$work/allchurn.out") rows ($kernel lines of ip route show table all)" "" "equal"
unchurn
peak=$(cat "$work/filter.out" "$work/lookup.out" "$work/allchurn.out" | awk '$1 == "peak_rss_kb" && $2 > m { m = $2 } END { print m }')
row "peak memory, All Routes over $every routes (filter, lookups, churn)" "$((peak / 1024)) MB" "" "" "≤ 200 MB"

echo
echo "medians of $reps runs each ($startup_reps for start-up beside the minimal window and beside one dump), $(nproc) cores"
echo
echo "| case | Trellith | iproute2 / baseline | ratio | goal |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
