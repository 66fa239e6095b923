#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, then the real game
# under a private Xvfb display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
ctest --test-dir "$top/build" --output-on-failure -j"$(nproc)"
