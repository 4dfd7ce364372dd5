#!/usr/bin/env bash
# Installs what is needed, builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test, every benchmark among them once at its smallest size (CTest label "bench").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${KOLT_TEST_BUILD_DIR:-build/test}
# The checking build is clang's and the run build GCC's, so that both compilers and both drivers
# build and link the program; clang's UndefinedBehaviorSanitizer also checks float-to-integer
# conversions, which GCC's leaves out.
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLT_SANITIZE=ON -DKOLT_WARNINGS_AS_ERRORS=ON
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
cd "$build"
# One test more than there are cores: the tests that wait on a window or a peer leave a core free.
ctest --output-on-failure -j "$(( $(nproc) + 1 ))" --timeout 600
