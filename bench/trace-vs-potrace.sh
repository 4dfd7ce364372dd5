#!/usr/bin/env bash
# Times our tracer beside the potrace command line tool, whole process against whole process, on
# the pages bench_trace writes: A4 with 9,200 random discs and rings (about 9,700 contours) at 300
# and 600 dpi. Both read the same PBM file and write an SVG page of it (potrace -b svg --flat; our
# command bench/trace_pnm); the contours of both pages are counted alike and must agree, and our
# page must come out byte for byte the same on 1 thread and on 4. Runs alternate between the
# programs so that a busy machine weighs on all alike; each figure is the best of BEST_RUNS (3).
# Goals: on 4 threads at most 0.5x potrace's time; on 1 thread no slower than before (about 1.1x).
# The ratio printed last is ours on 4 threads over potrace on the largest page.
#
# Usage: bench/trace-vs-potrace.sh [--quick] [build folder]   (a build with -DKOLT_BUILD_BENCH=ON and
# without sanitizers, default build/bench; --quick: the 300 dpi page only, one run each)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench-common.sh
bench_start "$@"
set -- "${BENCH_ARGS[@]}"
build=${1:-build/bench}
quick=$QUICK
need_tools potrace python3 cmp
need_bench_build "$build" "$build/bench/bench_trace"
need_bench_build "$build" "$build/bench/trace_pnm"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=${BEST_RUNS:-3}
dpis="300 600"
bench_args=(--benchmark_format=json --write-pages)
if (( quick )); then
  runs=1
  dpis="300"
  bench_args+=(--quick)
fi

# The pages, and our in-process times for the record.
TMPDIR="$work" "$build/bench/bench_trace" "${bench_args[@]}" >"$work/trace.json"
python3 - "$work/trace.json" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"{b['name']}: {b.get('error_message', 'error')}")
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
    print(f"  in process  {b['name']:40s} {b['real_time'] * scale:8.1f} ms  contours {int(b['contours'])}")
PY

# Contours of a flat SVG page: one per moveto (M or m) of its path data.
count_contours() {
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
print(sum(len(re.findall(r"[Mm]", d)) for d in re.findall(r' d="([^"]*)"', text)))
PY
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
for dpi in $dpis; do
  page="$work/kolt-trace-page-$dpi.pbm"
  [[ -f $page ]] || { echo "bench_trace wrote no page $page" >&2; exit 1; }
  best_potrace="" best_one="" best_four=""
  for (( run = 0; run < runs; run++ )); do
    ms=$(run_ms "$work/potrace.out" potrace -b svg --flat -o "$work/potrace.svg" "$page")
    [[ -z $best_potrace || $ms -lt $best_potrace ]] && best_potrace=$ms
    ms=$(run_ms "$work/four.out" "$build/bench/trace_pnm" --threads 4 "$page" "$work/ours-4.svg")
    [[ -z $best_four || $ms -lt $best_four ]] && best_four=$ms
    ms=$(run_ms "$work/one.out" "$build/bench/trace_pnm" --threads 1 "$page" "$work/ours-1.svg")
    [[ -z $best_one || $ms -lt $best_one ]] && best_one=$ms
  done
  potrace_contours=$(count_contours "$work/potrace.svg")
  ours_contours=$(count_contours "$work/ours-4.svg")
  reported=$(tail -1 "$work/four.out")
  if [[ $potrace_contours != "$ours_contours" || $reported != "$ours_contours" ]]; then
    echo "A4 $dpi dpi: contours disagree: potrace $potrace_contours, ours $ours_contours (traced $reported)" >&2
    status=1
  fi
  if ! cmp -s "$work/ours-1.svg" "$work/ours-4.svg"; then
    echo "A4 $dpi dpi: the SVG pages of 1 and 4 threads differ" >&2
    status=1
  fi
  read -r ratio line < <(python3 - "$dpi" "$best_potrace" "$best_four" "$best_one" "$ours_contours" \
    "$potrace_contours" <<'PY'
import sys
dpi, potrace, four, one, oc, pc = sys.argv[1:]
potrace, four, one = (max(float(v), 1.0) for v in (potrace, four, one))
r4, r1 = four / potrace, one / potrace
verdict = "ok" if r4 <= 0.5 else "MISSED"
print(f"{r4:.2f} A4 {dpi} dpi, {oc} contours (potrace {pc})  potrace {potrace:6.0f} ms  "
      f"ours 4 threads {four:6.0f} ms ({r4:4.2f}x, goal 0.5, {verdict})  1 thread {one:6.0f} ms ({r1:4.2f}x)")
PY
  )
  lines+=("$line")
done
for line in "${lines[@]}"; do echo "$line"; done
echo "ratio ${ratio}x (ours on 4 threads / potrace, whole process, largest page)"
exit $status
