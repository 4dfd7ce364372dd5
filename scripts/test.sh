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
# The tests run with a fresh temporary folder whose path is exactly 100 characters long, so that a
# test handing an outside tool or a socket a path too long for it fails here and not only on a
# machine with a deep temporary folder. It is made in the build folder, or in /tmp when the build
# folder's own path leaves too little room, and removed afterwards.
scratch=$(mktemp -d "$PWD/tmp.XXXXXX")
if [ "${#scratch}" -gt 90 ]; then
  rmdir "$scratch"
  scratch=$(mktemp -d /tmp/kolt-tmp.XXXXXX)
fi
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
long_tmp=$scratch/$(printf 't%.0s' $(seq 1 $(( 99 - ${#scratch} ))))
mkdir "$long_tmp"
# One test more than there are cores: the tests that wait on a window or a peer leave a core free.
TMPDIR=$long_tmp ctest --output-on-failure -j "$(( $(nproc) + 1 ))" --timeout 600
