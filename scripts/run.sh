#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${KOLT_RUN_BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLT_BUILD_TESTS=OFF -DKOLT_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target koltbeam
exec "$build/app/koltbeam" "$@"
