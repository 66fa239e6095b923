#!/usr/bin/env bash
# Time per frame of each demo room, next to an empty room (clear, HUD line and
# swap only) measured in the same run, as a ratio. The real game runs under a
# virtual display at 800 x 600 (one per run) with a fixed clock; a room's time per frame is
# the difference between a long and a short run, so start-up and loading do
# not count.
#
#   bash bench/frames.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
frames=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/game" "$work/game"
tool=$build/tools/roomtool/pelra-room

# The empty room: the courtyard's header without sky, weather, lights,
# entities or quads.
"$tool" dump "$work/game/data/world/room/intro/intro.rer" > "$work/intro.json"
python3 - "$work/intro.json" "$work/empty.json" <<'PYTHON'
import json, sys
room = json.load(open(sys.argv[1]))
room["header"]["name"] = "Empty"
room["header"]["skyTexture"] = ""
room["header"]["weather"] = 0
room["header"]["sunFlare"] = 0
room["header"]["water"] = 0 if "water" in room["header"] else None
room["header"] = {k: v for k, v in room["header"].items() if v is not None}
room["lights"] = []
# Only the start marker stays.
room["entities"] = [e for e in room["entities"] if e.get("name") == "MARKER START"]
room["quads"] = []
room["tileModels"] = []
json.dump(room, open(sys.argv[2], "w"))
PYTHON
"$tool" build "$work/empty.json" -o "$work/game/data/world/room/empty.rer" > /dev/null

# Seconds for a run of the room for n frames.
run() {
  local room=$1 marker=$2 n=$3 start end
  start=$(date +%s%N)
  (cd "$work/game" && ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 800x600x24" ./pelra --room "$room" \
    --marker "$marker" --frames "$n" --step-ms 100 > /dev/null 2>&1) || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# Microseconds per frame: the long run minus the short one.
per_frame() {
  local short long
  short=$(run "$1" "$2" 20)
  long=$(run "$1" "$2" $((20 + frames)))
  echo $(((long - short) / frames))
}

empty=$(per_frame empty "MARKER START")
printf "%-16s %10s %8s\n" room "us/frame" ratio
printf "%-16s %10d %8s\n" empty "$empty" 1.00
for entry in "intro/intro:MARKER YARD" "station/hall:MARKER START" "station/lab:MARKER START" \
             "station/basement:MARKER START" "station/roof:MARKER START"; do
  room=${entry%%:*}
  marker=${entry#*:}
  [ -f "$work/game/data/world/room/$room.rer" ] || continue
  t=$(per_frame "$room" "$marker")
  printf "%-16s %10d %8.2f\n" "$room" "$t" "$(echo "$t / $empty" | bc -l)"
done
