# Shell helpers shared by the bench scripts that time outside programs; sourced, not run.

# Best wall time of a command over BEST_RUNS runs (three unless set), in milliseconds.
best_ms() {
  local best=""
  for (( run = 0; run < ${BEST_RUNS:-3}; run++ )); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
  done
  echo "$best"
}
