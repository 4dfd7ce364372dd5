#!/usr/bin/env bash
# Times the program's start beside the smallest Qt Widgets window (bench/startup/bare_window.cpp) on
# the same X server in the same run: the time until the first window maps (our splash), the peak
# resident memory when the main window maps and once it has painted and gone quiet, and the time
# until the main window ("koltbeam - Untitled") maps; bench/startup/map_wait.c starts each program,
# watches the X server and reads the peak from /proc.
# Goals: splash <= 2x, peak memory (painted) <= 2x, main window <= 8x the bare window.
#
# Usage: bench/startup-vs-bare-window.sh [--quick] [build folder]   (a build without sanitizers,
# default build/bench; needs Xvfb unless DISPLAY is set, a C and a C++ compiler and Qt 6's
# pkg-config files; --quick: one run of each, both windows must map)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
program="$build/app/koltbeam"
need_tools cc c++ pkg-config python3
need_bench_build "$build" "$program"
runs=${BEST_RUNS:-9}
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/map_wait" bench/startup/map_wait.c -lX11
# shellcheck disable=SC2046
c++ -O2 -fPIC -o "$work/bare_window" bench/startup/bare_window.cpp $(pkg-config --cflags --libs Qt6Widgets)

start_xvfb_unless_display "$work"

# Both programs start as a new user would: an empty home, nothing on the Desktop.
mkdir -p "$work/home/Desktop" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export ASAN_OPTIONS=detect_leaks=0
# Real windows on the X server, whatever platform the caller chose (the tests run offscreen).
export QT_QPA_PLATFORM=xcb

# One start of each first, unmeasured: the font cache and the program's own first-run files. A
# quick run only checks that both windows map.
if (( ! QUICK )); then
  "$work/map_wait" "bare window" "$work/bare_window" >/dev/null 2>&1 || true
  "$work/map_wait" "koltbeam - " "$program" >/dev/null 2>&1 || true
fi

# Runs alternate between the two programs so that a busy machine weighs on both alike.
# map_wait prints its three figures even for a window that never maps; no line at all means it
# could not watch the X server.
watch_start() {
  local line
  line=$("$work/map_wait" "$@" 2>"$work/map_wait.err") || true
  if [[ -z "$line" ]]; then
    echo "ERROR: map_wait could not watch $2 start:" >&2
    cat "$work/map_wait.err" >&2
    exit 1
  fi
  echo "$line"
}
# Each run also keeps both programs' mappings at their settled peak for the table below.
mkdir -p "$work/smaps"
for (( run = 0; run < runs; run++ )); do
  read -r map _ kb painted < <(MAP_WAIT_SMAPS="$work/smaps/bare.$run" watch_start "bare window" "$work/bare_window")
  echo "bare $map $map $kb $painted" >>"$work/runs"
  read -r splash main kb painted < <(MAP_WAIT_SMAPS="$work/smaps/ours.$run" watch_start "koltbeam - " "$program")
  echo "ours $splash $main $kb $painted" >>"$work/runs"
done

# Where the settled peak's resident memory lies, by kind of mapping (median KB of the runs, with
# their range), and the libraries only this program maps.
python3 - "$work/smaps" "$(realpath "$program")" <<'PY'
import collections, os, re, statistics, sys
folder, program = sys.argv[1], sys.argv[2]
def mappings(path):
    rss, name = collections.Counter(), None
    for line in open(path):
        m = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$", line)
        if m:
            name = m.group(1).strip() or "[anon]"
        elif line.startswith("Rss:"):
            rss[name] += int(line.split()[1])
    return rss
runs = {who: [mappings(os.path.join(folder, f)) for f in sorted(os.listdir(folder)) if f.startswith(who + ".")]
        for who in ("bare", "ours")}
if not runs["bare"] or not runs["ours"]:
    print("mappings: not read")
    sys.exit(0)
bare_libraries = {n for r in runs["bare"] for n in r if ".so" in os.path.basename(n)}
def kind(name):
    base = os.path.basename(name)
    if name == program: return "program code and data"
    if name == "[heap]": return "heap"
    if name.startswith("[anon") or name.startswith("[stack"): return "anonymous (large blocks, stacks, arenas)"
    if "memfd:" in name or "SYSV" in name: return "window back buffer (shared with X)"
    if re.search(r"\.(ttf|otf|pfb|pcf|ttc)(\.gz)?$|fontconfig", name): return "fonts and font caches"
    if ".so" in base: return "libraries the bare window maps too" if name in bare_libraries else "libraries only koltbeam maps"
    return "other files"
def by_kind(r):
    total = collections.Counter()
    for name, kb in r.items(): total[kind(name)] += kb
    return total
kinds = [by_kind(r) for r in runs["ours"]], [by_kind(r) for r in runs["bare"]]
def spread(values):
    return f"{statistics.median(values):8.0f} ({min(values):.0f}-{max(values):.0f})"
order = ["libraries the bare window maps too", "libraries only koltbeam maps", "program code and data", "heap",
         "anonymous (large blocks, stacks, arenas)", "window back buffer (shared with X)", "fonts and font caches",
         "other files"]
print(f"{'resident at the settled peak, KB':42} {'bare window':>24} {'koltbeam':>24}")
for k in order:
    print(f"{k:42} {spread([t[k] for t in kinds[1]]):>24} {spread([t[k] for t in kinds[0]]):>24}")
only = collections.Counter()
for r in runs["ours"]:
    for name, kb in r.items():
        if kind(name) == "libraries only koltbeam maps": only[os.path.basename(name)] += kb / len(runs["ours"])
print("libraries only koltbeam maps, KB:", ", ".join(f"{n} {kb:.0f}" for n, kb in only.most_common(12)))
PY

python3 - "$work/runs" >"$work/figures" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def column(who, i):
    return [float(r[i]) for r in rows if r[0] == who]
bad = [r for r in rows if any(float(v) < 0 for v in r[1:])]
if bad:
    print("ERROR: a window never mapped:", bad, file=sys.stderr)
    sys.exit(1)
def spread(values):
    return f"median {statistics.median(values):.0f} (min {min(values):.0f}, max {max(values):.0f})"
for label, i in (("first window mapped, ms", 1), ("main window mapped, ms", 2), ("peak memory at map, KB", 3),
                 ("peak memory painted, KB", 4)):
    print(f"{label:26} bare window {spread(column('bare', i)):32} koltbeam {spread(column('ours', i))}")
ratio = lambda i: statistics.median(column('ours', i)) / statistics.median(column('bare', i))
print(f"ratios {ratio(1):.2f} {ratio(3):.2f} {ratio(4):.2f} {ratio(2):.2f}")
PY
grep -v '^ratios ' "$work/figures"
read -r _ splash at_map memory main < <(grep '^ratios ' "$work/figures")
echo "peak memory at map / bare window: ratio ${at_map}x"
ratio_line "splash / bare window" "$splash" 2
ratio_line "peak memory painted / bare window" "$memory" 2
ratio_line "main window / bare window" "$main" 8
bench_finish
