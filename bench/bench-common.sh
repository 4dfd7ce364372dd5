# Shell helpers shared by the bench scripts that time outside programs; sourced, not run.
#
# A script starts with `bench_start "$@"` (and `bench_scratch` for a scratch folder), checks its counts with
# check_count, prints its ratio last with ratio_line and ends with bench_finish. With --quick
# (anywhere among the arguments) it runs its smallest sizes once, accepts a sanitizer build, still
# fails when a count disagrees or a program fails, and judges no time goal: the test command runs
# every script that way.

QUICK=0
BENCH_STATUS=0
BENCH_ARGS=()
QUICK_FLAG=()

# Reads the script's arguments: --quick sets QUICK=1, one run per timing (BEST_RUNS=1) and
# QUICK_FLAG=(--quick) for the bench programs the script runs; the rest go to BENCH_ARGS, the
# first of them (default build/bench) to build, the build folder.
bench_start() {
  local arg
  for arg in "$@"; do
    if [[ $arg == --quick ]]; then QUICK=1; else BENCH_ARGS+=("$arg"); fi
  done
  build=${BENCH_ARGS[0]:-build/bench}
  if (( QUICK )); then
    BEST_RUNS=1
    QUICK_FLAG=(--quick)
  fi
}

# Makes the scratch folder work, removed when the script exits.
bench_scratch() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# Best wall time of a command over BEST_RUNS runs (three unless set), in milliseconds. Fails, with
# the command's own messages, when a run fails: a failed run's time is no figure.
best_ms() {
  local best="" log
  log=$(mktemp)
  for (( run = 0; run < ${BEST_RUNS:-3}; run++ )); do
    local start end
    start=$(date +%s%N)
    if ! "$@" >/dev/null 2>"$log"; then
      echo "failed: $*" >&2
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
  done
  rm -f "$log"
  echo "$best"
}

# Ends the script (status 2) unless every named tool is on the PATH.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
  done
}

# Without a display, starts an Xvfb of its own (its number read back once it takes connections),
# exports DISPLAY and sets xvfb_pid for the caller to end; WORK is a scratch folder of the caller's.
start_xvfb_unless_display() {
  local work=$1 n=""
  [[ -z "${DISPLAY:-}" ]] || return 0
  need_tools Xvfb
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r n <"$work/display" || true
  [[ -n "$n" ]] || { echo "Xvfb did not start" >&2; exit 2; }
  export DISPLAY=":$n"
}

# Ends the script (status 2) unless the bench program was built and its build folder has no
# sanitizers; with "release" as the third word, the folder must be a Release build too: a fair
# comparison needs an optimised build. A quick run takes any build: it times nothing.
need_bench_build() {
  local build=$1 program=$2 kind=${3:-}
  [[ -x "$program" ]] || { echo "missing $program (configure with -DKOLT_BUILD_BENCH=ON)" >&2; exit 2; }
  local cache="$build/CMakeCache.txt"
  [[ -f "$cache" ]] || return 0
  (( QUICK )) && return 0
  if [[ $kind == release ]] && ! grep -q '^CMAKE_BUILD_TYPE:[A-Z]*=Release$' "$cache"; then
    echo "$build is not a Release build (-DCMAKE_BUILD_TYPE=Release)" >&2
    exit 2
  fi
  if grep -q '^KOLT_SANITIZE:[A-Z]*=ON$' "$cache"; then
    echo "$build is built with sanitizers (-DKOLT_SANITIZE=OFF)" >&2
    exit 2
  fi
}

# check_count LABEL OURS THEIRS: prints both counts; when they differ (or one is missing) the
# script fails, quick or not.
check_count() {
  local label=$1 ours=$2 theirs=$3
  if [[ -n "$ours" && "$ours" == "$theirs" ]]; then
    printf '%-44s contours %s / %s  same\n' "$label" "$ours" "$theirs"
  else
    printf '%-44s contours %s / %s  DIFFER\n' "$label" "${ours:-none}" "${theirs:-none}"
    BENCH_STATUS=1
  fi
}

# drawn_contours FILE [PAGE]: closed contours of painted paths (not clip paths) that draw
# something, as `mutool draw -F trace` reads FILE (SVG or PDF); a lone moveto closed at once draws
# nothing and is not counted.
drawn_contours() {
  mutool draw -F trace -o - "$@" 2>/dev/null |
    awk '/<(fill|stroke)_path/ { painted = 1 } /<\/(fill|stroke)_path>/ { painted = 0 }
         /<moveto/ { drawn = 0 } /<(lineto|curveto)/ { drawn = 1 }
         /<closepath/ && painted && drawn { n++ } END { print n + 0 }'
}

# ratio RATIO_OF OURS_MS THEIRS_MS: ours over theirs, two decimals (a zero time counts as 1 ms).
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b < 1) b = 1; printf "%.2f", a / b }'
}

# ratio_line LABEL RATIO GOAL: the line a script ends with. A full run fails when the ratio is
# over the goal; a quick run prints it unjudged.
ratio_line() {
  local label=$1 value=$2 goal=$3
  if (( QUICK )); then
    echo "$label: ratio ${value}x (goal ${goal}x; quick run, not judged)"
  elif awk -v r="$value" -v g="$goal" 'BEGIN { exit !(r <= g) }'; then
    echo "$label: ratio ${value}x (goal ${goal}x) ok"
  else
    echo "$label: ratio ${value}x (goal ${goal}x) MISSED"
    BENCH_STATUS=1
  fi
}

# ---- Pages shaped like the files users bring: potrace output of a traced page, and cairo's
# rewrite of it with text and a picture (rsvg-convert -f svg of bench_layer_page's output).

# bench_page_pbm WIDTH HEIGHT FILE: a bitmap of discs and rings on 70-pixel cells, a ring in every other.
bench_page_pbm() {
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

# bench_layer_page IN OUT: potrace's SVG with a heading and a small embedded picture in the
# layer, beside the trace.
bench_layer_page() {
  python3 - "$1" "$2" <<'PY'
import base64, struct, sys, zlib
text = open(sys.argv[1]).read()
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = b"".join(b"\0" + bytes((x * 8) % 256 for x in range(32 * 3)) for _ in range(32))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
extra = ('<text x="20" y="40" font-family="DejaVu Sans" font-size="28">Kolt cuts vinyl, paper &amp; felt</text>\n'
         '<image x="20" y="60" width="64" height="64" xlink:href="data:image/png;base64,'
         + base64.b64encode(png).decode() + '"/>\n')
if 'xmlns:xlink' not in text:
    text = text.replace('<svg ', '<svg xmlns:xlink="http://www.w3.org/1999/xlink" ', 1)
text = text.replace('<g transform=', '<g id="layer">' + extra + '<g transform=', 1).replace('</svg>', '</g></svg>')
open(sys.argv[2], "w").write(text)
PY
}

# Ends the script: 1 when a count disagreed or a goal was missed.
bench_finish() {
  exit "$BENCH_STATUS"
}
