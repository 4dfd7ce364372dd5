#!/usr/bin/env bash
# Times EPS import of potrace pages beside Ghostscript drawing the same files to its null page
# device, whole process against whole process (start included), and checks that both count the
# same contours. Pages: A4 and A3 at 600 dpi (about 10,000 and 20,000 contours), each in potrace's
# default compressed encoding and in plain text. Each run times ours and Ghostscript one after the
# other, so that both see the same load; a page shows the median of its runs' ratios and their
# spread. Goal: at most 0.8x Ghostscript's time, and our time growing linearly from A4 to A3.
# Exits 1 when an import fails or the contour counts differ (a missed goal is reported, not an
# error); the worst page's ratio is printed last.
#
# Usage: bench/eps-pages-vs-gs.sh [--quick] [build folder]   (a Release build without sanitizers,
# -DKOLT_BUILD_BENCH=ON, default build/bench). --quick: the A4 page only, one run.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
quick=$QUICK
need_tools gs potrace python3
ours="$build/bench/bench_epscount"
need_bench_build "$build" "$ours" release
bench_scratch
runs=11
pages=("A4 4961 7016" "A3 7016 9921")
if [[ $quick == 1 ]]; then
  runs=1
  pages=("A4 4961 7016")
fi

# A page of discs and rings on a grid at 600 dpi, as a binary PBM: width height file.
make_page() {
  python3 - "$@" <<'PY'
import sys
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
stride = (w + 7) // 8
bits = bytearray(stride * h)
cell = 58
row = 0
for cy in range(40, h - 40, cell):
    col = 0
    for cx in range(40, w - 40, cell):
        r = 10 + (row * 7 + col * 3) % 17
        ring = (row + col) % 3 == 0
        for y in range(cy - r, cy + r + 1):
            dy = y - cy
            base = y * stride
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + dy * dy
                if d <= r * r and (not ring or 4 * d >= r * r):
                    bits[base + (x >> 3)] |= 0x80 >> (x & 7)
        col += 1
    row += 1
with open(path, "wb") as f:
    f.write(b"P4\n%d %d\n" % (w, h))
    f.write(bits)
PY
}

# The contours Ghostscript paints: every painting operator counts the subpaths of its path.
cat >"$work/count.ps" <<'PS'
/kolt_paint { 0 { pop pop 1 add } { pop pop } { 6 { pop } repeat } { } pathforall (C ) print = newpath } def
/fill { kolt_paint } def
/eofill { kolt_paint } def
/stroke { kolt_paint } def
PS
gs_contours() {
  gs -q -dNODISPLAY -dSAFER -dNOPAUSE -dBATCH "$work/count.ps" "$1" 2>/dev/null |
    awk '$1 == "C" { n += $2 } END { print n + 0 }'
}

# Wall time of one run of a command in milliseconds (fractions kept); fails with the command.
run_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || return 1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))" | awk '{ printf "%.1f\n", $1 / 1000 }'
}

status=0
lines=()
: >"$work/times"
for page in "${pages[@]}"; do
  read -r name w h <<<"$page"
  make_page "$w" "$h" "$work/$name.pbm"
  for encoding in "compressed:" "plain:-c"; do
    label=${encoding%%:*}
    options=${encoding#*:}
    file="$work/$name-$label.eps"
    # shellcheck disable=SC2086
    potrace -e $options -o "$file" "$work/$name.pbm"
    if ! our_contours=$("$ours" --quick "$file"); then
      echo "$name $label: import failed" >&2
      status=1
      continue
    fi
    their_contours=$(gs_contours "$file")
    if [[ "$our_contours" != "$their_contours" ]]; then
      echo "$name $label: contours differ, ours $our_contours, Ghostscript $their_contours" >&2
      status=1
    fi
    for (( run = 0; run < runs; run++ )); do
      if ! our_ms=$(run_ms "$ours" "$file"); then
        echo "$name $label: import failed" >&2
        status=1
        break
      fi
      gs_ms=$(run_ms gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage "$file") || {
        echo "$name $label: Ghostscript failed" >&2
        status=1
        break
      }
      echo "$name $label $our_ms $gs_ms $our_contours $their_contours" >>"$work/times"
    done
  done
done

python3 - "$work/times" <<'PY'
import statistics, sys
pages = {}
for line in open(sys.argv[1]):
    name, label, ours, gs, oc, tc = line.split()
    pages.setdefault((name, label), []).append((float(ours), float(gs), oc, tc))
worst = 0.0
for (name, label), runs in pages.items():
    ours = [r[0] for r in runs]
    gs = [r[1] for r in runs]
    ratios = sorted(o / max(g, 1.0) for o, g, _, _ in runs)
    ratio = statistics.median(ratios)
    worst = max(worst, ratio)
    oc, tc = runs[0][2], runs[0][3]
    verdict = "ok" if ratio <= 0.8 and oc == tc else "goal missed" if oc == tc else "COUNTS DIFFER"
    print(f"{name} {label:10} ours {statistics.median(ours):7.1f} ms ({min(ours):.0f}-{max(ours):.0f})  "
          f"gs nullpage {statistics.median(gs):7.1f} ms ({min(gs):.0f}-{max(gs):.0f})  contours {oc} / {tc}  "
          f"ratio {ratio:4.2f} ({ratios[0]:.2f}-{ratios[-1]:.2f}, {len(runs)} runs)  {verdict}")
for label in ("compressed", "plain"):
    a4, a3 = pages.get(("A4", label)), pages.get(("A3", label))
    if a4 and a3:
        # An A3 page holds about twice the contours of an A4 page: linear cost doubles.
        growth = statistics.median(r[0] for r in a3) / max(statistics.median(r[0] for r in a4), 1.0)
        print(f"{label:10} growth A4 to A3 {growth:4.2f}x (linear about 2)")
print(f"ratio {worst:.2f} (worst page, goal 0.8)")
PY
exit $status
