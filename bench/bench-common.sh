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

# Ends the script (status 2) unless every named tool is on the PATH.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
  done
}

# Ends the script (status 2) unless the bench program was built and its build folder has no
# sanitizers; with "release" as the third word, the folder must be a Release build too: a fair
# comparison needs an optimised build.
need_bench_build() {
  local build=$1 program=$2 kind=${3:-}
  [[ -x "$program" ]] || { echo "missing $program (configure with -DKOLT_BUILD_BENCH=ON)" >&2; exit 2; }
  local cache="$build/CMakeCache.txt"
  [[ -f "$cache" ]] || return 0
  if [[ $kind == release ]] && ! grep -q '^CMAKE_BUILD_TYPE:[A-Z]*=Release$' "$cache"; then
    echo "$build is not a Release build (-DCMAKE_BUILD_TYPE=Release)" >&2
    exit 2
  fi
  if grep -q '^KOLT_SANITIZE:[A-Z]*=ON$' "$cache"; then
    echo "$build is built with sanitizers (-DKOLT_SANITIZE=OFF)" >&2
    exit 2
  fi
}
