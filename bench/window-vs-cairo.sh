#!/usr/bin/env bash
# The real window on Xvfb with a large page, beside cairo and the headless project read in the same
# run. tests/app/x_display_large_page.py drives the program (XTest input; the time from the input to
# the last screen update before the screen is quiet, as XDamage reports it) on pages of 1,000,
# 10,000 and 40,000 filled and stroked shapes with cubic contours on the 12 x 12 in mat, written by
# the program's own project writer (tests/app/large_page.cpp).
# Goals, each a ratio printed with the spread (min-max) of its runs:
#   1. zoom in / out <= 1.5x cairo filling and stroking the same paths at that zoom into an image
#      of the canvas's size, on one thread;
#   2. a drag step at 40,000 shapes <= 1.5x the step at 1,000, the whole page or one shape selected;
#   3. select all, the release and the undo of a move <= 1.0x the zoom in; the press <= 0.1x;
#   4. open through the window (an untitled window, File > Open... by Ctrl+O, the path typed; from
#      the Return to a settled screen) <= 1.5x the headless read of the same file; launch to a
#      settled screen is printed beside it;
#   5. peak memory of the window at 40,000 shapes <= 8 KB a shape;
#   7. at 10,000 shapes each action <= 0.5x the peer editor's figures as measured once on the same
#      page (open 2.34 s, select all 351 ms, drag step 396 ms, release 1,056 ms, undo 580 ms, zoom
#      186 ms); the peer is not run here.
#
# Usage: bench/window-vs-cairo.sh [--quick] [build folder]   (a Release build without sanitizers,
# default build/bench; needs Xvfb; --quick: one run of a 300-shape page, nothing judged)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
program="$build/app/koltbeam"
need_tools python3 Xvfb cmake
need_bench_build "$build" "$program" release
cmake --build "$build" --target kolt_large_page kolt_window_timer >/dev/null
page="$build/tests/app/kolt_large_page"
timer="$build/tests/app/kolt_window_timer"
runs=${BEST_RUNS:-3}
bench_scratch
export ASAN_OPTIONS=detect_leaks=0

if (( QUICK )); then
  python3 tests/app/x_display_large_page.py --quick --program "$program" --page "$page" --timer "$timer" \
    --resources "$PWD/resources" || BENCH_STATUS=1
  bench_finish
fi

sizes=(1000 10000 40000)
size_args=()
for shapes in "${sizes[@]}"; do size_args+=(--shapes "$shapes"); done
python3 tests/app/x_display_large_page.py --program "$program" --page "$page" --timer "$timer" \
  --resources "$PWD/resources" --runs "$runs" --figures "$work/figures" "${size_args[@]}" ||
  { echo "ERROR: the window run failed" >&2; exit 1; }

# The references of the same run: the headless read of each page, and cairo at the zoom the window
# showed before and after the zoom step, into an image of the canvas's size.
for shapes in "${sizes[@]}"; do
  "$page" write "$shapes" "$work/p$shapes.vrun4"
  for (( run = 0; run < runs; run++ )); do
    read -r _ ms _ peak _ < <("$page" read "$work/p$shapes.vrun4")
    echo "$shapes read $ms" >>"$work/figures"
    echo "$shapes read_kb $peak" >>"$work/figures"
  done
  read -r _ width height scale < <(grep "^$shapes canvas " "$work/figures" | head -1 | cut -d' ' -f2-)
  # A zoom step adds a tenth to the zoom (100 % = 96 pixels an inch = one pixel a design unit).
  for (( run = 0; run < runs; run++ )); do
    read -r _ ms < <("$page" cairo "$shapes" "$width" "$height" "$(awk -v s="$scale" 'BEGIN { print s + 0.1 }')")
    echo "$shapes cairo_in $ms" >>"$work/figures"
    read -r _ ms < <("$page" cairo "$shapes" "$width" "$height" "$scale")
    echo "$shapes cairo_out $ms" >>"$work/figures"
  done
done

python3 - "$work/figures" "${sizes[@]}" >"$work/ratios" <<'PY'
import collections, statistics, sys
figures = collections.defaultdict(list)
for line in open(sys.argv[1]):
    shapes, action, *values = line.split()
    if action != "canvas":
        figures[(int(shapes), action)].append(float(values[0]))
sizes = [int(s) for s in sys.argv[2:]]
med = lambda s, a: statistics.median(figures[(s, a)])
def spread(s, a):
    v = figures[(s, a)]
    return f"{statistics.median(v):8.1f} ({min(v):.1f}-{max(v):.1f})"
actions = [("window_open", "open through the window, from Return"), ("open", "open, launch to a settled screen"), ("read", "headless read of the file"),
           ("zoom_in", "zoom in"), ("cairo_in", "cairo at the zoomed-in zoom"), ("zoom_out", "zoom out"),
           ("cairo_out", "cairo at the zoomed-out zoom"), ("select_all", "Ctrl+A select all"),
           ("press", "press on a selected shape"), ("drag_step", "drag step, the page selected"),
           ("one_drag_step", "drag step, one shape selected"), ("release", "release (the move applied)"),
           ("key_after_release_first", "a key after the release, 1st answer"),
           ("key_after_release", "a key after the release, settled"),
           ("undo", "Ctrl+Z undo of the move")]
print(f"{'ms, median (min-max) of the runs':36}" + "".join(f"{s:>26,}" for s in sizes))
for key, label in actions:
    print(f"{label:36}" + "".join(f"{spread(s, key):>26}" for s in sizes))
print(f"{'peak memory, KB a shape':36}" + "".join(
    f"{med(s, 'memory_kb') / s:26.1f}" for s in sizes) + "   (headless read: " +
    ", ".join(f"{med(s, 'read_kb') / s:.1f}" for s in sizes) + ")")
print("growth between sizes (median over median):")
for key, label in actions:
    print(f"  {label:34}" + "".join(f"  {b:,}/{a:,}: {med(b, key) / max(med(a, key), 0.1):6.2f}x"
                                     for a, b in zip(sizes, sizes[1:])))
def ratio_spread(num, den, s):
    # The ratio of the medians, with the range of the runs' own ratios (run i against run i).
    pairs = [n / max(d, 0.1) for n, d in zip(figures[(s, num)], figures[(s, den)])]
    return med(s, num) / max(med(s, den), 0.1), min(pairs), max(pairs)
big = sizes[-1]
for s in sizes:
    r, lo, hi = ratio_spread("open", "read", s)
    print(f"launch to a settled screen / headless read at {s:,} shapes: {r:.2f} (runs {lo:.2f}-{hi:.2f}), not judged")
peer = {"window_open": 2340, "select_all": 351, "drag_step": 396, "release": 1056, "undo": 580, "zoom_in": 186,
        "zoom_out": 186}
for s in sizes:
    for num, den, goal, label in (("zoom_in", "cairo_in", 1.5, "1. zoom in / cairo"),
                                  ("zoom_out", "cairo_out", 1.5, "1. zoom out / cairo"),
                                  ("select_all", "zoom_in", 1.0, "3. select all / zoom"),
                                  ("press", "zoom_in", 0.1, "3. press / zoom"),
                                  ("release", "zoom_in", 1.0, "3. release / zoom"),
                                  ("undo", "zoom_in", 1.0, "3. undo / zoom"),
                                  ("key_after_release", "zoom_in", 2.0, "3. a key after the release / zoom"),
                                  ("window_open", "read", 1.5, "4. open through the window / headless read")):
        r, lo, hi = ratio_spread(num, den, s)
        print(f"ratio {label} at {s:,} shapes (runs {lo:.2f}-{hi:.2f})|{r:.2f}|{goal}")
for key, label in (("drag_step", "page selected"), ("one_drag_step", "one shape selected")):
    r = med(big, key) / max(med(sizes[0], key), 0.1)
    lo = min(figures[(big, key)]) / max(max(figures[(sizes[0], key)]), 0.1)
    hi = max(figures[(big, key)]) / max(min(figures[(sizes[0], key)]), 0.1)
    print(f"ratio 2. drag step {big:,} / {sizes[0]:,} shapes, {label} (runs {lo:.2f}-{hi:.2f})|{r:.2f}|1.5")
kb = [v / big for v in figures[(big, "memory_kb")]]
print(f"ratio 5. peak memory at {big:,} shapes, KB a shape / 8 KB (runs {min(kb):.1f}-{max(kb):.1f} KB)|"
      f"{statistics.median(kb) / 8:.2f}|1.0")
if 10000 in sizes:
    for key, value in peer.items():
        v = figures[(10000, key)]
        print(f"ratio 7. {key} at 10,000 / the peer's {value} ms (runs {min(v) / value:.2f}-{max(v) / value:.2f})|"
              f"{statistics.median(v) / value:.2f}|0.5")
PY
grep -v '^ratio ' "$work/ratios"
while IFS='|' read -r label value goal; do
  ratio_line "${label#ratio }" "$value" "$goal"
done < <(grep '^ratio ' "$work/ratios")
bench_finish
