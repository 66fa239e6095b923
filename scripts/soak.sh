#!/usr/bin/env bash
# Plays FRAMES (default 20000) frames of scripted fighting, saving, loading and
# room changes in the sanitised build (AddressSanitizer and
# UndefinedBehaviorSanitizer) under a virtual display: the hero takes a handgun
# in the hall, draws, fires, puts it away, walks out into the courtyard and back
# in, saves at a typewriter by the door and loads that save, over and over. Fails on any
# sanitizer report or reported error, and when the resident memory of the last
# quarter of the run peaks more than 10 % above the first quarter's peak after
# the first room change.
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

# The hall with a handgun lying right ahead of its start marker, and a save
# point's typewriter ahead of the hero coming in from the courtyard (behind
# the start marker, so the first round cannot use it).
room=$work/game/data/world/room/station/hall.rer
"$build/tools/roomtool/pelra-room" dump "$room" > "$work/hall.json"
python3 - "$work/hall.json" <<'PYTHON'
import json, sys
path = sys.argv[1]
room = json.load(open(path))
room["entities"].append({"type": "ITEM", "name": "soak handgun", "position": [0, 0, 4.6],
                         "itemType": 2, "amount": 1})
room["entities"].append({"type": "ITEM", "name": "soak typewriter", "position": [0, 0.9, 5.7],
                         "visible": False, "doneTarget": "save point"})
json.dump(room, open(path, "w"))
PYTHON
"$build/tools/roomtool/pelra-room" build "$work/hall.json" -o "$room"

# One round of 126 frames: save at the typewriter (in the first round there is
# none to use) and load that save (F4; nothing in the first round), which
# starts the hall again at its start marker; then draw, fire twice, holster,
# turn, walk to the courtyard door, go through, turn, walk back to the station
# door and come in again.
{
  echo "5 Return"
  echo "6"
  for ((round = 8; round + 126 < frames; round += 126)); do
    printf '%d Return\n%d\n' $((round)) $((round + 1))
    printf '%d F4\n%d\n' $((round + 13)) $((round + 14))
    start=$((round + 20))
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
# SDL opens D-Bus and other libraries with dlopen and closes them at exit,
# before the leak check: their frames could no longer be named, and D-Bus's
# own leaks would show as unreadable ones instead of matching the suppression.
# A dlclose that does nothing keeps them mapped to the end.
printf 'int dlclose(void* handle) { (void)handle; return 0; }\n' > "$work/keep.c"
cc -shared -fPIC -o "$work/libkeep.so" "$work/keep.c"
preload="$(cc -print-file-name=libasan.so) $work/libkeep.so"
# Sound goes to OpenAL's silent output: no sound card needed.
export ALSOFT_DRIVERS=null
cd "$work/game"
xvfb-run -a -s "-screen 0 1024x768x24" env LD_PRELOAD="$preload" ./pelra --room station/hall --frames "$frames" --step-ms 100 \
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
saves=$(grep -c "Saving complete!" "$work/game/console.txt" || true)
loads=$(grep -c "Loading complete!" "$work/game/console.txt" || true)
echo "exit code: $status; frames traced: $(wc -l < "$work/soak.jsonl"); rooms entered: $changes;" \
  "games saved: $saves; games loaded: $loads"
# Resident memory swings by a hundred megabytes within a round (a room load
# allocates and frees its files, the sanitizer's allocator hands memory back
# in bursts), so single samples say little. A leak shows in the high-water
# marks instead: the highest sample of the first quarter after the first room
# change (the first round's courtyard, about frame 80) against the highest of
# the last quarter.
read -r first last peak < <(awk -v frames="$frames" '
  $1 >= 120 && $1 < frames / 4 && $2 > first { first = $2 }
  $1 >= frames * 3 / 4 && $2 > last { last = $2 }
  $2 > peak { peak = $2 }
  END { print first + 0, last + 0, peak + 0 }' "$work/rss.txt")
[ "$first" -gt 0 ] || first=""
[ "$last" -gt 0 ] || last=""
echo "resident memory (kB, highest sample): first quarter after the first room change ${first:-?}," \
  "last quarter ${last:-?}, whole run ${peak:-?}"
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
