#!/usr/bin/env bash
# Builds everything and starts the game on the generated demo data. Without
# a display, plays the whole demo adventure in a virtual display instead (its
# key timeline, a fixed clock and seed), takes pictures of every room and of
# its moments, and writes a contact sheet index.html beside them with an
# animation of the hero walking through the courtyard.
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
mkdir -p "$tour/walk"
cp -r "$game/." "$tour/game"

# FRAME|FILE|CAPTION, one a picture, in the order of the story.
moments=(
  "8|logo|The logo"
  "14|main-menu|Main menu"
  "17|slot-menu|New game: choosing a save slot"
  "20|loading|Loading the courtyard"
  "60|courtyard-arrival|Courtyard: arrival and the first message"
  "160|courtyard-handgun|Courtyard: the handgun taken from the crate"
  "230|courtyard-pool|Courtyard: the station door and the pool, from the south camera"
  "330|hall-mutant|Hall: a mutant comes at the hero"
  "418|hall-fight|Hall: the fight"
  "470|hall-blood|Hall: the dead mutant's blood"
  "612|hall-saving|Hall: saving at the desk"
  "1060|hall-first-aid|Hall: a first-aid spray taken"
  "1090|inventory|The inventory: the first-aid spray"
  "1170|hall-lab-door|Hall: the lab key turns in the lock"
  "1250|lab|Laboratory: the burnt-out shrimps"
  "1390|lab-valve-wheel|Laboratory: the valve wheel taken"
  "1530|lab-shutter|Laboratory: the shutter opens"
  "1905|basement|Basement"
  "2070|courtyard-again|Courtyard again, by the gate"
  "2330|roof-door|Roof: out of the stairwell"
  "2400|roof|Roof: the landing pad"
  "2450|roof-ending|Roof: the last message"
  "2460|quit-question|Quitting the game"
  "2470|main-menu-again|Back at the main menu"
)
walkFrom=52
walkTo=141

shots=()
for moment in "${moments[@]}"; do
  IFS='|' read -r frame file _ <<<"$moment"
  shots+=(--screenshot "$frame:$tour/$file.png")
done
for ((frame = walkFrom; frame <= walkTo; ++frame)); do
  shots+=(--screenshot "$frame:$tour/walk/$(printf %04d "$frame").png")
done

echo "No display here: playing the demo adventure in a virtual display (about a minute)..."
xvfb-run -a -s "-screen 0 1024x768x24" "$tour/game/pelra" --root "$tour/game" --step-ms 100 --seed 1 \
  --frames 2475 --keys "$top/tests/integration/data/adventure.keys" "${shots[@]}" >"$tour/output.txt" 2>&1 || true
cp "$tour/game/console.txt" "$tour/console.txt"

# At the game's pace: a picture every tenth of a second.
convert -delay 10 -loop 0 "$tour"/walk/*.png -resize 50% "$tour/courtyard-walk.gif"
rm -rf "$tour/walk"

{
  cat <<'HEAD'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Pelra: a tour of the demo adventure</title>
<style>
body { background: #111; color: #ddd; font-family: sans-serif; margin: 2em; }
h1 { font-weight: normal; }
.sheet { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 0; width: 400px; }
figure img { width: 400px; border: 1px solid #444; }
figcaption { font-size: 0.9em; padding: 0.3em 0; }
</style>
</head>
<body>
<h1>Night at the Pelra Station: a tour</h1>
<p>The demo adventure played from its key timeline with a fixed clock and seed, frame by frame as a player sees it.</p>
<figure style="width: auto"><img src="courtyard-walk.gif" alt="The hero walking through the courtyard" style="width: 400px">
<figcaption>Courtyard: the hero walks through the rain to the crate (frames 52 to 141)</figcaption></figure>
<div class="sheet">
HEAD
  for moment in "${moments[@]}"; do
    IFS='|' read -r frame file caption <<<"$moment"
    [ -f "$tour/$file.png" ] || continue
    printf '<figure><a href="%s.png"><img src="%s.png" alt="%s"></a><figcaption>%s (frame %s)</figcaption></figure>\n' \
      "$file" "$file" "$caption" "$caption" "$frame"
  done
  printf '</div>\n<p>The game'"'"'s log of the run: <a href="console.txt">console.txt</a>.</p>\n</body>\n</html>\n'
} >"$tour/index.html"

missing=0
for moment in "${moments[@]}"; do
  IFS='|' read -r _ file _ <<<"$moment"
  [ -f "$tour/$file.png" ] || { echo "missing picture: $file.png (see $tour/output.txt)"; missing=1; }
done
echo "The tour's contact sheet: $tour/index.html"
exit "$missing"
