#!/usr/bin/env bash
# Builds everything and starts the game on the generated demo data.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
cd "$top/build/game"
exec ./pelra "$@"
