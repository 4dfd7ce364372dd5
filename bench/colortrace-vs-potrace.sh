#!/usr/bin/env bash
# Times colour tracing of a picture in 16 colours beside the potrace command line tool, whole
# processes against whole process, on the pictures bench_colortrace writes (3 MP and 12 MP): our
# command bench/trace_pnm reads the PPM file and writes one SVG page of the 16 stacked layers;
# potrace reads each of the 16 layer masks (the same bitmaps) and writes an SVG page of each
# (-b svg --flat), one process a mask. The contours of all pages are counted alike and must agree,
# and our page must come out byte for byte the same on 1 thread and on 4. Runs alternate between
# the programs; each figure is the best of BEST_RUNS (3).
# Goals: on 4 threads at most 0.5x the sum of potrace's times; on 1 thread at most 1.2x.
# The ratio printed last is ours on 4 threads over potrace on the largest picture.
#
# Usage: bench/colortrace-vs-potrace.sh [--quick] [build folder]   (a build with
# -DKOLT_BUILD_BENCH=ON and without sanitizers, default build/bench; --quick: the 3 MP picture
# only, one run each)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench-common.sh
bench_start "$@"
quick=$QUICK
need_tools potrace python3 cmp
need_bench_build "$build" "$build/bench/bench_colortrace"
need_bench_build "$build" "$build/bench/trace_pnm"
bench_scratch

runs=${BEST_RUNS:-3}
widths="2000 4000"
bench_args=(--benchmark_format=json --write-pages)
if (( quick )); then
  runs=1
  widths="2000"
  bench_args+=(--quick)
fi

# The pictures and masks, and our in-process times for the record.
TMPDIR="$work" "$build/bench/bench_colortrace" "${bench_args[@]}" >"$work/colortrace.json"
python3 - "$work/colortrace.json" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"{b['name']}: {b.get('error_message', 'error')}")
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
    print(f"  in process  {b['name']:44s} {b['real_time'] * scale:8.1f} ms  layers {int(b['layers'])}")
PY

# Contours of SVG pages: one per moveto (M or m) of their path data.
count_contours() {
  python3 - "$@" <<'PY'
import re, sys
total = 0
for name in sys.argv[1:]:
    text = open(name).read()
    total += sum(len(re.findall(r"[Mm]", d)) for d in re.findall(r' d="([^"]*)"', text))
print(total)
PY
}

# potrace on every mask of a picture, one process each.
potrace_masks() {
  local base=$1 layer
  for (( layer = 0; layer < 16; layer++ )); do
    potrace -b svg --flat -o "$work/potrace-$layer.svg" "$base-$layer.pbm" || return 1
  done
}

# Wall time of one run of a command in milliseconds; its output goes to the named file.
run_ms() {
  local out=$1 start end
  shift
  start=$(date +%s%N)
  "$@" >"$out" 2>&1 || { echo "failed: $* ($(tail -1 "$out"))" >&2; return 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

status=0
lines=()
ratio=""
for width in $widths; do
  base="$work/kolt-colortrace-$width"
  [[ -f $base.ppm ]] || { echo "bench_colortrace wrote no picture $base.ppm" >&2; exit 1; }
  best_potrace="" best_one="" best_four=""
  for (( run = 0; run < runs; run++ )); do
    ms=$(run_ms "$work/potrace.out" potrace_masks "$base")
    [[ -z $best_potrace || $ms -lt $best_potrace ]] && best_potrace=$ms
    ms=$(run_ms "$work/four.out" "$build/bench/trace_pnm" --threads 4 "$base.ppm" "$work/ours-4.svg")
    [[ -z $best_four || $ms -lt $best_four ]] && best_four=$ms
    ms=$(run_ms "$work/one.out" "$build/bench/trace_pnm" --threads 1 "$base.ppm" "$work/ours-1.svg")
    [[ -z $best_one || $ms -lt $best_one ]] && best_one=$ms
  done
  potrace_contours=$(count_contours "$work"/potrace-*.svg)
  ours_contours=$(count_contours "$work/ours-4.svg")
  reported=$(tail -1 "$work/four.out")
  if [[ $potrace_contours != "$ours_contours" || $reported != "$ours_contours" ]]; then
    echo "$width wide: contours disagree: potrace $potrace_contours, ours $ours_contours (traced $reported)" >&2
    status=1
  fi
  if ! cmp -s "$work/ours-1.svg" "$work/ours-4.svg"; then
    echo "$width wide: the SVG pages of 1 and 4 threads differ" >&2
    status=1
  fi
  read -r ratio line < <(python3 - "$width" "$best_potrace" "$best_four" "$best_one" "$ours_contours" \
    "$potrace_contours" <<'PY'
import sys
width, potrace, four, one, oc, pc = sys.argv[1:]
potrace, four, one = (max(float(v), 1.0) for v in (potrace, four, one))
r4, r1 = four / potrace, one / potrace
mp = int(width) * int(width) * 3 // 4 / 1e6
verdict = "ok" if r4 <= 0.5 and r1 <= 1.2 else "MISSED"
print(f"{r4:.2f} {mp:.0f} MP, 16 colours, {oc} contours (potrace {pc})  potrace on 16 masks {potrace:6.0f} ms  "
      f"ours 4 threads {four:6.0f} ms ({r4:4.2f}x, goal 0.5)  1 thread {one:6.0f} ms ({r1:4.2f}x, goal 1.2)  {verdict}")
PY
  )
  lines+=("$line")
done
for line in "${lines[@]}"; do echo "$line"; done
echo "ratio ${ratio}x (ours on 4 threads / potrace on the masks, whole processes, largest picture)"
exit $status
