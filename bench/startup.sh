#!/usr/bin/env bash
# Start-up time: from starting the game to its first drawn frame (the logo),
# at 800 x 600 in a virtual X server, the median of RUNS starts.
#
#   bash bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${2:-9}
work=$(mktemp -d)
trap 'kill "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
cc -shared -fPIC -O2 "$top/bench/FirstFrameClock.c" -o "$work/first-frame.so" -ldl
cp -r "$build/game" "$work/game"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 800x600x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" display
export DISPLAY=":$display" ALSOFT_DRIVERS=null

for ((run = 1; run <= runs; ++run)); do
  start=$(date +%s%N)
  # A normal end is exit code 1.
  shown=$( (cd "$work/game" && LD_PRELOAD="$work/first-frame.so" ./pelra --frames 1 2>&1 > /dev/null || true) |
    sed -n 's/^first frame at \([0-9]*\) ns$/\1/p')
  echo $(((shown - start) / 1000000))
done | sort -n | awk '{ms[NR] = $1} END {printf "start-up to the first frame: %d ms (median of %d; %d to %d)\n", ms[int((NR + 1) / 2)], NR, ms[1], ms[NR]}'
