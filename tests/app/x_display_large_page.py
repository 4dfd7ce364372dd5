#!/usr/bin/env python3
"""A large page through the real window on Xvfb, timed as the X server sees it.

  x_display_large_page.py --program KOLTBEAM --page LARGE_PAGE --timer WINDOW_TIMER [--resources DIR]
                          [--evidence DIR] [--quick | --walk | --shapes N ... --runs R] [--figures FILE]

The page tool writes a project of N filled and stroked shapes (circles, rounded squares, stars,
rings) through the program's own writer; the window timer starts the program on it, sends XTest
input and answers, for each input, the time to the last screen update before the screen is quiet
(XDamage). Each run: the open through the window (the program started untitled, File > Open...
by Ctrl+O, the file's name typed, timed from the Return to the settled screen), then, in a program started
on the project, open (launch to a settled screen), zoom in and out (the menu's keys), select
all, the press on a selected shape, drag steps, the release, the undo of the move, the same drag
again and a key right after its release (zoom in and out), then one shape clicked and dragged
alone, and the peak memory.

Checked in every run: the program settles after each input (an update comes and the screen goes
quiet within the bounds), the open through the window settles on the canvas and side bar a start
with the project shows and its closed dialog then writes its settings, zoom in enlarges the page
and zoom out gives it back, the drag moves the page, and the screen after the undo is the screen
before the move. LARGE_PAGE_VERBOSE=1 prints every answer of the timer. --quick: one run of a 300-shape page, no figures. Otherwise the figures of every
run go to --figures as lines "<shapes> <action> <ms>" (bench/window-vs-cairo.sh reads them).
--walk: on a 300-shape page, Ctrl+Z and Ctrl+Shift+Z of a move by turns, straight after one
another and with a zoom step in between (which draws the page again), the whole screens compared.

Exit status 0 passed, 1 failed."""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

from xsession import (SCREEN, START_BOUND_SECONDS, Failed, Home, XServer, dialog_windows, framebuffer_rgb,
                      give_focus, poll, visible_main_window, window_name, xdotool)

# Where the canvas lies in the main window: right of the tool palette, left of the side bar, above
# the page bar, footer, status bar and quick toolbar (as x_display_drive.py has it).
CANVAS_LEFT, CANVAS_RIGHT_MARGIN, CANVAS_BOTTOM_MARGIN, CANVAS_TOP = 36, 347, 122, 60
# The quiet that ends an action: longer than any pause between the paints of one.
QUIET_MS = 400
MAT_UNITS = 12 * 96
DRAG_STEPS = 6
# The vertical ruler's width and then some: the canvas's left edge is the ruler's.
RULER = 26
DRAG_STEP_PIXELS = 12


class Timer:
    """The window timer with the program under it; one command at a time."""

    def __init__(self, args, env, project, cwd, log):
        self.log_path = log
        self.log = open(log, "w")
        # Without a project the program starts with an untitled window.
        self.process = subprocess.Popen([args.timer, str(QUIET_MS), "koltbeam - ", args.program] +
                                        ([project] if project else []),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, env=env,
                                        cwd=cwd, text=True, bufsize=1)
        started = self.line()
        if not started.startswith("started "):
            raise Failed(f"the window timer did not start the program: {started!r}")
        self.pid = int(started.split()[1])
        opened = self.line().split()
        if len(opened) != 4 or opened[0] != "open" or float(opened[1]) < 0:
            raise Failed(f"the main window did not open and settle: {' '.join(opened)!r}")
        self.open_ms, self.open_kb = float(opened[1]), int(opened[3])

    def line(self):
        text = self.process.stdout.readline()
        if not text:
            status = self.process.wait()
            self.log.flush()
            with open(self.log_path, errors="replace") as said:
                tail = said.read()[-2000:]
            raise Failed(f"the window timer ended (status {status}); its output ends:\n{tail}")
        if text.startswith("ended "):
            raise Failed(f"the program ended (status {text.split()[1]})")
        return text.strip()

    def do(self, command, what, within_ms=None):
        """Sends command; answers the ms to the settled screen. Fails when the screen never settles."""
        prefix = f"within {within_ms} " if within_ms is not None else ""
        self.process.stdin.write(prefix + command + "\n")
        self.process.stdin.flush()
        answer = self.line().split()
        if answer[0] != "done":
            raise Failed(f"{what}: the window timer answered {' '.join(answer)!r}")
        ms = float(answer[1])
        self.first_ms = float(answer[3]) if len(answer) > 3 else ms
        if os.environ.get("LARGE_PAGE_VERBOSE"):
            print(f"  {what}: {' '.join(answer)}", flush=True)
        if ms < 0 and within_ms is None:
            raise Failed(f"{what}: no screen update came")
        return max(ms, 0.0)

    def memory_kb(self):
        self.process.stdin.write("memory\n")
        self.process.stdin.flush()
        return int(self.line().split()[1])

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def screen(display):
    shot = framebuffer_rgb(display)
    if shot is None:
        raise Failed("the screen could not be read from the X server's framebuffer")
    return shot


def page_extent(shot, area):
    """The box (left, top, right, bottom) of the page's saturated fill pixels inside area, right of
    the vertical ruler (its pointer mark is red)."""
    width, _, rgb = shot
    left, top, right, bottom = area
    left += RULER
    found = None
    for y in range(top, bottom):
        row = rgb[(y * width + left) * 3:(y * width + right) * 3]
        xs = [i for i in range(0, len(row), 3) if max(row[i:i + 3]) - min(row[i:i + 3]) > 120]
        if xs:
            x0, x1 = left + xs[0] // 3, left + xs[-1] // 3 + 1
            found = (x0, y, x1, y + 1) if found is None else (min(found[0], x0), found[1], max(found[2], x1), y + 1)
    if found is None:
        raise Failed("no shape of the page shows on the canvas")
    return found


def solid_fill_point(shot, area, x, y):
    """The pixel nearest (x, y) inside area whose 3 x 3 neighbourhood is one saturated colour (the
    shapes of a 40,000-shape page are a few pixels wide, or less)."""
    width, _, rgb = shot

    def pixel(px, py):
        i = (py * width + px) * 3
        return rgb[i:i + 3]

    def solid(px, py):
        colour = pixel(px, py)
        if max(colour) - min(colour) <= 120:
            return False
        return all(pixel(px + dx, py + dy) == colour for dx, dy in around)

    # A 3 x 3 patch; where the shapes are smaller than that on the screen, a pixel and its four
    # neighbours, else one saturated pixel.
    for around in ([(dx, dy) for dx in range(-1, 2) for dy in range(-1, 2)], [(-1, 0), (1, 0), (0, -1), (0, 1)], []):
        found = nearest(area, x, y, solid)
        if found is not None:
            return found
    raise Failed("no shape's fill shows near the canvas's middle")


def nearest(area, x, y, solid):
    for radius in range(0, 200):
        for px in range(x - radius, x + radius + 1):
            for py in (y - radius, y + radius) if radius else (y,):
                if area[0] + RULER + 3 <= px < area[2] - 3 and area[1] + 3 <= py < area[3] - 3 and solid(px, py):
                    return px, py
        for py in range(y - radius + 1, y + radius):
            for px in (x - radius, x + radius):
                if area[0] + RULER + 3 <= px < area[2] - 3 and area[1] + 3 <= py < area[3] - 3 and solid(px, py):
                    return px, py
    return None


def region(shot, box):
    width, _, rgb = shot
    return b"".join(rgb[(y * width + box[0]) * 3:(y * width + box[2]) * 3] for y in range(box[1], box[3]))


def keep_evidence(folder, display, name):
    if folder:
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["import", "-display", display, "-window", "root", os.path.join(folder, name)],
                       capture_output=True, timeout=60)


def main_window(xserver, timer):
    """The main window, not the splash: more than half the screen."""
    return poll(lambda: (lambda w: w if w is not None and w[3] * 2 > SCREEN[0] and w[4] * 2 > SCREEN[1]
                         else None)(visible_main_window(xserver.display, timer.pid)),
                "main window", START_BOUND_SECONDS)


def settled_box(window):
    """The canvas with its rulers and the side bar (Layers and the other sections) on the screen."""
    _, wx, wy, ww, wh = window
    return wx + CANVAS_LEFT, wy + CANVAS_TOP, wx + ww, wy + wh - CANVAS_BOTTOM_MARGIN


def open_through_window(args, xserver, project, home_root):
    """The program started untitled, then File > Open... (Ctrl+O), the project's name typed into
    the dialog's name box and Return: answers the ms from the Return to the settled screen and the
    settled canvas and side bar (pixels), and checks that the window then names the project, shows
    its page, lets the closed dialog go (its settings written) and takes the keyboard again."""
    home = Home(home_root)
    env = home.env(xserver.display, args.resources)
    env.update(ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
    # The file lies in the folder the dialog shows first (the home) and only its name is typed, as
    # a user picks it: a whole path typed would have the dialog's completer list every folder on
    # the way (the temporary folder holds hundreds of files).
    name = os.path.basename(project)
    try:
        os.link(project, os.path.join(home_root, name))
    except OSError:
        shutil.copyfile(project, os.path.join(home_root, name))
    timer = Timer(args, env, None, home_root, os.path.join(home_root, "open-timer.log"))
    try:
        window = main_window(xserver, timer)
        main_id, wx, wy, ww, wh = window
        if "Untitled" not in window_name(xserver.display, main_id):
            raise Failed(f"the program did not start untitled: {window_name(xserver.display, main_id)!r}")
        area = (wx + CANVAS_LEFT, wy + CANVAS_TOP, wx + ww - CANVAS_RIGHT_MARGIN, wy + wh - CANVAS_BOTTOM_MARGIN)
        timer.do(f"move {area[2] - 30} {area[1] + 40}", "pointer onto the canvas", within_ms=500)
        timer.do("key ctrl+o", "Ctrl+O", within_ms=30000)
        dialog = poll(lambda: next(iter(dialog_windows(xserver.display, timer.pid, main_id)), None),
                      "the open dialog after Ctrl+O", START_BOUND_SECONDS)
        poll(lambda: give_focus(xserver.display, dialog, False), "the keyboard on the open dialog", 20)
        xdotool(xserver.display, "type", "--delay", "20", name)
        timer.do("settle", "the typed name shown", within_ms=5000)
        stem = os.path.splitext(os.path.basename(project))[0]
        ms = timer.do(f"within 120000 named {stem} key Return", "Return in the open dialog")
        if dialog in dialog_windows(xserver.display, timer.pid, main_id):
            raise Failed("the open dialog is still there after Return")
        settled = screen(xserver.display)
        page_extent(settled, area)
        # The closed dialog's clean-up is done: its settings file keeps the folder it showed.
        said = os.path.join(home_root, "config", "QtProject.conf")
        poll(lambda: os.path.exists(said) and f"lastVisited=file://{home_root}" in open(said).read(),
             "the closed open dialog's settings written", 60)
        # The keyboard is back on the main window: Ctrl+A selects the page (its handles show).
        timer.do("key ctrl+a", "Ctrl+A after the open")
        return ms, region(settled, settled_box(window))
    except Failed:
        keep_evidence(args.evidence, xserver.display, "failure-open.png")
        raise
    finally:
        timer.stop()


def one_run(args, xserver, project, shapes, home_root, figures, window_open):
    home = Home(home_root)
    env = home.env(xserver.display, args.resources)
    env.update(ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
    timer = Timer(args, env, project, home_root, os.path.join(home_root, "timer.log"))
    record = {}
    try:
        window = main_window(xserver, timer)
        _, wx, wy, ww, wh = window
        area = (wx + CANVAS_LEFT, wy + CANVAS_TOP, wx + ww - CANVAS_RIGHT_MARGIN, wy + wh - CANVAS_BOTTOM_MARGIN)
        record["open"] = timer.open_ms
        record["window_open"] = window_open[0]
        # The pointer rests on the canvas: with no window manager the keys go where it is.
        cx, cy = (area[0] + area[2]) // 2, (area[1] + area[3]) // 2
        # A click beside the mat gives the canvas the keyboard: a field of the side bar that has it
        # would take Ctrl+A and Ctrl+Z for its own text.
        timer.do(f"move {area[2] - 30} {area[1] + 40}", "pointer onto the canvas", within_ms=500)
        # The open through the window settles on what a start with the project shows (once the
        # rulers mark the pointer, which a loaded machine may show after the move's answer).
        try:
            poll(lambda: region(screen(xserver.display), settled_box(window)) == window_open[1],
                 "the canvas and the side bar as the open through File > Open left them", 30)
        except Failed:
            keep_evidence(args.evidence, xserver.display, f"started-{shapes}.png")
            raise Failed("the window opened through File > Open shows the canvas or the side bar otherwise than a "
                         "start with the project")
        timer.do("press", "press beside the mat", within_ms=1000)
        timer.do("release", "release beside the mat", within_ms=1000)
        extent = page_extent(screen(xserver.display), area)
        columns = 1
        while columns * columns < shapes:
            columns += 1
        cell = MAT_UNITS / columns
        scale = (extent[2] - extent[0]) / (MAT_UNITS - 0.2 * cell)  # pixels per design unit
        record["canvas"] = (area[2] - area[0], area[3] - area[1], scale)

        record["zoom_in"] = timer.do("key ctrl+shift+plus", "zoom in")
        zoomed = page_extent(screen(xserver.display), area)
        if zoomed[2] - zoomed[0] <= extent[2] - extent[0]:
            raise Failed(f"zoom in did not enlarge the page on the screen ({extent} then {zoomed})")
        record["zoom_out"] = timer.do("key ctrl+minus", "zoom out")
        if page_extent(screen(xserver.display), area) != extent:
            raise Failed("zoom in and out again did not give the page back where it was")

        # A shape near the canvas's middle: a pixel well inside its fill on the screen (the ring's
        # hole and the star's notches are not the shape; the page may be wider than the view, so
        # its cells are not worked out from the page's visible extent). Looked for before the
        # selection's outlines cover the fills of the smallest shapes.
        sx, sy = solid_fill_point(screen(xserver.display), area, cx, cy)
        record["select_all"] = timer.do("key ctrl+a", "select all")
        timer.do(f"move {int(sx)} {int(sy)}", "pointer onto a shape", within_ms=500)
        before = region(screen(xserver.display), area)
        record["press"] = timer.do("press", "press on a selected shape", within_ms=3000)
        steps = []
        for k in range(1, DRAG_STEPS + 1):
            steps.append(timer.do(f"move {int(sx) + k * DRAG_STEP_PIXELS} {int(sy)}", f"drag step {k}"))
        record["drag_steps"] = steps
        if os.environ.get("LARGE_PAGE_VERBOSE"):
            keep_evidence(args.evidence, xserver.display, f"dragged-{shapes}.png")
            print(f"  pressed at {int(sx)},{int(sy)}, page {extent}, scale {scale}", flush=True)
        record["release"] = timer.do("release", "release of the drag")
        moved = page_extent(screen(xserver.display), area)
        if moved[0] - extent[0] < DRAG_STEPS * DRAG_STEP_PIXELS / 2:
            raise Failed(f"the drag did not move the page on the screen ({extent} then {moved})")
        record["undo"] = timer.do("key ctrl+z", "undo of the move")
        # The rulers mark where the pointer is: back where it was for the picture before the move.
        timer.do(f"move {int(sx)} {int(sy)}", "pointer back onto the shape", within_ms=500)
        if region(screen(xserver.display), area) != before:
            keep_evidence(args.evidence, xserver.display, f"after-undo-{shapes}.png")
            raise Failed("the screen after the undo differs from the screen before the move")
        # The same drag again, then a key at once after its release settled, while the autosave of
        # the history's first step may still be written between the events: the time to its first
        # answer on the screen and to the settled screen. (A zoom before the undo above would have
        # made the undo draw the page again.)
        timer.do("press", "press on the selected shape again", within_ms=3000)
        for k in range(1, DRAG_STEPS + 1):
            timer.do(f"move {int(sx) + k * DRAG_STEP_PIXELS} {int(sy)}", f"second drag step {k}")
        timer.do("release", "release of the second drag")
        moved = page_extent(screen(xserver.display), area)
        record["key_after_release"] = timer.do("key ctrl+shift+plus", "zoom in after the release")
        record["key_after_release_first"] = timer.first_ms
        timer.do("key ctrl+minus", "zoom out after the release")
        if page_extent(screen(xserver.display), area) != moved:
            raise Failed("zoom in and out after the release did not give the moved page back where it was")
        timer.do("key ctrl+z", "undo of the second move")

        # One shape alone: a click on it selects it, then the same drag.
        timer.do(f"move {area[2] - 30} {area[1] + 40}", "pointer beside the mat", within_ms=500)
        timer.do("press", "press beside the mat to deselect", within_ms=3000)
        timer.do("release", "release beside the mat", within_ms=3000)
        timer.do(f"move {int(sx)} {int(sy)}", "pointer back onto the shape", within_ms=500)
        timer.do("press", "press on one shape")
        timer.do("release", "release of the click")
        one = []
        timer.do("press", "press on the one selected shape", within_ms=3000)
        for k in range(1, DRAG_STEPS + 1):
            one.append(timer.do(f"move {int(sx) + k * DRAG_STEP_PIXELS} {int(sy)}", f"one-shape drag step {k}"))
        record["one_drag_steps"] = one
        timer.do("release", "release of the one-shape drag")
        record["memory_kb"] = timer.memory_kb()
    except Failed:
        keep_evidence(args.evidence, xserver.display, f"failure-{shapes}.png")
        raise
    finally:
        timer.stop()
    if figures is not None:
        with open(figures, "a") as out:
            width, height, scale = record["canvas"]
            out.write(f"{shapes} canvas {width} {height} {scale:.6f}\n")
            for action in ("open", "window_open", "zoom_in", "zoom_out", "select_all", "press", "release",
                           "key_after_release", "key_after_release_first", "undo", "memory_kb"):
                out.write(f"{shapes} {action} {record[action]}\n")
            for ms in record["drag_steps"]:
                out.write(f"{shapes} drag_step {ms}\n")
            for ms in record["one_drag_steps"]:
                out.write(f"{shapes} one_drag_step {ms}\n")
    return record


def undo_walk(args, xserver, project, home_root):
    """Ctrl+A, a drag of the page and its release, then Ctrl+Z and Ctrl+Shift+Z by turns straight
    after one another (the canvas may show the pictures it keeps: the objects' picture at Ctrl+A,
    each side's of the move at the undo and redo), each whole screen compared with the screen the
    same keys give once a zoom step in and out has drawn the page again (the kept pictures must not
    be used then); the canvas after Ctrl+Z is the canvas before the move. Zoomed out before
    Ctrl+Z, the screen must show the page before the move at that zoom, as zooming in and out
    again draws it."""
    home = Home(home_root)
    env = home.env(xserver.display, args.resources)
    env.update(ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
    timer = Timer(args, env, project, home_root, os.path.join(home_root, "walk-timer.log"))
    try:
        _, wx, wy, ww, wh = main_window(xserver, timer)
        area = (wx + CANVAS_LEFT, wy + CANVAS_TOP, wx + ww - CANVAS_RIGHT_MARGIN, wy + wh - CANVAS_BOTTOM_MARGIN)
        # Every screen is read with the pointer here, beside the mat (the rulers mark it).
        rest = f"move {area[2] - 30} {area[1] + 40}"
        timer.do(rest, "pointer beside the mat", within_ms=500)
        timer.do("press", "press beside the mat", within_ms=3000)
        timer.do("release", "release beside the mat", within_ms=3000)
        cx, cy = (area[0] + area[2]) // 2, (area[1] + area[3]) // 2
        sx, sy = solid_fill_point(screen(xserver.display), area, cx, cy)

        def key(keys, what):
            timer.do(f"key {keys}", what)
            timer.do(rest, "pointer beside the mat", within_ms=500)
            shot = screen(xserver.display)
            return hashlib.sha256(bytes(shot[2])).hexdigest(), region(shot, area)

        def redrawn():
            key("ctrl+shift+plus", "zoom in")
            return key("ctrl+minus", "zoom out")

        def expect(seen, wanted, what):
            if seen[0] != wanted[0]:
                keep_evidence(args.evidence, xserver.display, "walk-failure.png")
                raise Failed(f"{what}: the screen is not the one the same keys give with the page drawn again")

        selected = key("ctrl+a", "select all")
        expect(redrawn(), selected, "Ctrl+A")
        timer.do(f"move {int(sx)} {int(sy)}", "pointer onto a shape", within_ms=500)
        timer.do("press", "press on a selected shape", within_ms=3000)
        for k in range(1, DRAG_STEPS + 1):
            timer.do(f"move {int(sx) + k * DRAG_STEP_PIXELS} {int(sy)}", f"drag step {k}")
        timer.do("release", "release of the drag")
        timer.do(rest, "pointer beside the mat", within_ms=500)
        if region(screen(xserver.display), area) == selected[1]:
            raise Failed("the drag did not change the canvas")
        # Straight after one another.
        undone = key("ctrl+z", "undo")
        if undone[1] != selected[1]:
            keep_evidence(args.evidence, xserver.display, "walk-failure.png")
            raise Failed("the canvas after Ctrl+Z is not the canvas before the move")
        redone = key("ctrl+shift+z", "redo")
        expect(key("ctrl+z", "undo after the redo"), undone, "Ctrl+Z after Ctrl+Shift+Z")
        expect(key("ctrl+shift+z", "redo after the undo"), redone, "Ctrl+Shift+Z after Ctrl+Z")
        # The page drawn again in between.
        redrawn()
        expect(key("ctrl+z", "undo after a zoom step"), undone, "Ctrl+Z after a zoom step")
        redrawn()
        expect(key("ctrl+shift+z", "redo after a zoom step"), redone, "Ctrl+Shift+Z after a zoom step")
        # Zoomed out (the view keeps its size): the page before the move at that zoom.
        key("ctrl+minus", "zoom out")
        zoomed = key("ctrl+z", "undo zoomed out")
        key("ctrl+shift+plus", "zoom in")
        expect(key("ctrl+minus", "zoom out again"), zoomed, "Ctrl+Z zoomed out")
    except Failed:
        keep_evidence(args.evidence, xserver.display, "failure-walk.png")
        raise
    finally:
        timer.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--timer", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--evidence")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--walk", action="store_true")
    parser.add_argument("--shapes", type=int, action="append")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--figures")
    args = parser.parse_args()
    # The program runs in its home: the paths handed to it must hold from there.
    for name in ("program", "page", "timer", "resources", "evidence", "figures"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    sizes = [300] if args.quick or not args.shapes else args.shapes
    runs = 1 if args.quick else args.runs
    # A folder of its own directly under the temporary folder, short names below it: the program's
    # sockets live in the run's home.
    work = tempfile.mkdtemp(prefix="lp")
    try:
        with XServer() as xserver:
            if framebuffer_rgb(xserver.display) is None:
                raise Failed("the X server's framebuffer cannot be read")
            if args.walk:
                project = os.path.join(work, "walk.vrun4")
                subprocess.run([args.page, "write", "300", project], check=True, timeout=600)
                undo_walk(args, xserver, project, os.path.join(work, "hw"))
                sizes = []
            for shapes in sizes:
                project = os.path.join(work, f"p{shapes}.vrun4")
                subprocess.run([args.page, "write", str(shapes), project], check=True, timeout=600)
                for run in range(runs):
                    home_root = os.path.join(work, f"h{run}")
                    shutil.rmtree(home_root, ignore_errors=True)
                    shutil.rmtree(home_root + "o", ignore_errors=True)
                    opened = open_through_window(args, xserver, project, home_root + "o")
                    record = one_run(args, xserver, project, shapes, home_root, args.figures, opened)
                    print(f"{shapes} shapes, run {run + 1}: open through the window {opened[0]:.0f} ms, "
                          f"launch to settled {record['open']:.0f} ms, zoom in "
                          f"{record['zoom_in']:.0f}, out {record['zoom_out']:.0f}, select all "
                          f"{record['select_all']:.0f}, press {record['press']:.0f}, drag step "
                          f"{sorted(record['drag_steps'])[len(record['drag_steps']) // 2]:.0f}, release "
                          f"{record['release']:.0f}, key after it {record['key_after_release']:.0f} (first "
                          f"{record['key_after_release_first']:.0f}), undo {record['undo']:.0f} ms, peak "
                          f"{record['memory_kb'] / 1024:.0f} MB", flush=True)
    except (Failed, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
