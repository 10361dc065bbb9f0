#!/bin/sh
# Installs what is missing, builds, and starts Trellith. Without a display it
# runs on a virtual one, saves a screenshot and prints its path.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
sh scripts/build.sh
program=build/app/trellith
if [ -n "$DISPLAY" ]; then
    exec "$program"
fi
display=:${TRELLITH_DISPLAY:-97}
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null' EXIT INT TERM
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
