#!/usr/bin/env python3
"""The cut lands where the design lies on the mat, for every mat size and orientation: the cutter
edition on a real X server, driven only by synthetic input (XTest through xdotool) with the window
read over the accessibility bus; the bytes the machine receives read by Debian's hp2xx.

  x_display_cut_mats.py --program KOLTBEAM --page CUT_PAGE --work DIR [--resources DIR] [--evidence DIR]

As x_display_cut.py: the program beside an installer file of the Qel bundle, a Felmor added in the
cutter manager and its connection turned to a pseudo-terminal of the test. Then one start per mat
(12 x 12, 8.5 x 11 and 12 x 24 in), on a page written by CUT_PAGE for that mat: a lettering in
Liberation Serif Bold and a square with a hole, where the mat's trouble spots are (below 8.5 in,
the lower half, across the middle). In each start:
  - File > Import Image... of a generated PNG of a square with two round holes, Image > Trace
    Image... and its OK: the picture traced by the program's own trace;
  - File > Save As... of the page; CUT_PAGE reads every contour of the saved page back (where the
    design lies on the mat, in inches);
  - Device > Cut... on the vertical mat: hp2xx draws the bytes that arrive, and every contour the
    cut sends must lie within 0.005 in of its place on the mat as the Qel takes it: along the mat's
    length, from the corner the canvas marks (x = H - y, y = W - x, in device units); every
    outline of the design must arrive whole. The holes are checked all or none: the cut by colour
    of today leaves them out (its blackout), a cut that sends them must send every one;
  - Device > Orientation > Horizontal, answered so that the design turns with the mat; Device >
    Cut... again: the design lies where it lay on the mat, so every contour must arrive at the
    same place on the machine as before;
  - on the 12 x 12 mat first: Device > Mat Size > A4, which leaves the whole design off the mat,
    then Device > Cut...: nothing reaches the machine and a message says why; 12 x 12 in again.
After each message is closed the keyboard must be back on the main window. Every wait is a
bounded poll of a condition. Exit status 0 passed, 1 failed, 77 skipped: hp2xx or xdotool is
missing."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import numpy  # noqa: E402

import x_display_cut as cutting  # noqa: E402  (the cutter edition, the machine, the cut and hp2xx)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

# The mats as the document stores them (width, height in inches) and their Mat Size items.
MATS = (("12x12", 12.0, 12.0, "12 x 12 in"), ("8.5x11", 8.5, 11.0, "8.5 x 11 in"), ("12x24", 12.0, 24.0, "12 x 24 in"))
# The A4 mat, 8.27 in wide: the 12 x 12 page's design lies right of it.
NARROW_MAT_ITEM = "A4"
OUTSIDE_TEXT = "The design lies outside the cutting area of the mat."
TOLERANCE_INCHES = 0.005
UNITS = cutting.UNITS_PER_INCH
# The picture: a black square with two round holes, 200 pixels at 100 dots per inch.
PICTURE_PIXELS, PICTURE_DPI = 200, 100
PICTURE_SQUARE = (20, 180)
PICTURE_HOLES = ((65, 100, 25), (135, 100, 25))


# ---- the picture ----

def write_png(path):
    """A grey PNG of the picture, with its resolution (pHYs), written with zlib alone."""
    lo, hi = PICTURE_SQUARE
    rows = bytearray()
    for y in range(PICTURE_PIXELS):
        rows.append(0)
        for x in range(PICTURE_PIXELS):
            inside = lo <= x < hi and lo <= y < hi
            hole = any((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r for cx, cy, r in PICTURE_HOLES)
            rows.append(0 if inside and not hole else 255)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    per_metre = round(PICTURE_DPI / 0.0254)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", PICTURE_PIXELS, PICTURE_PIXELS, 8, 0, 0, 0, 0)))
        out.write(chunk(b"pHYs", struct.pack(">IIB", per_metre, per_metre, 1)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


# ---- the page and its contours ----

def write_mat_page(tool, mat, path):
    result = subprocess.run([tool, "--mat", mat, path], capture_output=True, text=True,
                            timeout=xs.STEP_BOUND_SECONDS, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise Failed(f"the page for the {mat} mat could not be written: {result.stderr.strip()}")


def saved_contours(tool, path):
    """[(object, hole, points in inches)] of the saved page, as CUT_PAGE reads it."""
    result = subprocess.run([tool, "--contours", path], capture_output=True, text=True,
                            timeout=xs.STEP_BOUND_SECONDS, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise Failed(f"the saved page {path} could not be read: {result.stderr.strip()}")
    contours = []
    for line in result.stdout.splitlines():
        parts = line.split()
        if len(parts) >= 5 and parts[0] == "contour":
            values = [float(v) for v in parts[3:]]
            contours.append((int(parts[1]), parts[2] == "1", numpy.array(values).reshape(-1, 2)))
    return contours


def on_machine(points, width, height):
    """Design points (inches) of the vertical mat as the Qel takes the mat: along its length (its
    stored height), from the corner the canvas marks at the lower right; device units."""
    return numpy.column_stack(((height - points[:, 1]) * UNITS, (width - points[:, 0]) * UNITS))


# ---- distances ----

def distances_to(points, line):
    """The distance of every point to the polyline (numpy arrays of shape (n, 2) and (m, 2))."""
    if len(line) == 1:
        return numpy.hypot(*(points - line[0]).T)
    a, b = line[:-1], line[1:]
    ab = b - a
    length2 = numpy.maximum((ab * ab).sum(axis=1), 1e-12)
    best = numpy.full(len(points), numpy.inf)
    # In slices of points, so that the arrays stay small.
    for start in range(0, len(points), 256):
        p = points[start:start + 256, None, :]
        t = numpy.clip(((p - a) * ab).sum(axis=2) / length2, 0, 1)
        foot = a + t[..., None] * ab
        best[start:start + 256] = numpy.hypot(*(p - foot).transpose(2, 0, 1)).min(axis=1)
    return best


def box(points):
    return points[:, 0].min(), points[:, 1].min(), points[:, 0].max(), points[:, 1].max()


# ---- the check of a job ----

def check_cut(data, expected, folder, label):
    """Every stroke hp2xx reads lies within the tolerance of a design contour's place (a contour may
    come in several strokes); every outline arrives whole; holes all or none."""
    tolerance = TOLERANCE_INCHES * UNITS
    check(data.count(b"IN;") == 1, f"{label}: the job holds {data.count(b'IN;')} IN commands")
    (x0, y0, x1, y1), strokes = cutting.hp2xx_strokes(data, folder, label.replace(" ", "-"))
    strokes = [numpy.array(s, dtype=float) for s in strokes if len(s) > 1]
    got = {i: [] for i in range(len(expected))}
    for stroke in strokes:
        lo, hi = stroke.min(axis=0) - tolerance, stroke.max(axis=0) + tolerance
        worst = {}
        for i, (_, _, place) in enumerate(expected):
            # Only contours whose place reaches the stroke's box can hold it.
            if (place.max(axis=0) >= lo).all() and (place.min(axis=0) <= hi).all():
                worst[i] = distances_to(stroke, place).max()
        nearest = min(worst, key=worst.get, default=None)
        if nearest is None or worst[nearest] > tolerance:
            off = f"{worst[nearest]:.1f} units from the nearest at worst" if nearest is not None else "near none"
            check(False, f"{label}: a stroke over {tuple(round(v) for v in box(stroke))} (device units) lies at the "
                         f"place of no design contour: {off} (tolerance {tolerance:.2f})")
            continue
        got[nearest].append(stroke)
    holes_cut = holes = 0
    for i, (number, hole, place) in enumerate(expected):
        holes += hole
        arrived = got[i]
        if not arrived:
            if not hole:
                check(False, f"{label}: the outline of design object {number} over "
                             f"{tuple(round(v) for v in box(place))} (device units) was not cut")
            continue
        holes_cut += hole
        # Whole: every point of the contour's place lies on what was cut of it.
        cut = min(distances_to(place, s).max() for s in arrived) if len(arrived) == 1 else \
            numpy.minimum.reduce([distances_to(place, s) for s in arrived]).max()
        check(cut <= tolerance, f"{label}: {'a hole' if hole else 'the outline'} of design object {number} is cut "
                                f"{cut:.1f} units away from its place at worst (tolerance {tolerance:.2f})")
    check(holes_cut in (0, holes), f"{label}: {holes_cut} of the design's {holes} holes were cut")
    print(f"{label}: {len(strokes)} strokes at their places, hp2xx's range {x0:g},{y0:g} .. {x1:g},{y1:g}; "
          f"{holes_cut} of {holes} holes cut" + (" (the blackout cut leaves them out)" if holes and not holes_cut
                                                  else ""), flush=True)


# ---- steps by menu and mouse ----

def dialog_after(program, before, what):
    return program.poll(lambda: next(iter(w for w in menus_ui.open_dialogs(program) if w not in before), None),
                        what, menus_ui.DIALOG_BOUND)


def press(program, window, name, what):
    button = program.poll(lambda: menus_ui.dialog_button(program, window, (name,)), f"{what}'s {name} button")
    xs.click(program.display, *program.a11y.centre(button))
    program.poll(lambda: window not in menus_ui.open_dialogs(program), f"{what} closed by {name}",
                 menus_ui.OK_CLOSE_BOUND)


def import_and_trace(program, menus, picture):
    """File > Import Image... with the picture's path typed into the file dialog; Image > Trace
    Image... on the imported (selected) picture and its OK."""
    menus.choose(("File", "Import Image…"))
    chooser = dialog_after(program, [], "the file dialog of Import Image")
    menus_ui.focus_window(program, chooser, "the file dialog of Import Image")
    menus_ui.type_file_name(program, picture, "the file dialog of Import Image")
    xs.key(program.display, "Return")
    program.poll(lambda: chooser not in menus_ui.open_dialogs(program), "the file dialog of Import Image closed",
                 menus_ui.OK_CLOSE_BOUND)
    program.poll(lambda: menus.item(("Image", "Trace Image…"))["enabled"] or None,
                 "Image > Trace Image… enabled by the imported picture")
    menus.choose(("Image", "Trace Image…"))
    dialog = dialog_after(program, [], "the trace window")
    press(program, dialog, "OK", "the trace window")
    cutting.keyboard_back(program, "the trace")


def turn_with_the_design(program, menus, title):
    """Device > Orientation > title, answering that the design turns with the mat."""
    menus.choose(("Device", "Orientation", title))

    def question():
        for window in menus_ui.open_dialogs(program):
            if menus_ui.dialog_button(program, window, ("No",)) is not None:
                return window
        return None

    window = program.poll(question, f"the question whether the design turns with the mat after "
                                    f"Device > Orientation > {title}", menus_ui.DIALOG_BOUND)
    press(program, window, "Yes", "the question whether the design turns")
    entry = menus.item(("Device", "Orientation", title))
    check(entry["checked"], f"Device > Orientation > {title} is not checked after choosing it")
    cutting.keyboard_back(program, f"the turn to {title.lower()}")


def cut_off_the_mat(program, menus, machine):
    """Device > Cut... of a design that lies off the mat: the message says so, its OK closes it, and
    nothing reaches the machine."""
    machine.take()
    menus.choose(("Device", "Cut…"))

    def told():
        for window in menus_ui.open_dialogs(program):
            button = menus_ui.dialog_button(program, window, ("OK",))
            if button is not None and any(OUTSIDE_TEXT in t for t in cutting.window_texts(program)):
                return window
        return None

    try:
        window = program.poll(told, f"the message {OUTSIDE_TEXT!r} after Device > Cut…", menus_ui.DIALOG_BOUND)
    except xs.Failed:
        raise Failed(f"no message {OUTSIDE_TEXT!r} after cutting a design off the mat: the windows show "
                     f"{cutting.window_texts(program)}; the machine received {machine.received()[:80]!r}")
    press(program, window, "OK", "the message that the design lies off the mat")
    program.poll(lambda: not menus_ui.open_dialogs(program), "the end of the cut run (its windows closed)")
    cutting.keyboard_back(program, "the message that the design lies off the mat")
    check(machine.take() == b"", "a design off the mat sent bytes to the machine")


# ---- the run ----

def home_from(configured, root):
    """A home of its own for a start, with the configuration of the first start: a start that fails
    leaves its leftovers (an autosave to recover) to no later one."""
    home = xs.Home(root)
    for part in ("config", "data", "Documents"):
        shutil.copytree(os.path.join(configured.root, part), os.path.join(root, part), dirs_exist_ok=True)
    return home


def mat_run(args, display, bus, configured, program_path, machine, folder, picture, mat):
    name, width, height, item = mat
    home = home_from(configured, os.path.join(folder, f"home-{name}"))
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
    page = os.path.join(folder, f"{name}.vrun4")
    write_mat_page(args.page, name, page)
    output = f"{name}.txt"
    program = cutting.start(args, env, home, program_path, [page], output)
    try:
        menus = menus_ui.Menus(program)
        menus.bar()
        if name == "12x12":
            menus.choose(("Device", "Mat Size", NARROW_MAT_ITEM))
            cut_off_the_mat(program, menus, machine)
            menus.choose(("Device", "Mat Size", item))
        import_and_trace(program, menus, picture)
        saved = os.path.join(folder, f"{name}-traced.vrun4")
        menus_ui.save_as_through_menu(program, menus, saved)
        cutting.keyboard_back(program, "Save As")
        contours = saved_contours(args.page, saved)
        objects = {number for number, _, _ in contours}
        # The lettering's four letters, the holed square and the trace.
        check(len(objects) >= 6, f"the {name} page holds {len(objects)} objects with contours after the trace")
        expected = [(number, hole, on_machine(points, width, height)) for number, hole, points in contours]
        data = cutting.cut(program, menus, machine)
        check_cut(data, expected, folder, f"{name} vertical")
        turn_with_the_design(program, menus, "Horizontal")
        data = cutting.cut(program, menus, machine)
        check_cut(data, expected, folder, f"{name} horizontal")
        cutting.quit_program(program, menus)
    finally:
        if sys.exc_info()[0] is not None:
            drive.note_failure(args.evidence, f"{name}: {sys.exc_info()[1]}", program.display,
                               [os.path.join(home.root, output)], f"screen-{name}.png")
        program.stop()


def run(args, display, bus, folder, picture):
    home = xs.Home(os.path.join(folder, "home"))
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
    edition, program_path = cutting.cutter_edition(args.program, args.work)
    machine = cutting.Machine()
    try:
        program = cutting.start(args, env, home, program_path, [], "first.txt")
        try:
            menus = menus_ui.Menus(program)
            menus.bar()
            cutting.add_cutter(program, menus)
            cutting.quit_program(program, menus)
        finally:
            program.stop()
        prefs = cutting.find_file(home.root, f"{cutting.MAKER}.dat")
        if prefs is None:
            raise Failed(f"Quit left no cutter prefs file {cutting.MAKER}.dat in the home")
        units = cutting.connect_to(prefs, machine.path)
        check(units == (UNITS, UNITS), f"the {cutting.MODEL} counts {units} units per inch, not {UNITS}")
        for mat in MATS:
            try:
                mat_run(args, display, bus, home, program_path, machine, folder, picture, mat)
            except Failed as failure:
                drive.failures.append(f"{mat[0]} mat: {failure}")
    finally:
        machine.close()
        shutil.rmtree(edition, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--page", required=True, help="the tool that writes the pages and reads their contours")
    parser.add_argument("--work", required=True, help="a folder on the program's file system for the edition")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program, args.page, args.work = (os.path.abspath(p) for p in (args.program, args.page, args.work))

    def body():
        for tool in ("xdotool", "hp2xx"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        os.makedirs(args.work, exist_ok=True)
        with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
            picture = os.path.join(folder, "holes.png")
            write_png(picture)
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                run(args, server.display, bus, folder, picture)
            if drive.failures and args.evidence:
                drive.note_failure(args.evidence, "; ".join(drive.failures))

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
