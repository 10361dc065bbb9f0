#!/bin/bash
# The window's memory over a long churn, with links and addresses changing:
#   bash bench/soak.sh BENCH FEED WORK SECONDS RATE
# Run inside the benchmark's namespace with the table loaded (bench/run.sh
# calls it). The window shows Active Routes while FEED changes RATE routes a
# second for SECONDS; every 22 s a link of its own goes down or comes up (the
# live source then reads the whole table again) and an address comes or goes.
# Prints the window's resident memory at the start, at its peak, at the end,
# and whether the list still equals the kernel's table.
set -euo pipefail
bench=$1 feed=$2 work=$3 seconds=$4 rate=$5
rm -f "$work/soak.done"
ip link add soak0 type veth peer name soak1
ip link set soak1 up
ip link set soak0 up
"$bench" churn "$work/soak.done" "$work/soak.shown" > "$work/soak.out" 2>"$work/soak.err" &
window=$!
for _ in $(seq 600); do grep -q '^ready' "$work/soak.out" && break; sleep 0.5; done
grep -q '^ready' "$work/soak.out" || { echo "soak: the window did not come up" >&2; exit 1; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$window/status"; }
start_kb=$(rss_kb)
"$feed" "$rate" "$seconds" /dev/null | ip -force -batch - &
feeder=$!
up=1 n=0
while kill -0 "$feeder" 2>/dev/null; do
    sleep 22
    kill -0 "$feeder" 2>/dev/null || break
    n=$((n + 1))
    if [ "$up" = 1 ]; then ip link set soak0 down; up=0; else ip link set soak0 up; up=1; fi
    if [ $((n % 2)) = 1 ]; then ip addr add 198.51.100.1/32 dev soak0; else ip addr del 198.51.100.1/32 dev soak0; fi
    echo "soak: $((n * 22)) s, $(($(rss_kb) / 1024)) MB"
done
wait "$feeder" || true
sleep 1
end_kb=$(rss_kb)
peak_kb=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$window/status")
touch "$work/soak.done"
wait "$window"
ip link del soak0
echo "soak_start_mb $((start_kb / 1024))"
echo "soak_peak_mb $((peak_kb / 1024))"
echo "soak_end_mb $((end_kb / 1024))"
echo "soak_link_changes $n"
awk '$1 == "rows_active" || $1 == "rows_differing" { print "soak_" $1, $2 }' "$work/soak.out"
