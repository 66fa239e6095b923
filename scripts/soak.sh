#!/usr/bin/env bash
# Plays FRAMES (default 20000) frames of scripted fighting and room changes in
# the sanitised build (AddressSanitizer and UndefinedBehaviorSanitizer) under a
# virtual display: the hero takes a handgun in the hall, draws, fires, puts it
# away, walks out into the courtyard and back in, over and over. Fails on any
# sanitizer report or reported error, and when the resident memory at the end
# is more than 10 % above what it was after the first room change.
#
#   bash scripts/soak.sh [FRAMES]
#
# Not part of the test command: it takes several minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-20000}
build=$top/build-asan
work=$top/build-soak

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPELRA_SANITIZE=ON > /dev/null
cmake --build "$build" -j"$(nproc)" --target pelra pelra-room > /dev/null

rm -rf "$work"
mkdir -p "$work"
cp -r "$build/game" "$work/game"

# The hall with a handgun lying right ahead of its start marker.
room=$work/game/data/world/room/station/hall.rer
"$build/tools/roomtool/pelra-room" dump "$room" > "$work/hall.json"
python3 - "$work/hall.json" <<'PYTHON'
import json, sys
path = sys.argv[1]
room = json.load(open(path))
room["entities"].append({"type": "ITEM", "name": "soak handgun", "position": [0, 0, 4.6],
                         "itemType": 2, "amount": 1})
json.dump(room, open(path, "w"))
PYTHON
"$build/tools/roomtool/pelra-room" build "$work/hall.json" -o "$room"

# One round of 106 frames from the hall's entrance: draw, fire twice, holster,
# turn, walk to the courtyard door, go through, turn, walk back to the station
# door and come in again.
{
  echo "5 Return"
  echo "6"
  for ((start = 8; start + 106 < frames; start += 106)); do
    printf '%d Space\n%d\n' $((start)) $((start + 1))
    printf '%d LeftCtrl\n%d\n' $((start + 8)) $((start + 18))
    printf '%d Space\n%d\n' $((start + 26)) $((start + 27))
    printf '%d Left\n%d\n' $((start + 34)) $((start + 40))
    printf '%d Up\n%d\n' $((start + 42)) $((start + 52))
    printf '%d Return\n%d\n' $((start + 56)) $((start + 57))
    printf '%d Left\n%d\n' $((start + 74)) $((start + 80))
    printf '%d Up\n%d\n' $((start + 82)) $((start + 94))
    printf '%d Return\n%d\n' $((start + 98)) $((start + 99))
  done
} > "$work/soak.keys"

export ASAN_OPTIONS=quarantine_size_mb=16:halt_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Sound goes to OpenAL's silent output: no sound card needed.
export ALSOFT_DRIVERS=null
cd "$work/game"
xvfb-run -a -s "-screen 0 1024x768x24" ./pelra --room station/hall --frames "$frames" --step-ms 100 \
  --keys "$work/soak.keys" --trace "$work/soak.jsonl" > "$work/out.txt" 2>&1 &
runner=$!
: > "$work/rss.txt"
while kill -0 "$runner" 2> /dev/null; do
  game=$(pgrep -n -x pelra || true)
  frame=$(tail -n 1 "$work/soak.jsonl" 2> /dev/null | grep -o '^{"frame":[0-9]*' | cut -d: -f2 || true)
  if [ -n "$game" ] && [ -n "$frame" ]; then
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$game/status" 2> /dev/null || true)
    [ -n "$rss" ] && echo "$frame $rss" >> "$work/rss.txt"
  fi
  sleep 2
done
status=0
wait "$runner" || status=$?

changes=$(grep -o '"room":"[^"]*"' "$work/soak.jsonl" | uniq | wc -l)
echo "exit code: $status; frames traced: $(wc -l < "$work/soak.jsonl"); rooms entered: $changes"
# The first room change is the first round's courtyard, about frame 80.
first=$(awk '$1 >= 120 {print $2; exit}' "$work/rss.txt")
last=$(tail -1 "$work/rss.txt" | cut -d' ' -f2)
peak=$(sort -k2 -n "$work/rss.txt" | tail -1 | cut -d' ' -f2)
echo "resident memory (kB): after the first room change ${first:-?}, at the end ${last:-?}, peak ${peak:-?}"
if grep -q "ERROR\|runtime error" "$work/out.txt"; then
  echo "soak: sanitizer or game errors, see $work/out.txt"
  exit 1
fi
[ "$status" -eq 1 ] || { echo "soak: the game ended with $status, see $work/out.txt"; exit 1; }
if [ -n "$first" ] && [ -n "$last" ] && [ "$last" -gt $((first + first / 10)) ]; then
  echo "soak: resident memory grew"
  exit 1
fi
echo "soak: passed"
