#!/usr/bin/env bash
# Times our tracer beside the potrace command line tool on the same A4 page at 600 dpi (6,000 discs
# and rings), both writing SVG, and checks that they find the same number of contours.
# Goal: at most 1.0x potrace's time.
#
# Usage: bench/trace-vs-potrace.sh [build folder]   (a build with -DKOLT_BUILD_BENCH=ON and without
# sanitizers, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
for tool in potrace python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
bench="$build/bench/bench_trace"
[[ -x "$bench" ]] || { echo "missing $bench (configure with -DKOLT_BUILD_BENCH=ON)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

TMPDIR="$work" "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/trace.json"
read -r ours_ms ours_contours < <(python3 - "$work/trace.json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[runs[0]["time_unit"]]
print(runs[0]["real_time"] * scale, int(runs[0]["contours"]))
PY
)

page="$work/kolt-trace-page.pbm"
best=""
for _ in 1 2 3; do
  start=$(date +%s%N)
  potrace -b svg --flat -o "$work/potrace.svg" "$page"
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
done
potrace_contours=$(python3 - "$work/potrace.svg" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
print(sum(len(re.findall(r"[Mm]", d)) for d in re.findall(r' d="([^"]*)"', text)))
PY
)
python3 - "$ours_ms" "$ours_contours" "$best" "$potrace_contours" <<'PY'
import sys
ours, oc, other, tc = sys.argv[1:]
ratio = float(ours) / max(float(other), 1.0)
ok = ratio <= 1.0 and oc == tc
print(f"A4 600 dpi, 6000 discs/rings  ours {float(ours):8.1f} ms  potrace {float(other):8.1f} ms  "
      f"ratio {ratio:5.2f} (goal 1.0)  contours {oc} / {tc}  {'ok' if ok else 'MISSED'}")
sys.exit(0 if ok else 1)
PY
