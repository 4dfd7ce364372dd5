#!/usr/bin/env bash
# Times the SVG import beside rsvg-convert doing the same work (read the file, build its tree and
# draw it once, tiny: -z 0.05 to PNG) and `mutool draw -F trace`, on pages shaped like the files
# users import: potrace's SVG of an A4 and an A3 page traced at 600 dpi (about 10,500 and 21,000
# contours) inside a layer group; cairo's SVG of that page with a line of text and a picture added
# (rsvg-convert -f svg: glyphs as symbols placed by <use>, nested groups, an embedded PNG); and a
# poster drawn in an editor's way (a page in millimetres on a view box, rows of tile groups, each
# with gradient fills, a stroked star, a rotated group and a text label).
# Whole process against whole process, start-up included (bench_svgimportfile imports the file as
# File > Import does); both sides must find the same number of closed contours. Peak memory is the
# largest resident set of the whole process (/usr/bin/time), three runs a side.
# Goals: at most 0.6x rsvg-convert's time on the potrace pages and the poster (1.0x on cairo's
# page), 1.5x mutool's, a peak of at most 2x rsvg-convert's, and our time growing no faster than
# the contour count from A4 to A3.
#
# Usage: bench/import-vs-tools.sh [--quick] [build folder]   (a build with -DKOLT_BUILD_BENCH=ON
# and without sanitizers, default build/bench; --quick: small pages, one run each)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
need_tools rsvg-convert mutool potrace python3
[[ -x /usr/bin/time ]] || { echo "missing: /usr/bin/time (package time)" >&2; exit 2; }
ours="$build/bench/bench_svgimportfile"
need_bench_build "$build" "$ours"
bench_scratch
BEST_RUNS=${BEST_RUNS:-5}
MEMORY_RUNS=3
(( QUICK )) && MEMORY_RUNS=1

# What an import does, done by rsvg-convert: read, build the tree, draw once at 1/20 size.
rsvg_import() {
  rsvg-convert -z 0.05 -f png -o "$work/timed.png" "$1"
}

# Closed contours of the outlines a trace paints (mutool draw -F trace of FILE, SVG or PDF): a fill
# and a stroke of one outline count once, and so does a clip outline a gradient is painted through.
painted_contours() {
  mutool draw -F trace -o - "$1" 2>/dev/null | python3 -c '
import sys
blocks, current, kind = [], None, None
for line in sys.stdin:
    s = line.strip()
    if s.startswith(("<fill_path", "<stroke_path", "<clip_path")):
        kind, current = s.split()[0][1:], []
    elif s.startswith(("</fill_path", "</stroke_path", "</clip_path")):
        blocks.append([kind, "\n".join(current), False])
        current = None
    elif s.startswith("<fill_shade") and blocks and blocks[-1][0] == "clip_path":
        blocks[-1][2] = True
    elif current is not None:
        current.append(s)
n, last = 0, None
for kind, path, shaded in blocks:
    if kind == "clip_path" and not shaded:
        last = None
        continue
    if path == last:
        continue
    last = path
    drawn = 0
    for s in path.split("\n"):
        if s.startswith("<moveto"):
            drawn = 0
        elif s.startswith(("<lineto", "<curveto")):
            drawn = 1
        elif s.startswith("<closepath") and drawn:
            n += 1
print(n)'
}

# Closed contours as rsvg-convert draws the file: its PDF read back by mutool.
rsvg_contours() {
  rsvg-convert -d 96 -p 96 -f pdf -o "$work/count.pdf" "$1"
  painted_contours "$work/count.pdf"
}

# peak_kb COMMAND...: the smallest and the largest peak resident set (kB) over MEMORY_RUNS runs.
peak_kb() {
  local run low="" high="" kb
  for (( run = 0; run < MEMORY_RUNS; run++ )); do
    /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>"$work/peak.log" || { cat "$work/peak.log" >&2; return 1; }
    kb=$(tail -n 1 "$work/peak")
    if [[ -z $low || $kb -lt $low ]]; then low=$kb; fi
    if [[ -z $high || $kb -gt $high ]]; then high=$kb; fi
  done
  echo "$low $high"
}

# poster COLUMNS ROWS FILE: tiles of 120 user units on a page in millimetres with a view box.
poster() {
  python3 - "$@" <<'PY'
import math, sys
cols, rows, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
tile = 120
w, h = cols * tile, rows * tile
palette = ["#e63946", "#f1faee", "#a8dadc", "#457b9d", "#1d3557", "#ffb703", "#fb8500", "#8ecae6"]
o = ['<?xml version="1.0" encoding="UTF-8"?>\n',
     f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * 25.4 / 96:.2f}mm" height="{h * 25.4 / 96:.2f}mm" '
     f'viewBox="0 0 {w} {h}">\n<defs>\n']
for i in range(8):
    a, b = palette[i], palette[(i + 3) % 8]
    o.append(f'<linearGradient id="lin{i}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{a}"/>'
             f'<stop offset="1" stop-color="{b}"/></linearGradient>\n')
    o.append(f'<radialGradient id="rad{i}" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{b}"/>'
             f'<stop offset="0.7" stop-color="{a}"/><stop offset="1" stop-color="#000000"/></radialGradient>\n')
o.append('</defs>\n<g id="poster">\n')
for r in range(rows):
    o.append(f'<g id="row{r}" transform="translate(0,{r * tile})">\n')
    for c in range(cols):
        k = (r * cols + c) % 8
        star = []
        for i in range(10):
            angle = math.pi / 5 * i - math.pi / 2
            radius = 22 if i % 2 == 0 else 9
            star.append(f"{84 + radius * math.cos(angle):.2f},{44 + radius * math.sin(angle):.2f}")
        o.append(f'<g id="t{r}_{c}" transform="translate({c * tile},0)">'
                 f'<rect x="4" y="4" width="112" height="112" rx="10" fill="url(#lin{k})"/>'
                 f'<circle cx="40" cy="42" r="24" fill="url(#rad{k})" stroke="#1d3557" stroke-width="1.5"/>'
                 f'<path d="M{star[0]} L{" ".join(star[1:])} Z" fill="{palette[(k + 5) % 8]}" stroke="#000" '
                 f'stroke-width="0.8"/>'
                 f'<g transform="rotate({(r * 7 + c * 13) % 90} 60 88)">'
                 f'<path d="M30 88 C40 70 80 70 90 88 S 70 106 60 100 Z" fill="{palette[(k + 2) % 8]}"/>'
                 f'<ellipse cx="60" cy="88" rx="8" ry="5" fill="#ffffff" fill-opacity="0.6"/></g>'
                 f'<text x="10" y="112" font-family="DejaVu Sans" font-size="10" fill="#1d3557">Tile {r}-{c}</text>'
                 '</g>\n')
    o.append('</g>\n')
o.append('</g>\n</svg>\n')
open(out, "w").write("".join(o))
PY
}

if (( QUICK )); then
  sizes=("A4 700 990 6 8" "A3 990 1400 8 12")
else
  sizes=("A4 4960 7016 42 60" "A3 7016 9921 60 84")
fi
kinds=(potrace cairo poster)
declare -A ours_time contours rsvg_ratio mutool_ratio memory_ratio
for size in "${sizes[@]}"; do
  read -r name width height columns rows <<<"$size"
  bench_page_pbm "$width" "$height" "$work/$name.pbm"
  potrace -s -r 600 -o "$work/$name-potrace-only.svg" "$work/$name.pbm"
  # One more group around potrace's own, as a layer of a drawing program holds it.
  sed -e 's|<g transform=|<g id="layer"><g transform=|' -e 's|</svg>|</g></svg>|' \
    "$work/$name-potrace-only.svg" >"$work/$name-potrace.svg"
  bench_layer_page "$work/$name-potrace-only.svg" "$work/$name-layer.svg"
  rsvg-convert -f svg -o "$work/$name-cairo.svg" "$work/$name-layer.svg"
  poster "$columns" "$rows" "$work/$name-poster.svg"
  for kind in "${kinds[@]}"; do
    file="$work/$name-$kind.svg"
    label="SVG $name ($kind)"
    ours_contours=$("$ours" "$file")
    # rsvg-convert paints cairo's picture (a rectangle filled with a pattern) as an image, no path.
    [[ $kind != cairo ]] && check_count "$label" "$ours_contours" "$(rsvg_contours "$file")"
    check_count "$label, mutool" "$ours_contours" "$(painted_contours "$file")"
    ours_ms=$(best_ms "$ours" "$file")
    rsvg_ms=$(best_ms rsvg_import "$file")
    mutool_ms=$(best_ms mutool draw -F trace -o /dev/null "$file")
    read -r ours_low ours_high <<<"$(peak_kb "$ours" "$file")"
    read -r rsvg_low rsvg_high <<<"$(peak_kb rsvg-convert -z 0.05 -f png -o "$work/peak.png" "$file")"
    ours_time[$name-$kind]=$ours_ms
    contours[$name-$kind]=$ours_contours
    rsvg_ratio[$name-$kind]=$(ratio "$ours_ms" "$rsvg_ms")
    mutool_ratio[$name-$kind]=$(ratio "$ours_ms" "$mutool_ms")
    memory_ratio[$name-$kind]=$(ratio "$ours_high" "$rsvg_low")
    printf '%-30s ours %5d ms  rsvg-convert %5d ms  mutool %5d ms  peak ours %6d-%6d kB  rsvg-convert %6d-%6d kB\n' \
      "$label" "$ours_ms" "$rsvg_ms" "$mutool_ms" "$ours_low" "$ours_high" "$rsvg_low" "$rsvg_high"
  done
done
for kind in "${kinds[@]}"; do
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
for kind in "${kinds[@]}"; do
  ratio_line "SVG import / mutool draw -F trace, A3 $kind page" "${mutool_ratio[A3-$kind]}" 1.5
  ratio_line "SVG import peak / rsvg-convert's, A3 $kind page" "${memory_ratio[A3-$kind]}" 2.0
done
ratio_line "SVG import / rsvg-convert -z 0.05 -f png, A3 cairo page" "${rsvg_ratio[A3-cairo]}" 1.0
ratio_line "SVG import / rsvg-convert -z 0.05 -f png, A3 poster" "${rsvg_ratio[A3-poster]}" 0.6
ratio_line "SVG import / rsvg-convert -z 0.05 -f png, A4 potrace page" "${rsvg_ratio[A4-potrace]}" 0.6
ratio_line "SVG import / rsvg-convert -z 0.05 -f png, A3 potrace page" "${rsvg_ratio[A3-potrace]}" 0.6
bench_finish
