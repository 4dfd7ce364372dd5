#!/usr/bin/env python3
"""A drag of a whole selected page through the real window on Xvfb, saved and undone.

  x_display_drag_save.py --program KOLTBEAM --page LARGE_PAGE --timer WINDOW_TIMER --outline OUTLINE
                         --expected FILE [--resources DIR] [--evidence DIR] [--record]

The page tool writes a project of 200 filled and stroked shapes through the program's own writer;
the window timer starts the program on it (XTest input, each input followed to a settled screen).
Once with snapping off, once with snapping to the grid and to objects on (the preferences file):
a click beside the mat, Ctrl+A, a press on a shape near the canvas's middle, a drag in steps of
uneven lengths along both axes, the release and File > Save (Ctrl+S over the opened file). The
outline tool reads the saved project: every object's bounds, with all their digits, must be those
the same drag saved with the program as it was before a drag moved its objects once, at the
release (the expected file, recorded from that program with --record), to the last digits, which
that program itself varies from run to run (a billionth of an inch is far below a pixel; a move made
twice or lost is far above it). Then Ctrl+Z and Ctrl+S: the
saved page is the page the program opened, to the last digits (which the page file of the undo step
may move, from one run to the next).

Every wait is bounded and waits on a condition. Exit status 0 passed, 1 failed, 77 skipped (no
Xvfb)."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import (SCREEN, START_BOUND_SECONDS, STEP_BOUND_SECONDS, Failed, Home, XServer,  # noqa: E402
                      framebuffer_rgb, missing_tool, poll, visible_main_window)
from x_display_large_page import (CANVAS_BOTTOM_MARGIN, CANVAS_LEFT, CANVAS_RIGHT_MARGIN, CANVAS_TOP,  # noqa: E402
                                  Timer, keep_evidence, screen, solid_fill_point)

SHAPES = 200
# Pointer offsets from the press, in pixels: uneven steps both ways, back a little at the end.
STEPS = ((7, 3), (19, 11), (34, 16), (52, 29), (61, 41), (58, 37))
# The last digits of a saved position vary from run to run (see above).
SLACK_INCHES = 1e-9
SNAPPING = {
    "off": "b snap_grid false\nb snap_obj false\n",
    "on": "b snap_grid true\nb snap_obj true\n",
}


def preferences(home, lines):
    folder = os.path.join(home.root, "config", "koltbeam")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "com.tarnwelde.koltbeam.prefs"), "w", encoding="utf-8") as out:
        out.write("koltbeam-preferences 1\n" + lines)


def outline(args, path):
    result = subprocess.run([args.outline, path], capture_output=True, text=True, timeout=STEP_BOUND_SECONDS)
    if result.returncode != 0:
        raise Failed(f"the outline tool could not read {path}: {result.stderr.strip()}")
    return result.stdout


def save(timer, project, what):
    """Ctrl+S over the opened file; answers its outline once the file is rewritten whole."""
    before = os.stat(project).st_mtime_ns
    timer.do("key ctrl+s", what, within_ms=5000)
    deadline = time.monotonic() + STEP_BOUND_SECONDS
    while time.monotonic() < deadline:
        try:
            if os.stat(project).st_mtime_ns != before:
                return
        except FileNotFoundError:
            pass
        time.sleep(0.1)
    raise Failed(f"{what}: the project file was not written again")


def one_walk(args, xserver, work, snapping):
    project = os.path.join(work, f"s{snapping}.vrun4")
    subprocess.run([args.page, "write", str(SHAPES), project], check=True, timeout=600)
    opened = outline(args, project)
    home = Home(os.path.join(work, f"h{snapping}"))
    preferences(home, SNAPPING[snapping])
    env = home.env(xserver.display, args.resources)
    env.update(ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
    timer = Timer(args, env, project, home.root, os.path.join(home.root, "timer.log"))
    try:
        window = poll(lambda: (lambda w: w if w is not None and w[3] * 2 > SCREEN[0] and w[4] * 2 > SCREEN[1]
                               else None)(visible_main_window(xserver.display, timer.pid)),
                      "main window", START_BOUND_SECONDS)
        _, wx, wy, ww, wh = window
        area = (wx + CANVAS_LEFT, wy + CANVAS_TOP, wx + ww - CANVAS_RIGHT_MARGIN, wy + wh - CANVAS_BOTTOM_MARGIN)
        cx, cy = (area[0] + area[2]) // 2, (area[1] + area[3]) // 2
        # A click beside the mat gives the canvas the keyboard.
        timer.do(f"move {area[2] - 30} {area[1] + 40}", "pointer onto the canvas", within_ms=500)
        timer.do("press", "press beside the mat", within_ms=1000)
        timer.do("release", "release beside the mat", within_ms=1000)
        timer.do("key ctrl+a", "select all")
        sx, sy = solid_fill_point(screen(xserver.display), area, cx, cy)
        timer.do(f"move {sx} {sy}", "pointer onto a shape", within_ms=500)
        timer.do("press", "press on a selected shape", within_ms=3000)
        for k, (dx, dy) in enumerate(STEPS, 1):
            timer.do(f"move {sx + dx} {sy + dy}", f"drag step {k}")
        timer.do("release", "release of the drag")
        save(timer, project, "Ctrl+S after the drag")
        dragged = outline(args, project)
        if dragged == opened:
            raise Failed(f"snapping {snapping}: the saved page is the page opened; the drag moved nothing")
        timer.do("key ctrl+z", "undo of the move")
        save(timer, project, "Ctrl+S after the undo")
        undone = outline(args, project)
    except Failed:
        keep_evidence(args.evidence, xserver.display, f"failure-snapping-{snapping}.png")
        raise
    finally:
        timer.stop()
    # The page comes back through the undo step's page file: its numbers may move in the last digit.
    if not same_within(opened, undone, SLACK_INCHES):
        raise Failed(f"snapping {snapping}: after Ctrl+Z the saved page is not the page opened:\n"
                     + first_difference(opened, undone))
    return dragged


def same_within(want, got, slack):
    """The outlines list the same objects and their bounds differ by no more than slack inches."""
    want_lines, got_lines = want.splitlines(), got.splitlines()
    if len(want_lines) != len(got_lines):
        return False
    for w, g in zip(want_lines, got_lines):
        w_head, _, w_bounds = w.partition(" bounds=")
        g_head, _, g_bounds = g.partition(" bounds=")
        if w_head != g_head:
            return False
        pairs = list(zip(w_bounds.split(","), g_bounds.split(",")))
        if len(pairs) != 4 or any(abs(float(a) - float(b)) > slack for a, b in pairs):
            return False
    return True


def first_difference(want, got):
    for w, g in zip(want.splitlines(), got.splitlines()):
        if w != g:
            return f"  want {w}\n  got  {g}"
    return f"  {len(want.splitlines())} lines wanted, {len(got.splitlines())} saved"


def read_expected(path):
    """The expected file: sections "snapping <name>" followed by the outline lines."""
    sections, name = {}, None
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith("snapping "):
                name = line.split()[1]
                sections[name] = ""
            elif name is not None:
                sections[name] += line
    return sections


def main():
    parser = argparse.ArgumentParser()
    for name in ("program", "page", "timer", "outline", "expected"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--evidence")
    parser.add_argument("--record", action="store_true", help="write the expected file from this program")
    args = parser.parse_args()
    for name in ("program", "page", "timer", "outline", "expected", "resources", "evidence"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    if missing_tool(["Xvfb"]):
        return 77
    expected = {} if args.record else read_expected(args.expected)
    work = tempfile.mkdtemp(prefix="ds")
    recorded = []
    failures = []
    try:
        with XServer() as xserver:
            if framebuffer_rgb(xserver.display) is None:
                raise Failed("the X server's framebuffer cannot be read")
            for snapping in SNAPPING:
                dragged = one_walk(args, xserver, work, snapping)
                if args.record:
                    recorded.append(f"snapping {snapping}\n{dragged}")
                elif not same_within(expected.get(snapping, ""), dragged, SLACK_INCHES):
                    failures.append(f"snapping {snapping}: the page saved after the drag differs from the page "
                                    f"the same drag saved before:\n"
                                    + first_difference(expected.get(snapping, ""), dragged))
    except (Failed, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if args.record:
        with open(args.expected, "w", encoding="utf-8") as out:
            out.write("".join(recorded))
        print(f"recorded {args.expected}")
        return 0
    if failures:
        for failure in failures:
            print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
