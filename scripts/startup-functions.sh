#!/usr/bin/env bash
# Writes app/startup-functions.txt: the code sections of the functions the program runs from its
# start until the main window has painted and gone quiet. The program's link gathers them at the
# head of its code (app/CMakeLists.txt), so a start maps a few hundred KB of the program's code
# instead of pages scattered over all of it. Run it again after large changes to the start-up
# road; a stale list costs memory, never behaviour.
#
# Usage: scripts/startup-functions.sh [build folder]   (a build without sanitizers, default
# build/bench; needs valgrind, Xvfb unless DISPLAY is set, and x11-utils)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/bench-common.sh
source bench/bench-common.sh
build=${1:-build/bench}
program=$(realpath "$build/app/koltbeam")
list=app/startup-functions.txt
need_tools valgrind callgrind_control xwininfo python3 nm
# The list comes from the program as it ships: a build without sanitizers.
need_bench_build "$build" "$program"

work=$(mktemp -d)
xvfb_pid="" program_pid="" dump=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb_unless_display "$work"

# A first start as a new user makes it: an empty home, nothing on the Desktop.
mkdir -p "$work/home/Desktop" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export QT_QPA_PLATFORM=xcb
# valgrind reads no function names from code outside the one .text section, so the profile is
# taken of a copy of the program linked without the list's layout (same objects, same names).
if [[ -f "$build/build.ninja" ]]; then
  link=$(ninja -C "$build" -t commands app/koltbeam | tail -1)
  link=$(sed -e 's| -Wl,-T,[^ ]*startup-functions\.ld||g' -e "s| -o app/koltbeam | -o $work/koltbeam |" <<<"$link")
  [[ "$link" == *"-o $work/koltbeam "* ]] || { echo "cannot read the program's link command" >&2; exit 2; }
  (cd "$build" && eval "$link")
  [[ -f "$build/app/Installer.xml" ]] && cp "$build/app/Installer.xml" "$work/"
  profiled="$work/koltbeam"
else
  profiled="$program"
fi
valgrind --tool=callgrind --demangle=no --dump-instr=no --callgrind-out-file="$work/start.%p.out" \
  "$profiled" >"$work/valgrind.log" 2>&1 &
program_pid=$!

# The main window maps, then the program paints and goes idle: its processor time stops moving.
for (( i = 0; i < 1200; i++ )); do
  xwininfo -root -tree 2>/dev/null | grep -q '"koltbeam - ' && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/valgrind.log" >&2; exit 1; }
  sleep 0.5
done
xwininfo -root -tree 2>/dev/null | grep -q '"koltbeam - ' || { echo "the main window never mapped" >&2; exit 1; }
cpu() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
last=$(cpu) still=0
while (( still < 4 )); do
  sleep 0.5
  now=$(cpu)
  if (( now - last <= 2 )); then still=$(( still + 1 )); else still=0; fi
  last=$now
done
callgrind_control -d "$program_pid" >/dev/null
# A profile is whole once its totals line is written.
for (( i = 0; i < 240; i++ )); do
  dump=$(compgen -G "$work/start.$program_pid.out.*" | head -1) || true
  [[ -n "$dump" ]] && grep -q '^totals:' "$dump" && break
  sleep 0.5
done
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=""
[[ -n "$dump" ]] && grep -q '^totals:' "$dump" || { echo "no profile was written" >&2; exit 1; }

# Every profile counts: the program's own dump and those of any process it forked.
python3 - "$profiled" "$list" "$work"/start.*.out* <<'PY'
import re, subprocess, sys
program, out, dumps = sys.argv[1], sys.argv[2], sys.argv[3:]
functions = set()
entry = re.compile(r'^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$')
for dump in dumps:
    objects, names, ran, current = {}, {}, set(), None
    for line in open(dump):
        m = entry.match(line)
        if not m:
            continue
        kind, key, name = m.groups()
        if kind in ('ob', 'cob'):
            if name: objects[key] = name
            if kind == 'ob': current = key
        else:
            if name: names[key] = name
            if kind == 'fn': ran.add((current, key))
    functions |= {re.sub(r"'\d+$", '', names[f]) for o, f in ran if f in names and objects.get(o) == program}
# Only names the program defines as functions: each lives in a section of its own name. A
# complete-object constructor or destructor (C1, D1) shares the section of its base one (C2, D2),
# and a cold part lives in the unlikely section of its function.
defined = set()
for row in subprocess.run(['nm', '--defined-only', program], capture_output=True, text=True).stdout.split('\n'):
    p = row.split()
    if len(p) == 3 and p[1] in 'tTwW': defined.add(p[2])
sections = set()
for f in functions:
    if f not in defined or f.startswith('_GLOBAL__sub_I') or not re.fullmatch(r'[A-Za-z0-9_.$]+', f):
        continue
    if f.endswith('.cold'):
        sections.add('.text.unlikely.' + f[:-5])
        continue
    sections.add('.text.' + f)
    base = re.sub(r'([CD])1([EI])', r'\g<1>2\g<2>', f)
    if base != f: sections.add('.text.' + base)
with open(out, 'w') as listing:
    listing.write('# The code sections of the functions a start runs until the main window has painted;\n'
                  '# written by scripts/startup-functions.sh, read by app/CMakeLists.txt.\n')
    for s in sorted(sections): listing.write(s + '\n')
print(f'{len(sections)} sections of {len(functions)} functions run at start written to {out}')
PY
