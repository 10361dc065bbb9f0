#!/bin/bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each from
# its seed corpus in fuzz/corpus/<target>/ for the given seconds (default 300).
# New inputs go to build-fuzz/corpus/<target>/, crashes to build-fuzz/crashes/;
# the seeds in the tree are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
targets="route_parse store_round_trip ip_store_line netlink_read version_note version_file"
build=build-fuzz

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j2
mkdir -p "$build/crashes"

# Two targets at a time, one per core; each writes its verdict beside its log.
fuzz() { # target
    local target=$1 log="$build/$1.log"
    mkdir -p "$build/corpus/$target"
    if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$target-" "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        echo ok >"$build/$target.result"
    else
        echo FAILED >"$build/$target.result"
    fi
}

set -- $targets
while [ $# -gt 0 ]; do
    echo "--- fuzz $1${2:+ and $2} for ${seconds}s"
    fuzz "$1" &
    [ $# -gt 1 ] && fuzz "$2" &
    wait
    shift $(( $# > 1 ? 2 : 1 ))
done

status=0
summary=""
for target in $targets; do
    log="$build/$target.log"
    result=$(cat "$build/$target.result")
    if [ "$result" != ok ]; then
        status=1
        tail -n 60 "$log"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    summary="$summary$(printf '%-18s %12s executions  %s' "$target" "${runs:-?}" "$result")"$'\n'
done
echo "--- fuzz results (${seconds}s each)"
printf '%s' "$summary" | tee "$build/summary.txt"
exit $status
