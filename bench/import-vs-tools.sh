#!/usr/bin/env bash
# Times our importers beside outside programs on the same files and checks that they find the same
# number of closed contours. Goals: at most 1.0x the time of rsvg-convert at 96 dpi and 1.5x the
# time of `mutool draw -F trace`.
#
# Usage: bench/import-vs-tools.sh [build folder]   (a build with -DKOLT_BUILD_BENCH=ON and without
# sanitizers, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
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

# ---- PDF: the same kind of page drawn by cairo's PDF surface ------------------------------------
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
