#!/usr/bin/env bash
# Builds everything and runs every test: the readers of damaged input and the
# entities that spawn, remove and refer to each other once more under
# AddressSanitizer, each fuzz target for a few seconds, then all
# unit tests and the real game under a private Xvfb display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"

cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPELRA_SANITIZE=ON > /dev/null
cmake --build "$top/build-asan" -j"$(nproc)" --target pelra_unit_tests
"$top/build-asan/tests/pelra_unit_tests" --gtest_brief=1 --gtest_filter='Damaged*:*Tga*:*Bmp*:*Texture*:FileIO*:*FuzzRegression*:RoomEntities*:Camera*:Unit*:Hero*:Ground*:Logic*:TouchField*:Acting*:Door*:ItemReach*:Enemy*:Combat*:Player*:Reload*:Machete*:SaveFile*:*Save*:RefusedLoad*:MessageBox*:ParticleSystem*:*SpriteFade*:ParticleKind*:*BloodKeep*'

# Every fuzz target briefly, so that they keep building and running.
bash "$top/scripts/fuzz.sh" 5

ctest --test-dir "$top/build" --output-on-failure -j"$(nproc)"
