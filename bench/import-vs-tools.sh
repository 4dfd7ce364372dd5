#!/usr/bin/env bash
# Times our importers beside outside programs on the same files and checks that they find the same
# number of closed contours. Goals: at most 1.0x the time of rsvg-convert at 96 dpi and 1.5x the
# time of `mutool draw -F trace`.
#
# Last, potrace's SVG of an A4 and an A3 page at 600 dpi (about 10,500 and 21,000 contours) in one
# more group, imported by a whole process of ours (bench_svgimportfile) beside a whole process of
# rsvg-convert, process start included on both sides: goal at most 1.0x, and our time growing no
# faster than the contour count from A4 to A3.
#
# Usage: bench/import-vs-tools.sh [build folder] [sections]   (a build with -DKOLT_BUILD_BENCH=ON and
# without sanitizers, default build/bench; sections: any of "svg pdf pages", default all)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
sections=${2:-svg pdf pages}
for tool in rsvg-convert mutool python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh

# ours_ms ours_contours label file: prints one comparison line per outside program.
report() {
  local ours_ms=$1 ours_contours=$2 label=$3 file=$4 other_ms=$5 other_contours=$6 tool=$7 goal=$8
  python3 - "$ours_ms" "$ours_contours" "$label" "$other_ms" "$other_contours" "$tool" "$goal" <<'PY'
import sys
ours, oc, label, other, tc, tool, goal = sys.argv[1:]
ratio = float(ours) / max(float(other), 1.0)
ok = ratio <= float(goal) and oc == tc
print(f"{label:28} ours {float(ours):8.1f} ms  {tool:22} {float(other):8.1f} ms  "
      f"ratio {ratio:5.2f} (goal {goal})  contours {oc} / {tc}  {'ok' if ok else 'MISSED'}")
PY
}

# ---- SVG: an A4 page of about 10,000 closed curve contours -------------------------------------
if [[ " $sections " == *" svg "* ]]; then
bench_svg="$build/bench/bench_svgimport"
[[ -x "$bench_svg" ]] || { echo "missing $bench_svg (configure with -DKOLT_BUILD_BENCH=ON)" >&2; exit 2; }
# The benchmark writes its page into TMPDIR; the outside programs read the same file.
TMPDIR="$work" "$bench_svg" --benchmark_filter=BM_SvgImportPage --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/svg.json"
page="$work/kolt-bench-page.svg"
read -r svg_ms svg_contours < <(python3 - "$work/svg.json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
print(runs[0]["real_time"], int(runs[0]["contours"]))
PY
)
rsvg_ms=$(best_ms rsvg-convert -d 96 -p 96 -f pdf -o "$work/page.pdf" "$page")
rsvg-convert -d 96 -p 96 -f pdf -o "$work/page.pdf" "$page"
rsvg_contours=$(mutool draw -F trace -o - "$work/page.pdf" 2>/dev/null | grep -c '<closepath' || true)
mutool_ms=$(best_ms mutool draw -F trace -o /dev/null "$page")
mutool_contours=$(mutool draw -F trace -o - "$page" 2>/dev/null | grep -c '<closepath' || true)
report "$svg_ms" "$svg_contours" "SVG page (discs, rings)" "$page" "$rsvg_ms" "$rsvg_contours" "rsvg-convert 96 dpi" 1.0
report "$svg_ms" "$svg_contours" "SVG page (discs, rings)" "$page" "$mutool_ms" "$mutool_contours" "mutool draw -F trace" 1.5

fi

# ---- PDF: the same kind of page drawn by cairo's PDF surface ------------------------------------
if [[ " $sections " == *" pdf "* ]]; then
bench_pdf="$build/bench/bench_pdfimport"
[[ -x "$bench_pdf" ]] || { echo "missing $bench_pdf (configure with -DKOLT_BUILD_BENCH=ON)" >&2; exit 2; }
# The benchmark writes its page into the fixture folder; mutool reads the same file.
KOLT_BENCH_FIXTURE_DIR="$work" "$bench_pdf" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/pdf.json" 2>/dev/null
read -r pdf_ms pdf_contours < <(python3 - "$work/pdf.json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[runs[0]["time_unit"]]
print(runs[0]["real_time"] * scale, int(runs[0]["contours"]))
PY
)
pdf_mutool_ms=$(best_ms mutool draw -F trace -o /dev/null "$work/discs.pdf" 1)
pdf_mutool_contours=$(mutool draw -F trace -o - "$work/discs.pdf" 1 2>/dev/null | grep -c '<moveto' || true)
report "$pdf_ms" "$pdf_contours" "PDF page (discs, rings)" "$work/discs.pdf" "$pdf_mutool_ms" "$pdf_mutool_contours" "mutool draw -F trace" 1.5
fi

# ---- SVG: potrace pages at 600 dpi in a group, whole process against whole process ---------------
# page_pbm width height file: a bitmap of discs and rings on 70-pixel cells, a ring in every other.
page_pbm() {
  python3 - "$@" <<'PY'
import sys
w, h, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
cell = 70
cols, rows = w // cell, h // cell
def row_bits(dy, band):
    bits = bytearray((w + 7) // 8)
    y = dy - cell // 2
    for col in range(cols):
        r = 22 + col % 7
        if abs(y) > r:
            continue
        cx = col * cell + cell // 2
        half = int((r * r - y * y) ** 0.5)
        inner = 10 + col % 3
        hole = (col + band) % 2 == 0 and abs(y) <= inner
        ih = int((inner * inner - y * y) ** 0.5) if hole else -1
        for x in range(cx - half, cx + half + 1):
            if not (hole and abs(x - cx) <= ih):
                bits[x >> 3] |= 0x80 >> (x & 7)
    return bytes(bits)
rowsets = {}
with open(out, "wb") as f:
    f.write(b"P4\n%d %d\n" % (w, h))
    blank = bytes((w + 7) // 8)
    for yy in range(h):
        band, dy = divmod(yy, cell)
        if band >= rows:
            f.write(blank)
            continue
        key = (band % 2, dy)
        if key not in rowsets:
            rowsets[key] = row_bits(dy, band)
        f.write(rowsets[key])
PY
}

if [[ " $sections " == *" pages "* ]]; then
  command -v potrace >/dev/null || { echo "missing: potrace" >&2; exit 2; }
  tool="$build/bench/bench_svgimportfile"
  [[ -x "$tool" ]] || { echo "missing $tool (configure with -DKOLT_BUILD_BENCH=ON)" >&2; exit 2; }
  declare -A page_ms page_contours page_rsvg_ms
  for page in A4:4960:7016 A3:7016:9921; do
    IFS=: read -r name width height <<<"$page"
    page_pbm "$width" "$height" "$work/$name.pbm"
    potrace -s -r 600 -o "$work/$name-traced.svg" "$work/$name.pbm"
    # One more group around potrace's own, as a layer of a drawing program holds it.
    sed -e 's|<g transform=|<g id="layer"><g transform=|' -e 's|</svg>|</g></svg>|' \
      "$work/$name-traced.svg" >"$work/$name.svg"
    file="$work/$name.svg"
    ours_contours=$("$tool" "$file")
    # Five runs a side: the growth from A4 to A3 is read from the best of each.
    ours_ms=$(BEST_RUNS=${BEST_RUNS:-5} best_ms "$tool" "$file")
    rsvg-convert -d 96 -p 96 -f pdf -o "$work/$name.pdf" "$file"
    rsvg_contours=$(mutool draw -F trace -o - "$work/$name.pdf" 2>/dev/null | grep -c '<closepath' || true)
    rsvg_ms=$(BEST_RUNS=${BEST_RUNS:-5} best_ms rsvg-convert -d 96 -p 96 -f pdf -o "$work/$name-timed.pdf" "$file")
    page_ms[$name]=$ours_ms
    page_contours[$name]=$ours_contours
    page_rsvg_ms[$name]=$rsvg_ms
    report "$ours_ms" "$ours_contours" "SVG potrace $name 600 dpi" "$file" "$rsvg_ms" "$rsvg_contours" \
      "rsvg-convert 96 dpi" 1.0
  done
  python3 - "${page_ms[A4]}" "${page_contours[A4]}" "${page_rsvg_ms[A4]}" \
    "${page_ms[A3]}" "${page_contours[A3]}" "${page_rsvg_ms[A3]}" <<'PY'
import sys
a4_ms, a4_c, a4_rsvg, a3_ms, a3_c, a3_rsvg = map(float, sys.argv[1:])
growth = (a3_ms / max(a4_ms, 1.0)) / (a3_c / a4_c)
print(f"SVG potrace A4 -> A3: time x{a3_ms / max(a4_ms, 1.0):.2f} for contours x{a3_c / a4_c:.2f}: "
      f"growth per contour {growth:.2f} (goal <= 1.15)  {'ok' if growth <= 1.15 else 'MISSED'}")
print(f"SVG potrace pages against rsvg-convert: ratio A4 {a4_ms / max(a4_rsvg, 1.0):.2f}, "
      f"A3 {a3_ms / max(a3_rsvg, 1.0):.2f} (goal 1.0)")
PY
fi
