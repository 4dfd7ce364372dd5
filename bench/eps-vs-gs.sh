#!/usr/bin/env bash
# Times the EPS import beside Ghostscript running the same files to its null page device, and
# checks that both find the same number of contours. Goal: at most 1.0x Ghostscript's time, for
# an A4 page of about 10,000 curve contours and for a loop-heavy program building 100,000 segments.
# Exits 1 when an import fails or the counts differ (a missed goal is reported, not an error); the
# worse ratio is printed last.
#
# Usage: bench/eps-vs-gs.sh [--quick] [build folder]   (a build with -DKOLT_BUILD_BENCH=ON and
# without sanitizers, default build/bench). --quick: one run of each.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
quick=$QUICK
need_tools gs python3
bench="$build/bench/bench_psimport"
need_bench_build "$build" "$bench" release
bench_scratch
BEST_RUNS=5
repetitions=(--benchmark_repetitions=5)
if [[ $quick == 1 ]]; then
  BEST_RUNS=1
  repetitions=(--quick)
fi

# The contours Ghostscript paints: every painting operator counts the subpaths of its path.
cat >"$work/count.ps" <<'PS'
/kolt_contours 0 def
/kolt_count { { pop pop userdict /kolt_contours kolt_contours 1 add put } { pop pop } { 6 { pop } repeat } { } pathforall newpath } def
/fill { kolt_count } def
/eofill { kolt_count } def
/stroke { kolt_count } def
PS
gs_contours() {
  gs -q -dNODISPLAY -dSAFER -dNOPAUSE -dBATCH -dNOEPS "$work/count.ps" "$1" -c 'kolt_contours = quit' 2>/dev/null | tail -n 1
}

# The benchmark writes its files into the fixture folder; Ghostscript reads the same files. Both
# sides count their best run.
status=0
KOLT_BENCH_FIXTURE_DIR="$work" "$bench" "${repetitions[@]}" --benchmark_format=json >"$work/ps.json" 2>/dev/null ||
  status=1
worst=0
for case in "BM_ImportEpsDiscs discs.eps A4 page (discs, rings)" "BM_ImportEpsLoops loops.eps loops (100,000 segments)"; do
  read -r name file label <<<"$case"
  read -r ours_ms ours_contours < <(python3 - "$work/ps.json" "$name" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("run_type") == "iteration" and b["run_name"].startswith(sys.argv[2])]
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[runs[0]["time_unit"]]
best = min(runs, key=lambda b: b["real_time"])
print(best["real_time"] * scale, int(best["contours"]))
PY
)
  gs_ms=$(best_ms gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage "$work/$file")
  other_contours=$(gs_contours "$work/$file")
  line=$(python3 - "$ours_ms" "$ours_contours" "$label" "$gs_ms" "$other_contours" <<'PY'
import sys
ours, oc, label, other, tc = sys.argv[1:]
ratio = float(ours) / max(float(other), 1.0)
verdict = "COUNTS DIFFER" if oc != tc else "ok" if ratio <= 1.0 else "goal missed"
print(f"{label:30} ours {float(ours):8.1f} ms  gs nullpage {float(other):8.1f} ms  ratio {ratio:5.2f} (goal 1.0)"
      f"  contours {oc} / {tc}  {verdict}")
PY
)
  echo "$line"
  [[ "$line" == *"COUNTS DIFFER"* ]] && status=1
  worst=$(python3 -c "import sys; print(max(float(sys.argv[1]), float(sys.argv[2]) / max(float(sys.argv[3]), 1.0)))" \
    "$worst" "$ours_ms" "$gs_ms")
done
printf 'ratio %.2f (worse case, goal 1.0)\n' "$worst"
exit $status
