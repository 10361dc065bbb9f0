#!/bin/sh
# Installs what is missing, builds the program and its route tool, and starts
# Trellith. Without a display it runs on a virtual one, saves a screenshot and
# prints its path. Ctrl+C ends it quietly.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
sh scripts/build.sh trellith trellith_route
program=build/app/trellith
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    # Ctrl+C reaches the window too and ends it; that is no failure.
    trap 'exit 0' INT
    status=0
    "$program" || status=$?
    exit $status
fi
display=:${TRELLITH_DISPLAY:-97}
app=""
xvfb=""
stop() {
    for pid in $app $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $app $xvfb; do
        wait "$pid" 2>/dev/null || true
    done
}
trap 'trap - EXIT; stop; exit 0' INT TERM
trap 'stop' EXIT
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display "$program" &
app=$!
sleep 4
mkdir -p screenshots
shot=$(pwd)/screenshots/trellith.png
DISPLAY=$display import -window root "$shot"
echo "Screenshot: $shot"
echo "Trellith runs on virtual display $display; press Ctrl+C to stop."
wait $app
