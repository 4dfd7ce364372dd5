#!/usr/bin/env bash
# Times our exports beside rsvg-convert, whole process against whole process, each reading the same
# file and writing the same kind of file: cairo's SVG of a page traced at 600 dpi with a line of
# text and a picture (A4, about 10,500 contours, and A3) written as SVG beside `rsvg-convert -f
# svg`, and as a 600 dpi PNG beside `rsvg-convert -z 6.25` (600 dpi); 100 small SVG files converted to
# FCM in one batch beside `rsvg-convert -f pdf` of each. Both SVGs must hold the same number of
# closed contours (read back by mutool), both PNGs the same size (within a pixel), both batches
# 100 files.
# Goal: at most 1.0x rsvg-convert's time each.
#
# Usage: bench/export-vs-rsvg.sh [--quick] [build folder]   (a build with -DKOLT_BUILD_BENCH=ON and
# without sanitizers, default build/bench; --quick: small pages and 10 files, one run each)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
need_tools rsvg-convert mutool potrace python3
ours="$build/bench/bench_exportfile"
need_bench_build "$build" "$ours"
bench_scratch

# png_size FILE: width and height from the PNG header.
png_size() {
  python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

# page_thousandths FILE.svg: the page's width and height in thousandths of an inch (potrace writes pt).
page_thousandths() {
  python3 - "$1" <<'PY'
import re, sys
head = open(sys.argv[1]).read(4000)
def length(name):
    value, unit = re.search(r'<svg[^>]*\s%s="([\d.]+)(pt|px)?"' % name, head, re.S).groups()
    return round(float(value) * 1000 / (72 if unit == "pt" else 96))
print(length("width"), length("height"))
PY
}

# batch_files FOLDER COUNT: small SVG files of discs and rings, as a user's folder of designs.
batch_files() {
  python3 - "$1" "$2" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
def circle(cx, cy, r):
    k = 0.5522847498 * r
    return (f"M{cx + r} {cy}C{cx + r} {cy + k} {cx + k} {cy + r} {cx} {cy + r}C{cx - k} {cy + r} {cx - r} {cy + k} {cx - r} {cy}"
            f"C{cx - r} {cy - k} {cx - k} {cy - r} {cx} {cy - r}C{cx + k} {cy - r} {cx + r} {cy - k} {cx + r} {cy}Z")
for n in range(count):
    paths = []
    for row in range(10):
        for column in range(10):
            cx, cy, r = 19.2 + 38.4 * column, 19.2 + 38.4 * row, 12 + n % 5
            d = circle(cx, cy, r) + (circle(cx, cy, r / 2) if (row * 10 + column + n) % 3 == 0 else "")
            paths.append(f'<path fill-rule="evenodd" d="{d}"/>')
    with open(os.path.join(folder, f"design{n}.svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in" viewBox="0 0 384 384">\n<g id="layer">\n'
                + "\n".join(paths) + "\n</g>\n</svg>\n")
PY
}

rsvg_batch() {
  local file
  mkdir -p "$work/batch-pdf"
  for file in "$work"/batch/*.svg; do
    rsvg-convert -f pdf -o "$work/batch-pdf/$(basename "$file" .svg).pdf" "$file"
  done
}

if (( QUICK )); then
  sizes=("A4 700 990")
  files=10
else
  sizes=("A4 4960 7016" "A3 7016 9921")
  files=100
fi
BEST_RUNS=${BEST_RUNS:-3}
declare -A ratios
for size in "${sizes[@]}"; do
  read -r name width height <<<"$size"
  bench_page_pbm "$width" "$height" "$work/$name.pbm"
  potrace -s -r 600 -o "$work/$name-potrace.svg" "$work/$name.pbm"
  bench_layer_page "$work/$name-potrace.svg" "$work/$name-layer.svg"
  rsvg-convert -f svg -o "$work/$name.svg" "$work/$name-layer.svg"
  page="$work/$name.svg"
  read -r page_w page_h < <(page_thousandths "$page")

  ours_svg_ms=$(best_ms "$ours" svg "$page" "$work/ours.svg" "$page_w" "$page_h")
  rsvg_svg_ms=$(best_ms rsvg-convert -f svg -o "$work/rsvg.svg" "$page")
  check_count "SVG of the $name page" "$(drawn_contours "$work/ours.svg")" "$(drawn_contours "$work/rsvg.svg")"
  ratios[svg-$name]=$(ratio "$ours_svg_ms" "$rsvg_svg_ms")
  printf '%-44s ours %6d ms  rsvg-convert %6d ms  ratio %s\n' "SVG of the $name page" "$ours_svg_ms" "$rsvg_svg_ms" \
    "${ratios[svg-$name]}"

  ours_png_ms=$(best_ms "$ours" png "$page" "$work/ours.png" "$page_w" "$page_h")
  # cairo gives the page in px (1/96 in): 600 dpi is a zoom of 6.25.
  rsvg_png_ms=$(best_ms rsvg-convert -z 6.25 -f png -o "$work/rsvg.png" "$page")
  ours_size=$(png_size "$work/ours.png") rsvg_size=$(png_size "$work/rsvg.png")
  # Within a pixel: rsvg-convert rounds a fraction of a pixel up.
  if python3 -c 'import sys; a, b = ([int(v) for v in s.split("x")] for s in sys.argv[1:]); sys.exit(max(abs(a[0] - b[0]), abs(a[1] - b[1])) > 1)' \
    "$ours_size" "$rsvg_size"; then
    printf '%-44s pixels %s / %s  same\n' "600 dpi PNG of the $name page" "$ours_size" "$rsvg_size"
  else
    printf '%-44s pixels %s / %s  DIFFER\n' "600 dpi PNG of the $name page" "$ours_size" "$rsvg_size"
    BENCH_STATUS=1
  fi
  ratios[png-$name]=$(ratio "$ours_png_ms" "$rsvg_png_ms")
  printf '%-44s ours %6d ms  rsvg-convert %6d ms  ratio %s\n' "600 dpi PNG of the $name page" "$ours_png_ms" \
    "$rsvg_png_ms" "${ratios[png-$name]}"
done

batch_files "$work/batch" "$files"
mkdir -p "$work/batch-fcm"
converted=$("$ours" fcm "$work/batch" "$work/batch-fcm")
ours_batch_ms=$(best_ms "$ours" fcm "$work/batch" "$work/batch-fcm")
rsvg_batch_ms=$(best_ms rsvg_batch)
written=$(find "$work/batch-pdf" -name '*.pdf' | wc -l)
if [[ "$converted" == "$files" && "$written" == "$files" ]]; then
  printf '%-44s files %s / %s  same\n' "$files SVG files to FCM / PDF" "$converted" "$written"
else
  printf '%-44s files %s / %s (of %s)  DIFFER\n' "$files SVG files to FCM / PDF" "$converted" "$written" "$files"
  BENCH_STATUS=1
fi
ratios[batch]=$(ratio "$ours_batch_ms" "$rsvg_batch_ms")
printf '%-44s ours %6d ms  rsvg-convert %6d ms  ratio %s\n' "$files SVG files to FCM / PDF" "$ours_batch_ms" \
  "$rsvg_batch_ms" "${ratios[batch]}"

last=${sizes[-1]%% *}
ratio_line "SVG export / rsvg-convert -f svg, $last page" "${ratios[svg-$last]}" 1.0
ratio_line "600 dpi PNG / rsvg-convert -z 6.25, $last page" "${ratios[png-$last]}" 1.0
ratio_line "$files files to FCM / rsvg-convert -f pdf each" "${ratios[batch]}" 1.0
bench_finish
