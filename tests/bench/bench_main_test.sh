#!/usr/bin/env bash
# The benchmark main and the shared script helpers: --quick runs the first size once, an error a
# benchmark reports fails the program, a count that disagrees fails the script.
#
# Usage: bench_main_test.sh PROBE_PROGRAM BENCH_COMMON_SH
set -uo pipefail
probe=$1 common=$2
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$probe" --quick --benchmark_filter=BM_Sizes >"$out" 2>&1
status=$?
[[ $status == 0 ]] || fail "quick run of a passing benchmark exits $status"
grep -q '^size 8 ran 1$' "$out" || fail "quick run did not run the first size once: $(cat "$out")"
grep -q '^size 64 \|^size 512 ' "$out" && fail "quick run ran a larger size"

"$probe" --benchmark_filter=BM_Sizes --benchmark_min_time=0.001 >"$out" 2>&1
status=$?
[[ $status == 0 ]] || fail "full run exits $status"
grep -q '^size 512 ' "$out" || fail "full run left out the largest size"

for mode in --quick --benchmark_min_time=0.001; do
  "$probe" "$mode" >"$out" 2>&1
  status=$?
  [[ $status == 1 ]] || fail "$mode: a benchmark's error gave exit status $status"
  grep -q 'no result' "$out" || fail "$mode: the error was not printed"
done
"$probe" --quick --benchmark_format=json >"$out" 2>/dev/null
[[ $? == 1 ]] || fail "json output: an error did not fail the program"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$out" || fail "json output is not JSON"

# The script helpers, in a script of their own as a bench script uses them.
run_helpers() {
  bash -c 'source "$1"; shift; bench_start "$@"; set -- "${BENCH_ARGS[@]}"; echo "args $* quick $QUICK runs ${BEST_RUNS:-}"
           check_count counted "$COUNT_OURS" "$COUNT_THEIRS"; ratio_line timed "$(ratio 300 100)" 2; bench_finish' \
    helpers "$common" "$@"
}
COUNT_OURS=5 COUNT_THEIRS=5 run_helpers --quick build/x >"$out"
status=$?
[[ $status == 0 ]] || fail "quick run, same counts, ratio over its goal: exit $status"
grep -q '^args build/x quick 1 runs 1$' "$out" || fail "bench_start did not read --quick: $(cat "$out")"
tail -n 1 "$out" | grep -q 'ratio 3.00x (goal 2x; quick run, not judged)' || fail "quick ratio line: $(tail -n 1 "$out")"
COUNT_OURS=5 COUNT_THEIRS=6 run_helpers --quick >"$out"
[[ $? == 1 ]] || fail "counts that disagree did not fail a quick run"
grep -q 'contours 5 / 6  DIFFER' "$out" || fail "disagreeing counts not printed: $(cat "$out")"
COUNT_OURS="" COUNT_THEIRS="" run_helpers --quick >"$out"
[[ $? == 1 ]] || fail "missing counts passed"
COUNT_OURS=5 COUNT_THEIRS=5 run_helpers >"$out"
[[ $? == 1 ]] || fail "a full run over its goal passed"
tail -n 1 "$out" | grep -q 'ratio 3.00x (goal 2x) MISSED' || fail "full ratio line: $(tail -n 1 "$out")"

# A failing command has no time.
bash -c 'source "$1"; best_ms false' helpers "$common" >"$out" 2>&1
[[ $? != 0 ]] || fail "best_ms timed a failing command"

(( failures == 0 )) && echo "all passed"
exit $(( failures > 0 ))
