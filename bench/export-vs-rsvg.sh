#!/usr/bin/env bash
# Times our exports beside rsvg-convert on the same files: the traced A4 page (10,000 contours)
# written as SVG beside `rsvg-convert -f svg` of our SVG of it; the page as a 600 dpi PNG beside
# `rsvg-convert -d 600 -p 600` of that SVG; 100 SVG files batch-converted to FCM beside
# `rsvg-convert -f pdf` of each. Goal: at most 1.0x rsvg-convert's time each.
#
# Usage: bench/export-vs-rsvg.sh [build folder]   (a Release build with -DKOLT_BUILD_BENCH=ON and
# without sanitizers, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
need_tools rsvg-convert python3
bench="$build/bench/bench_formatexport"
need_bench_build "$build" "$bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

batch_pdf() {
  mkdir -p "$work/pdf"
  for file in "$work"/batch/*.svg; do
    rsvg-convert -f pdf -o "$work/pdf/$(basename "$file" .svg).pdf" "$file"
  done
}

KOLT_BENCH_FIXTURE_DIR="$work" "$bench" --benchmark_repetitions=3 --benchmark_format=json >"$work/ours.json" 2>/dev/null

svg_ms=$(best_ms rsvg-convert -f svg -o "$work/rsvg.svg" "$work/page.svg")
png_ms=$(best_ms rsvg-convert -d 600 -p 600 -f png -o "$work/rsvg.png" "$work/page.svg")
pdf_ms=$(best_ms batch_pdf)

status=0
while read -r name other label; do
  line=$(python3 - "$work/ours.json" "$name" "$other" "$label" <<'PY'
import json, sys
path, name, other, label = sys.argv[1:]
runs = [b for b in json.load(open(path))["benchmarks"]
        if b.get("run_type") == "iteration" and b["run_name"].startswith(name)]
scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[runs[0]["time_unit"]]
ours = min(b["real_time"] for b in runs) * scale
ratio = ours / max(float(other), 1.0)
print(f"{label.replace('_', ' '):34} ours {ours:8.1f} ms  rsvg-convert {float(other):8.1f} ms  ratio {ratio:5.2f}"
      f" (goal 1.0)  {'ok' if ratio <= 1.0 else 'MISSED'}")
PY
)
  echo "$line"
  [[ "$line" == *MISSED* ]] && status=1
done <<EOF2
BM_ExportSvgTracedPage $svg_ms SVG_of_the_traced_page
BM_ExportPng600 $png_ms 600_dpi_PNG_of_the_page
BM_BatchConvert100 $pdf_ms 100_SVG_files_(FCM_/_PDF)
EOF2
exit $status
