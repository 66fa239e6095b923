#!/usr/bin/env bash
# Builds everything and runs every test: the readers of damaged input once
# more under AddressSanitizer, then all unit tests and the real game under a
# private Xvfb display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"

cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPELRA_SANITIZE=ON > /dev/null
cmake --build "$top/build-asan" -j"$(nproc)" --target pelra_unit_tests
"$top/build-asan/tests/pelra_unit_tests" --gtest_brief=1 --gtest_filter='Damaged*:*Tga*:*Bmp*:*Texture*:FileIO*'

ctest --test-dir "$top/build" --output-on-failure -j"$(nproc)"
