#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer)
# in build/fuzz and runs it for a number of seconds, starting from its seed corpus. New inputs go to
# build/fuzz/corpus/<Target>, crash reproducers to build/fuzz/artifacts/<Target>/.
#
#   bash scripts/fuzz.sh <Target> [seconds] [extra libFuzzer options...]
#
# Targets are the file names of fuzz/*.cpp (Jpeg, Png, Xml, Project, ...); seconds defaults to 120.
# A reproducer runs again with: build/fuzz/fuzz/fuzz_<Target> <file>
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <Target> [seconds] [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=${2:-120}
shift $(( $# >= 2 ? 2 : 1 ))

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
if [ ! -f "$root/fuzz/$target.cpp" ]; then
  echo "no fuzz target $target (fuzz/$target.cpp)" >&2
  exit 2
fi

bash "$root/scripts/install-deps.sh"
export CC=clang CXX=clang++
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLT_SANITIZE=ON -DKOLT_FUZZ=ON \
    -DKOLT_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
cmake --build "$build" --target "fuzz_$target"

corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
  -artifact_prefix="$artifacts/" "$@" "$corpus" "$root/fuzz/corpus/$target"
