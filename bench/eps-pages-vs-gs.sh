#!/usr/bin/env bash
# Times EPS import of potrace pages beside Ghostscript drawing the same files to its null page
# device, whole process against whole process (start included), and checks that both count the
# same contours. Pages: A4 and A3 at 600 dpi (about 10,000 and 20,000 contours), each in potrace's
# default compressed encoding and in plain text. Goal: at most 1.0x Ghostscript's time, and our
# time growing linearly from A4 to A3. The ratio is printed last.
#
# Usage: bench/eps-pages-vs-gs.sh [build folder]   (a Release build without sanitizers,
# -DKOLT_BUILD_BENCH=ON, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
need_tools gs potrace python3
ours="$build/bench/bench_epscount"
need_bench_build "$build" "$ours" release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
BEST_RUNS=3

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

status=0
declare -A ours_by_page
lines=()
for page in "A4 4961 7016" "A3 7016 9921"; do
  read -r name w h <<<"$page"
  make_page "$w" "$h" "$work/$name.pbm"
  for encoding in "compressed:" "plain:-c"; do
    label=${encoding%%:*}
    options=${encoding#*:}
    file="$work/$name-$label.eps"
    # shellcheck disable=SC2086
    potrace -e $options -o "$file" "$work/$name.pbm"
    our_contours=$("$ours" "$file") || { echo "$name $label: import failed" >&2; status=1; continue; }
    their_contours=$(gs_contours "$file")
    our_ms=$(best_ms "$ours" "$file")
    gs_ms=$(best_ms gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage "$file")
    ours_by_page["$name-$label"]=$our_ms
    line=$(python3 - "$name $label" "$our_ms" "$our_contours" "$gs_ms" "$their_contours" <<'PY'
import sys
label, ours, oc, other, tc = sys.argv[1:]
ratio = float(ours) / max(float(other), 1.0)
ok = ratio <= 1.0 and oc == tc
print(f"{label:16} ours {float(ours):8.1f} ms  gs nullpage {float(other):8.1f} ms  contours {oc} / {tc}  "
      f"{'ok' if ok else 'MISSED'}  ratio {ratio:5.2f} (goal 1.0)")
PY
)
    lines+=("$line")
    [[ "$line" == *MISSED* ]] && status=1
  done
done
for label in compressed plain; do
  a4=${ours_by_page["A4-$label"]:-0}
  a3=${ours_by_page["A3-$label"]:-0}
  python3 - "$label" "$a4" "$a3" <<'PY'
import sys
label, a4, a3 = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
# An A3 page holds about twice the contours of an A4 page: linear cost doubles.
growth = a3 / max(a4, 1.0)
print(f"{label:16} growth A4 to A3 {growth:4.2f}x (linear about 2)")
PY
done
printf '%s\n' "${lines[@]}"
exit $status
