#!/usr/bin/env bash
# Builds everything and starts the game on the generated demo data. Without
# a display, plays a short scripted tour in a virtual display instead and
# says where its screenshots are.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
game="$top/build/game"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd "$game"
  exec ./pelra "$@"
fi

tour="$top/build/tour"
rm -rf "$tour"
mkdir -p "$tour"
cp -r "$game/." "$tour/game"
echo "No display here: touring the game in a virtual display..."
shots=(--screenshot "10:$tour/1-logo.png" --screenshot "25:$tour/2-main-menu.png"
       --screenshot "40:$tour/3-slot-menu.png" --screenshot "47:$tour/4-loading.png"
       --screenshot "90:$tour/5-courtyard-south.png")
xvfb-run -a -s "-screen 0 1024x768x24" "$tour/game/pelra" --root "$tour/game" --step-ms 33 --frames 100 \
  --keys "$top/scripts/tour.keys" "${shots[@]}" || true
cp "$tour/game/console.txt" "$tour/console-front-end.txt"
xvfb-run -a -s "-screen 0 1024x768x24" "$tour/game/pelra" --root "$tour/game" --step-ms 33 --frames 30 \
  --room intro/intro --marker "MARKER FROM HALL" --screenshot "25:$tour/6-courtyard-gate.png" || true
cp "$tour/game/console.txt" "$tour/console-gate.txt"
echo "Screenshots and logs (console-*.txt) of the tour are in $tour"
ls "$tour"
