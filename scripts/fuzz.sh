#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for
# SECONDS (default 60), seeded from the generated game data in build/game,
# the demo's room sources and the small seeds in fuzz/corpus. Prints each
# target's speed, executions and findings; findings (crash-*, leak-*,
# timeout-*, oom-*) are kept in build-fuzz/findings/TARGET/. Exits 1 when a
# run found anything.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# PELRA_FUZZ_JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
out=$top/build-fuzz
game=$top/build/game
jobs=${PELRA_FUZZ_JOBS:-$(nproc)}

# The unit tests are configured too: scripts/test.sh runs them in this build.
CC=clang CXX=clang++ cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELRA_FUZZ=ON \
  -DBUILD_TESTING=ON > /dev/null
cmake --build "$out" -j"$jobs" --target pelra_fuzz > "$out/build.log" 2>&1 || {
  cat "$out/build.log"
  exit 1
}

read -r -a targets < <(tr ';' ' ' < "$out/fuzz-targets.txt"; echo)
if (($#)); then targets=("$@"); fi
for target in "${targets[@]}"; do
  if [ ! -x "$out/fuzz/fuzz_$target" ]; then
    echo "fuzz.sh: no target '$target' (targets: $(tr ';' ' ' < "$out/fuzz-targets.txt"))" >&2
    exit 2
  fi
done

# Seeds are gathered afresh each run; what a run adds stays in corpus/.
separator='#PART#'
seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$out/corpus" "$out/findings"
for target in "${targets[@]}"; do mkdir -p "$seeds/$target"; done
"$out/fuzz/pelra-fuzz-seeds" "$seeds"

copy_found() {  # TARGET FOLDER PATTERN...: copies matching files as seeds
  local target=$1 folder=$2
  shift 2
  [ -d "$folder" ] || return 0
  local pattern
  for pattern in "$@"; do
    find "$folder" -type f -name "$pattern" -print0 | while IFS= read -r -d '' file; do
      cp "$file" "$seeds/$target/$(echo "${file#"$folder"/}" | tr '/' '_')"
    done
  done
}

joined() {  # FILE...: the files with the part separator between them
  local first=1 file
  for file in "$@"; do
    ((first)) || printf '%s' "$separator"
    first=0
    if [ -f "$file" ]; then cat "$file"; fi
  done
}

if [ ! -d "$game" ]; then
  echo "No generated game data in $game (run scripts/setup.sh): seeding from fuzz/corpus and content/ only."
fi
for target in "${targets[@]}"; do
  case $target in
    room_file) copy_found room_file "$game/data/world/room" '*.rer' ;;
    room_json) copy_found room_json "$top/content/rooms" '*.json' ;;
    ms3d) copy_found ms3d "$game/data/model" '*.ms3d' ;;
    model_description) copy_found model_description "$game/data/model" '*.ini' ;;
    keyword_file) copy_found keyword_file "$game" '*.ini' ;;
    tga) copy_found tga "$game" '*.tga' ;;
    bmp) copy_found bmp "$game" '*.bmp' ;;
    texture) copy_found texture "$game" '*.tga' '*.bmp' ;;
    key_timeline) copy_found key_timeline "$top/scripts" '*.keys' ;;
    model_load)
      # Each model with its description and its first animation.
      [ ! -d "$game/data/model" ] || find "$game/data/model" -name '*.ini' ! -name 'loadmodel.ini' -print0 |
        while IFS= read -r -d '' ini; do
          stem=${ini%.ini}
          animation=$(sed -n '/^\[MODEL_ANIMATION\]/{n;p;q}' "$ini" | tr -d '\r')
          joined "$stem.ms3d" "$ini" "${stem}_$animation.ms3d" > "$seeds/model_load/$(basename "$stem").seed"
        done
      ;;
    config)
      [ ! -d "$game" ] || joined "$game/pelra.ini" "$game/art/loadtexture.ini" "$game/data/model/loadmodel.ini" \
        "$game/art/font/font.ini" > "$seeds/config/game.seed"
      ;;
  esac
done

# In memory when possible; removed at the end.
export PELRA_FUZZ_TMP=/dev/shm/pelra-fuzz-$$
[ -w /dev/shm ] || PELRA_FUZZ_TMP=$out/tmp
trap 'rm -rf "$PELRA_FUZZ_TMP"' EXIT
mkdir -p "$PELRA_FUZZ_TMP"

printf '%-18s %10s %14s %8s  %s\n' TARGET EXEC/S EXECUTIONS SECONDS FINDINGS
found=0
for target in "${targets[@]}"; do
  findings=$out/findings/$target
  mkdir -p "$findings" "$out/corpus/$target"
  before=$(find "$findings" -type f | wc -l)
  log=$out/findings/$target.log
  options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2560
           -artifact_prefix="$findings/")
  if [ -f "$top/fuzz/dict/$target.dict" ]; then options+=(-dict="$top/fuzz/dict/$target.dict"); fi
  folders=("$out/corpus/$target" "$seeds/$target")
  if [ -d "$top/fuzz/corpus/$target" ]; then folders+=("$top/fuzz/corpus/$target"); fi
  status=0
  "$out/fuzz/fuzz_$target" "${options[@]}" "${folders[@]}" < /dev/null > "$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ -z "$executions" ]; then  # stopped early: the last progress line
    executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    speed=$(grep -o 'exec/s: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  fi
  new=$(($(find "$findings" -type f | wc -l) - before))
  result=none
  if ((status != 0 || new > 0)); then
    found=1
    result="$new new in $findings (exit $status, log $log)"
  fi
  printf '%-18s %10s %14s %8s  %s\n' "$target" "${speed:-?}" "${executions:-?}" "$seconds" "$result"
done
exit $found
