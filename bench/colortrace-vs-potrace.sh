#!/usr/bin/env bash
# Times colour tracing of a 12 MP picture in 16 colours beside the potrace command line tool run on
# each of the 16 layer masks. Goal: at most 1.2x the sum of potrace's times.
#
# Usage: bench/colortrace-vs-potrace.sh [build folder]   (a build with -DKOLT_BUILD_BENCH=ON and
# without sanitizers, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
for tool in potrace python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
bench="$build/bench/bench_colortrace"
[[ -x "$bench" ]] || { echo "missing $bench (configure with -DKOLT_BUILD_BENCH=ON)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

TMPDIR="$work" "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/colortrace.json"
ours_ms=$(python3 - "$work/colortrace.json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[runs[0]["time_unit"]]
print(runs[0]["real_time"] * scale)
PY
)

best=""
for _ in 1 2 3; do
  start=$(date +%s%N)
  for layer in $(seq 0 15); do
    potrace -b svg --flat -o "$work/layer-$layer.svg" "$work/kolt-colortrace-$layer.pbm"
  done
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
done
python3 - "$ours_ms" "$best" <<'PY'
import sys
ours, other = (float(v) for v in sys.argv[1:])
ratio = ours / max(other, 1.0)
ok = ratio <= 1.2
print(f"12 MP, 16 colours  ours {ours:8.1f} ms  potrace on 16 masks {other:8.1f} ms  "
      f"ratio {ratio:5.2f} (goal 1.2)  {'ok' if ok else 'MISSED'}")
sys.exit(0 if ok else 1)
PY
