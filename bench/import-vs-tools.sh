#!/usr/bin/env bash
# Times the SVG import beside rsvg-convert and `mutool draw -F trace` on pages shaped like the files
# users import: potrace's SVG of an A4 and an A3 page traced at 600 dpi (about 10,500 and 21,000
# contours) inside a layer group, and cairo's SVG of that page with a line of text and a picture
# added (rsvg-convert -f svg: glyphs as symbols placed by <use>, nested groups, an embedded PNG).
# Whole process against whole process, start-up included (bench_svgimportfile imports the file as
# File > Import does); both sides must find the same number of closed contours. Goals: at most 1.0x
# rsvg-convert's time at 96 dpi, 1.5x mutool's, and our time growing no faster than the contour
# count from A4 to A3.
#
# Usage: bench/import-vs-tools.sh [--quick] [build folder]   (a build with -DKOLT_BUILD_BENCH=ON
# and without sanitizers, default build/bench; --quick: small pages, one run each)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
set -- "${BENCH_ARGS[@]}"
build=${1:-build/bench}
need_tools rsvg-convert mutool potrace python3
ours="$build/bench/bench_svgimportfile"
need_bench_build "$build" "$ours"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
BEST_RUNS=${BEST_RUNS:-5}

# Closed contours as rsvg-convert draws the file: its PDF read back by mutool.
rsvg_contours() {
  rsvg-convert -d 96 -p 96 -f pdf -o "$work/count.pdf" "$1"
  drawn_contours "$work/count.pdf"
}

if (( QUICK )); then
  sizes=("A4 700 990" "A3 990 1400")
else
  sizes=("A4 4960 7016" "A3 7016 9921")
fi
declare -A ours_time contours rsvg_ratio mutool_ratio
for size in "${sizes[@]}"; do
  read -r name width height <<<"$size"
  bench_page_pbm "$width" "$height" "$work/$name.pbm"
  potrace -s -r 600 -o "$work/$name-potrace-only.svg" "$work/$name.pbm"
  # One more group around potrace's own, as a layer of a drawing program holds it.
  sed -e 's|<g transform=|<g id="layer"><g transform=|' -e 's|</svg>|</g></svg>|' \
    "$work/$name-potrace-only.svg" >"$work/$name-potrace.svg"
  bench_layer_page "$work/$name-potrace-only.svg" "$work/$name-layer.svg"
  rsvg-convert -f svg -o "$work/$name-cairo.svg" "$work/$name-layer.svg"
  for kind in potrace cairo; do
    file="$work/$name-$kind.svg"
    label="SVG $name 600 dpi ($kind)"
    ours_contours=$("$ours" "$file")
    # rsvg-convert paints cairo's picture (a rectangle filled with a pattern) as an image, no path.
    [[ $kind == potrace ]] && check_count "$label" "$ours_contours" "$(rsvg_contours "$file")"
    check_count "$label, mutool" "$ours_contours" "$(drawn_contours "$file")"
    ours_ms=$(best_ms "$ours" "$file")
    rsvg_ms=$(best_ms rsvg-convert -d 96 -p 96 -f pdf -o "$work/timed.pdf" "$file")
    mutool_ms=$(best_ms mutool draw -F trace -o /dev/null "$file")
    ours_time[$name-$kind]=$ours_ms
    contours[$name-$kind]=$ours_contours
    rsvg_ratio[$name-$kind]=$(ratio "$ours_ms" "$rsvg_ms")
    mutool_ratio[$name-$kind]=$(ratio "$ours_ms" "$mutool_ms")
    printf '%-44s ours %6d ms  rsvg-convert %6d ms  mutool %6d ms\n' "$label" "$ours_ms" "$rsvg_ms" "$mutool_ms"
  done
done
for kind in potrace cairo; do
  growth=$(python3 -c 'import sys; a4, a3, c4, c3 = map(float, sys.argv[1:]); print(f"{(a3 / max(a4, 1)) / (c3 / c4):.2f}")' \
    "${ours_time[A4-$kind]}" "${ours_time[A3-$kind]}" "${contours[A4-$kind]}" "${contours[A3-$kind]}")
  if (( QUICK )); then
    echo "SVG A4 -> A3 ($kind): growth per contour ${growth} (quick run, not judged)"
  elif awk -v g="$growth" 'BEGIN { exit !(g <= 1.15) }'; then
    echo "SVG A4 -> A3 ($kind): growth per contour ${growth} (goal <= 1.15) ok"
  else
    echo "SVG A4 -> A3 ($kind): growth per contour ${growth} (goal <= 1.15) MISSED"
    BENCH_STATUS=1
  fi
done
for kind in potrace cairo; do
  ratio_line "SVG import / mutool draw -F trace, A3 $kind page" "${mutool_ratio[A3-$kind]}" 1.5
  ratio_line "SVG import / rsvg-convert 96 dpi, A3 $kind page" "${rsvg_ratio[A3-$kind]}" 1.0
done
bench_finish
