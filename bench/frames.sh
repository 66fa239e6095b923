#!/usr/bin/env bash
# Time per frame of each demo room against two floors measured alongside:
# an empty room (clear, HUD line and swap) and a room showing only its sky
# (one full-screen textured pass), both built from the courtyard by the room
# tool. The real game runs at 800 x 600 with a fixed clock, every run in one
# virtual X server. A room's time per frame is the difference between a long
# and a short run, so start-up and loading do not count; rounds go through
# every room in turn, and the median of the rounds is reported. Each demo
# room is also timed as its world alone, without models and particles.
#
#   bash bench/frames.sh [BUILD_DIR] [FRAMES] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
frames=${2:-300}
rounds=${3:-3}
work=$(mktemp -d)
trap 'kill "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$build/game" "$work/game"
tool=$build/tools/roomtool/pelra-room

# The floors: the courtyard's header without weather, water, lights, entities
# (bar the start marker) or quads; the sky-only room keeps its sky.
"$tool" dump "$work/game/data/world/room/intro/intro.rer" > "$work/intro.json"
python3 - "$work/intro.json" "$work" <<'PYTHON'
import json, sys
room = json.load(open(sys.argv[1]))
header = room["header"]
header["weather"] = 0
header["sunFlare"] = 0
if "water" in header:
    header["water"] = 0
room["lights"] = []
room["entities"] = [e for e in room["entities"] if e.get("name") == "MARKER START"]
room["quads"] = []
room["tileModels"] = []
header["name"] = "Sky only"
json.dump(room, open(sys.argv[2] + "/sky.json", "w"))
header["name"] = "Empty"
header["skyTexture"] = ""
json.dump(room, open(sys.argv[2] + "/empty.json", "w"))
PYTHON
"$tool" build "$work/empty.json" -o "$work/game/data/world/room/empty.rer" > /dev/null
"$tool" build "$work/sky.json" -o "$work/game/data/world/room/sky.rer" > /dev/null

# Each demo room's world alone: without its models and particles (the hero
# stays), to tell the world's own cost from what stands in it.
for room in intro/intro station/hall station/lab station/basement station/roof; do
  "$tool" dump "$work/game/data/world/room/$room.rer" > "$work/room.json"
  python3 - "$work/room.json" <<'PYTHON'
import json, sys
room = json.load(open(sys.argv[1]))
room["entities"] = [e for e in room["entities"] if not e.get("modelName")]
json.dump(room, open(sys.argv[1], "w"))
PYTHON
  "$tool" build "$work/room.json" -o "$work/game/data/world/room/${room//\//-}-world.rer" > /dev/null
done

# One X server for every run.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 800x600x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" display
export DISPLAY=":$display" ALSOFT_DRIVERS=null

# Microseconds of a run of the room for n frames.
run() {
  local room=$1 marker=$2 n=$3 start end
  start=$(date +%s%N)
  (cd "$work/game" && ./pelra --room "$room" --marker "$marker" --frames "$n" --step-ms 100 --seed 1 \
    > /dev/null 2>&1) || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

demo=("intro/intro:MARKER YARD" "station/hall:MARKER START" "station/lab:MARKER START"
      "station/basement:MARKER START" "station/roof:MARKER START")
rooms=("empty:MARKER START" "sky:MARKER START" "${demo[@]}")
for entry in "${demo[@]}"; do
  room=${entry%%:*}
  rooms+=("${room//\//-}-world:${entry#*:}")
done
declare -A samples
for ((round = 1; round <= rounds; ++round)); do
  for entry in "${rooms[@]}"; do
    room=${entry%%:*}
    [ -f "$work/game/data/world/room/$room.rer" ] || continue
    short=$(run "$room" "${entry#*:}" 20)
    long=$(run "$room" "${entry#*:}" $((20 + frames)))
    samples[$room]+="$(((long - short) / frames)) "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
empty=$(echo "${samples[empty]}" | median)
sky=$(echo "${samples[sky]}" | median)
ms() { awk -v t="$1" 'BEGIN {printf "%.1f", t / 1000}'; }
times() { awk -v t="$1" -v f="$2" 'BEGIN {printf "%.2f", t / f}'; }
echo "| Room | ms a frame | x empty | x sky only | world only: ms | x sky only |"
echo "|---|---:|---:|---:|---:|---:|"
for entry in "${rooms[@]}"; do
  room=${entry%%:*}
  [[ $room != *-world && -n "${samples[$room]:-}" ]] || continue
  t=$(echo "${samples[$room]}" | median)
  row="| $room | $(ms "$t") | $(times "$t" "$empty") | $(times "$t" "$sky") |"
  world=${samples[${room//\//-}-world]:-}
  if [ -n "$world" ]; then
    w=$(echo "$world" | median)
    row+=" $(ms "$w") | $(times "$w" "$sky") |"
  else
    row+=" | |"
  fi
  echo "$row"
done
