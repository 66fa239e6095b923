#!/usr/bin/env bash
# Builds everything and runs every test: each fuzz target for a few seconds,
# then the whole unit suite once more in that same clang build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz), then all unit
# tests and the real game under a private Xvfb display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"

# Every fuzz target briefly, so that they keep building and running.
bash "$top/scripts/fuzz.sh" 5

# Every unit test under the sanitizers: a suite added later is never left out.
cmake --build "$top/build-fuzz" -j"$(nproc)" --target pelra_unit_tests
"$top/build-fuzz/tests/pelra_unit_tests" --gtest_brief=1

ctest --test-dir "$top/build" --output-on-failure -j"$(nproc)"
