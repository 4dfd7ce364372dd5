#!/usr/bin/env bash
# Times the PDF import beside `mutool draw -F trace` on two kinds of page traced at 600 dpi from an
# A4 and an A3 bitmap (about 10,000 and 20,000 contours): potrace's PDF with its page content wrapped
# in a form (a group), and cairo's PDF of potrace's SVG (rsvg-convert: nested q/Q groups and their
# matrices). Whole process against whole process, start-up included, each reading the file and
# writing nothing; both sides must find the same number of contours. Goal: at most 1.0x mutool's
# time, and our time growing linearly from A4 to A3. Beside the times, the peak memory of the same
# whole processes (their largest resident set, as GNU time reports it) in three runs each, lowest
# and highest; goal: our highest at most 2.0x mutool's lowest on the A3 pages.
#
# Usage: bench/pdf-import-vs-mutool.sh [--quick] [build folder]   (a build with
# -DKOLT_BUILD_BENCH=ON and without sanitizers, default build/bench; --quick: a small page once)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
bench_start "$@"
need_tools mutool potrace rsvg-convert python3
[[ -x /usr/bin/time ]] || { echo "missing: /usr/bin/time (GNU time)" >&2; exit 2; }
ours="$build/bench/bench_pdffile"
need_bench_build "$build" "$ours"
bench_scratch
BEST_RUNS=${BEST_RUNS:-5}

# A page at 600 dpi of discs and rings (every third cell a ring: two contours), as a gray map.
page_pgm() {
  python3 - "$1" "$2" "$3" "$4" "$5" <<'PY'
import sys
out, width, height, columns, rows = sys.argv[1], *map(int, sys.argv[2:])
cw, ch = width // columns, height // rows
outer, inner = min(cw, ch) * 0.38, min(cw, ch) * 0.18
cell_rows = []
for y in range(ch):
    dy = y + 0.5 - ch / 2
    line = bytearray(b"\xff" * width)
    for c in range(columns):
        cx = c * cw + cw / 2
        for x in range(c * cw, c * cw + cw):
            d = (x + 0.5 - cx) ** 2 + dy * dy
            if d <= outer * outer and (c % 3 != 2 or d >= inner * inner):
                line[x] = 0
    cell_rows.append(bytes(line))
blank = b"\xff" * width
with open(out, "wb") as f:
    f.write(b"P5\n%d %d\n255\n" % (width, height))
    for r in range(rows):
        for line in cell_rows:
            f.write(line)
    for _ in range(height - rows * ch):
        f.write(blank)
PY
}

# potrace's PDF with its page content moved into a form that the page draws: one group round it all.
wrap_in_form() {
  python3 - "$1" "$2" <<'PY'
import re, sys, zlib
data = open(sys.argv[1], "rb").read()
objects = {int(m.group(1)): m.group(2) for m in re.finditer(rb"(\d+) 0 obj(.*?)endobj", data, re.S)}
page = next(body for body in objects.values() if re.search(rb"/Type\s*/Page\b", body))
box = re.search(rb"/MediaBox\s*\[([^\]]*)\]", page).group(1)
ref = int(re.search(rb"/Contents\s+(\d+) 0 R", page).group(1))
body = objects[ref]
raw = body[body.index(b"stream") + 6:body.rindex(b"endstream")].strip(b"\r\n")
if b"FlateDecode" in body[:body.index(b"stream")]:
    raw = zlib.decompress(raw)
content = zlib.compress(b"q /Fm0 Do Q\n")
form = zlib.compress(raw)
bodies = [
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [" + box + b"] /Resources << /XObject << /Fm0 5 0 R >> >> /Contents 4 0 R >>",
    b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(content) + content + b"\nendstream",
    b"<< /Type /XObject /Subtype /Form /BBox [" + box + b"] /Resources << >> /Length %d /Filter /FlateDecode >>\nstream\n" % len(form) + form + b"\nendstream",
]
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, b in enumerate(bodies):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % (i + 1) + b + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(bodies) + 1)
for o in offsets:
    out += b"%010d 00000 n \n" % o
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(bodies) + 1, xref)
open(sys.argv[2], "wb").write(out)
PY
}

# Largest resident set (kB) of one run of a command, as GNU time reads it from the kernel when the
# command ends (time's own small process is all that comes before the command's); fails with it.
peak_kb() {
  local out
  out=$(mktemp)
  if ! /usr/bin/time -f %M -o "$out" "$@" >/dev/null 2>&1; then
    rm -f "$out"
    return 1
  fi
  tail -n 1 "$out"
  rm -f "$out"
}

# "lowest highest" of peak_kb over MEMORY_RUNS runs (three unless set).
peak_range_kb() {
  local low="" high="" kb
  for (( run = 0; run < ${MEMORY_RUNS:-3}; run++ )); do
    kb=$(peak_kb "$@") || { echo "failed: $*" >&2; return 1; }
    if [[ -z "$low" || $kb -lt $low ]]; then low=$kb; fi
    if [[ -z "$high" || $kb -gt $high ]]; then high=$kb; fi
  done
  echo "$low $high"
}

if (( QUICK )); then
  MEMORY_RUNS=1
  sizes=("A4 600 800 6 8" "A3 800 1100 8 11")
else
  sizes=("A4 4961 7016 75 100" "A3 7016 9921 106 141")
fi
declare -A ours_time ratios memory_ratios
for case in "${sizes[@]}"; do
  read -r name width height columns rows <<<"$case"
  page_pgm "$work/$name.pgm" "$width" "$height" "$columns" "$rows"
  potrace -b pdf -r 600 -o "$work/$name-potrace.pdf" "$work/$name.pgm"
  wrap_in_form "$work/$name-potrace.pdf" "$work/$name-form.pdf"
  potrace -s -r 600 -o "$work/$name-potrace.svg" "$work/$name.pgm"
  rsvg-convert -f pdf -o "$work/$name-cairo.pdf" "$work/$name-potrace.svg"
  for kind in form cairo; do
    file="$work/$name-$kind.pdf"
    check_count "PDF $name, potrace page ($kind)" "$("$ours" "$file")" "$(drawn_contours "$file" 1)"
    ours_ms=$(best_ms "$ours" "$file")
    mutool_ms=$(best_ms mutool draw -F trace -o /dev/null "$file" 1)
    ours_time[$name-$kind]=$ours_ms
    ratios[$name-$kind]=$(ratio "$ours_ms" "$mutool_ms")
    printf '%-44s ours %6d ms  mutool draw -F trace %6d ms  ratio %s\n' "PDF $name, potrace page ($kind)" \
      "$ours_ms" "$mutool_ms" "${ratios[$name-$kind]}"
    read -r ours_low ours_high <<<"$(peak_range_kb "$ours" "$file")"
    read -r mutool_low mutool_high <<<"$(peak_range_kb mutool draw -F trace -o /dev/null "$file" 1)"
    memory_ratios[$name-$kind]=$(ratio "$ours_high" "$mutool_low")
    printf '%-44s peak ours %6d-%d kB  mutool draw -F trace %6d-%d kB  ratio %s\n' \
      "PDF $name, potrace page ($kind)" "$ours_low" "$ours_high" "$mutool_low" "$mutool_high" \
      "${memory_ratios[$name-$kind]}"
  done
done
# Twice the contours should cost about twice the time, not four times.
for kind in form cairo; do
  growth=$(ratio "${ours_time[A3-$kind]}" "${ours_time[A4-$kind]}")
  if (( QUICK )); then
    echo "PDF growth A4 -> A3 ($kind): ${growth}x (quick run, not judged)"
  elif awk -v g="$growth" 'BEGIN { exit !(g <= 2.5) }'; then
    echo "PDF growth A4 -> A3 ($kind, about 2x the contours): ${growth}x  ok"
  else
    echo "PDF growth A4 -> A3 ($kind, about 2x the contours): ${growth}x  MISSED"
    BENCH_STATUS=1
  fi
done
for kind in form cairo; do
  ratio_line "PDF import / mutool draw -F trace peak memory, A3 $kind page" "${memory_ratios[A3-$kind]}" 2.0
done
for kind in form cairo; do
  ratio_line "PDF import / mutool draw -F trace, A3 $kind page" "${ratios[A3-$kind]}" 1.0
done
bench_finish
