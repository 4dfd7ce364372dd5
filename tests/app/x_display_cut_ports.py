#!/usr/bin/env python3
"""The cutter edition's roads to the machine and its port on a real X server, driven only by
synthetic input (XTest through xdotool) with the window read over the accessibility bus; what the
machine receives is read by Debian's hp2xx.

  x_display_cut_ports.py --program KOLTBEAM --page CUT_CONTOURS_PAGE --work DIR --scenario NAME
                         [--resources DIR] [--evidence DIR]

The cutter edition is the program beside an installer file of the Qel bundle (as in
x_display_cut.py); its first start adds a Qel "Felmor" in Device > Cutter Manager… and quits. The
machine's ports are a stand-in device tree that the program is pointed at (KOLT_SERIAL_SYSFS,
KOLT_SERIAL_DEV): two bound RFCOMM ttys, one leading to a pseudo-terminal that this test reads
(and that answers the HPGL identification query "OI;" while the test says so), the other to a
device node that is not there. Scenarios:
  - cut: the second start opens the page of "Koltab" in Liberation Serif Bold, a traced PNG with
    two holes and a square with a square hole (written by CUT_CONTOURS_PAGE). Device > Cutter
    Settings… chooses "Serial (COM)" and the pseudo-terminal's tty in the window's port list, OK.
    Device > Cut… sends the page to that port: hp2xx must draw every contour of the design, holes
    included, one stroke each, each where the design has it on the 12 x 12 in mat (within one unit,
    the blade offset and the overcut); Device > Cut Outer Contours Only… sends only the contours
    that lie inside no other. Device > Machine > Test Connection then says in words, within a few
    seconds, that the cutter answered (with its identification), that it did not answer once the
    test stops answering, and that no cutter was found on the tty whose node is missing (chosen in
    Cutter Settings). After each window the keyboard is the main window's again.
  - settings: Device > Cutter Settings… shows no label of a row the model does not have ("Units:",
    "Resolution X:", "Y:", "Origin offset:"); "0.99" typed into the mark margin box and left by Tab
    is shown as "0.99 cm" at once; Cancel closes the window and, opened again, the box still shows
    the value the Tab gave the mark set.
Every wait is a bounded poll of a condition. Exit status 0 passed, 1 failed, 77 skipped: hp2xx,
xdotool or ImageMagick's convert is missing."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_cut as cut_road  # noqa: E402  (the edition, the cutter manager, hp2xx's strokes)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

UNITS_PER_INCH = 1016
MAT_INCHES = 12
# The stand-in ttys: the machine's, and one whose device node is missing.
LIVE_TTY, DEAD_TTY = "rfcomm7", "rfcomm8"
SERIAL = "Serial (COM)"
# The machine's answer to the identification query.
IDENTIFICATION = b"QEL Felmor"
JOB_BOUND_SECONDS = 120
# A cut contour lies where the design has it within a unit and what the model's blade offset and
# overcut may add (the machine compensates the offset itself; the Felmor's overcut is none): a
# millimetre, far less than the distance between any contour and its hole.
TOLERANCE_UNITS = 1 + UNITS_PER_INCH / 25.4
# "Within a few seconds": the test exchange waits three for an answer.
TEST_CONNECTION_BOUND_SECONDS = 12
CUT_PATHS = {"all": ("Device", "Cut…"), "outer": ("Device", "Cut Outer Contours Only…")}
SETTINGS_PATH = ("Device", "Cutter Settings…")
TEST_CONNECTION_PATH = ("Device", "Machine", "Test Connection")
HIDDEN_LABELS = ("Units:", "Resolution X:", "Y:", "Origin offset:")
MARGIN_LABEL, MARGIN_TYPED, MARGIN_SHOWN = "Mark margin:", "0.99", "0.99 cm"


# ---- the machine at the other end of a pseudo-terminal ----

class Machine:
    """A pseudo-terminal whose far end the program opens as its serial port; a thread keeps every
    byte that arrives and, while answering is on, answers the identification query."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        self.path = os.ttyname(self.slave)
        self.bytes = bytearray()
        self.answering = False
        self.queries = 0
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.bytes.extend(chunk)
                answer = self.answering
            pending = (pending + chunk)[-16:]
            if b"OI;" in pending:
                pending = b""
                with self.lock:
                    self.queries += 1
                if answer:
                    os.write(self.master, IDENTIFICATION + b"\r")

    def answer(self, on):
        with self.lock:
            self.answering = on

    def take(self):
        with self.lock:
            data = bytes(self.bytes)
            self.bytes.clear()
        return data

    def received(self):
        with self.lock:
            return bytes(self.bytes)

    def query_count(self):
        with self.lock:
            return self.queries

    def close(self):
        for fd in (self.slave, self.master):
            try:
                os.close(fd)
            except OSError:
                pass


def device_tree(machine):
    """The stand-in for /sys and /dev, in a short folder of its own: two bound RFCOMM ttys, the live
    one's node leading to the machine's pseudo-terminal, the dead one's to nothing."""
    root = tempfile.mkdtemp(prefix="t")
    sysfs, dev = os.path.join(root, "sys"), os.path.join(root, "dev")
    for name in (LIVE_TTY, DEAD_TTY):
        os.makedirs(os.path.join(sysfs, "class", "tty", name))
    os.makedirs(dev)
    os.symlink(machine.path, os.path.join(dev, LIVE_TTY))
    os.symlink(os.path.join(dev, "gone"), os.path.join(dev, DEAD_TTY))
    return root, sysfs, dev


# ---- the page ----

def write_picture(path):
    """A black plate with two round holes: the PNG the page traces."""
    subprocess.run(["convert", "-size", "240x160", "xc:white", "-fill", "black", "-draw",
                    "roundrectangle 8,8 232,152 24,24", "-fill", "white", "-draw", "circle 70,80 70,45",
                    "-draw", "circle 170,80 170,45", path], check=True, timeout=xs.STEP_BOUND_SECONDS,
                   capture_output=True)


def write_page(tool, path, picture):
    """The page; answers the mat (width, height, orientation) and its contours as
    [(object, is_hole, (left, top, right, bottom))] in inches."""
    result = subprocess.run([tool, path, picture], capture_output=True, text=True, timeout=xs.STEP_BOUND_SECONDS)
    if result.returncode != 0:
        raise Failed(f"the page could not be written: {result.stderr.strip()}")
    mat, contours = None, []
    for line in result.stdout.splitlines():
        parts = line.split()
        if parts[:1] == ["mat"] and len(parts) == 4:
            mat = (float(parts[1]), float(parts[2]), int(parts[3]))
        elif parts[:1] == ["contour"] and len(parts) == 7:
            contours.append((parts[1], parts[2] == "hole", tuple(float(v) for v in parts[3:])))
    holes = {name for name, hole, _ in contours if hole}
    if mat is None or mat[:2] != (MAT_INCHES, MAT_INCHES) or holes != {"text", "picture", "square"}:
        raise Failed(f"the page tool printed {result.stdout!r}")
    return mat, contours


# ---- the program ----

def start_cutter_edition(args, env, home, program_path, arguments, name):
    return cut_road.start(args, env, home, program_path, arguments, name)


def dialog_after(program, path, what):
    known = menus_ui.open_dialogs(program)
    program.menus.choose(path)
    # A window without a title is a pop-up of the moment (under load one may show and close before
    # the dialog is up), not the dialog.
    return program.poll(lambda: next(iter(w for w in menus_ui.open_dialogs(program)
                                          if w not in known and xs.window_name(program.display, w)), None),
                        f"{what} after {' > '.join(path)}", menus_ui.DIALOG_BOUND)


def close_by(program, window, name, what):
    button = program.poll(lambda: menus_ui.dialog_button(program, window, (name,)), f"{what}'s {name} button")
    xs.click(program.display, *program.a11y.centre(button))
    program.poll(lambda: window not in menus_ui.open_dialogs(program), f"{what} closed by {name}",
                 menus_ui.OK_CLOSE_BOUND)
    cut_road.keyboard_back(program, f"{what} closed by {name}")


def app_window(program, window):
    """The accessible window of an X window: the showing one of its title."""
    a = program.a11y
    title = xs.window_name(program.display, window)
    return program.poll(lambda: next((w for w in a.showing_windows() if a.name(w) == title
                                      and a.find(w, role="menu bar") is None), None),
                        f"the window {title!r} in the accessibility tree")


def combos(program, node):
    """The node's showing combo boxes, top to bottom."""
    a = program.a11y
    return sorted(a.find_all(node, role="combo box", showing_only=True), key=lambda c: a.extents(c)[1])


def choose_port(program, tty):
    """Device > Cutter Settings…: the serial connection and the tty in the port list, OK."""
    window = dialog_after(program, SETTINGS_PATH, "the cutter settings window")
    node = app_window(program, window)
    connection = program.poll(lambda: next(iter(combos(program, node)), None), "the connection list")
    menus_ui.choose_in_combo(program, connection, lambda names: SERIAL if SERIAL in names else None,
                             "connections")
    wanted = os.path.join(program.dev_root, tty)

    def port_list():
        boxes = combos(program, node)
        return boxes[1] if len(boxes) >= 2 else None

    ports = program.poll(port_list, "the port list")
    menus_ui.choose_in_combo(program, ports, lambda names: next((n for n in names if n.startswith(wanted)), None),
                             "serial ports")
    close_by(program, window, "OK", "the cutter settings window")


def cut(program, machine, which):
    """The cut command; answers the job's bytes once the run has ended with its message closed."""
    machine.take()
    program.menus.choose(CUT_PATHS[which])
    program.poll(lambda: machine.received().rstrip().endswith(b"PG;") or None,
                 f"the job's bytes at the machine after {' > '.join(CUT_PATHS[which])}", JOB_BOUND_SECONDS)

    def sent():
        for window in menus_ui.open_dialogs(program):
            button = menus_ui.dialog_button(program, window, ("OK",))
            if button is not None and cut_road.SENT_TEXT in cut_road.window_texts(program):
                return window, button
        return None

    window, button = program.poll(sent, f"the message {cut_road.SENT_TEXT!r} after the cut", menus_ui.DIALOG_BOUND)
    xs.click(program.display, *program.a11y.centre(button))
    program.poll(lambda: not menus_ui.open_dialogs(program) or None, "the end of the cut run (its windows closed)")
    cut_road.keyboard_back(program, f"{' > '.join(CUT_PATHS[which])}")
    return machine.take()


def hp2xx_polylines(data, folder, name):
    """The pen-down polylines hp2xx reads from the stream, in device units: hp2xx writes them in
    pieces moved by its coordinate range's lower corner, which it reports; a piece that starts where
    the last one ended (a pen-up onto the pen's own place) goes on the same polyline."""
    # hp2xx takes only short file names: it is given names relative to the folder it runs in.
    source, drawn = f"{name}.plt", f"{name}.hpgl"
    with open(os.path.join(folder, source), "w", encoding="ascii") as out:
        out.write(cut_road.plain_hpgl(data))
    result = subprocess.run(["hp2xx", "-m", "hpgl", "-t", "-f", drawn, source], capture_output=True, text=True,
                            timeout=xs.STEP_BOUND_SECONDS, stdin=subprocess.DEVNULL, cwd=folder)
    if result.returncode != 0:
        raise Failed(f"hp2xx could not read the job: {result.stdout}{result.stderr}")
    found = re.search(r"Coordinate range: \(([-\d.]+), ([-\d.]+)\) \.\.\. \(([-\d.]+), ([-\d.]+)\)",
                      result.stdout + result.stderr)
    if found is None:
        raise Failed(f"hp2xx reported no coordinate range: {result.stdout}{result.stderr}")
    x0, y0, x1, y1 = (float(v) for v in found.groups())
    lines, at, down = [], None, False
    with open(os.path.join(folder, drawn), encoding="ascii") as text:
        for command in text.read().split(";"):
            numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", command[2:])]
            point = (x0 + numbers[0], y0 + numbers[1]) if len(numbers) >= 2 else None
            if command.startswith("PU"):
                if point is not None and not (lines and lines[-1][-1] == point and at == point):
                    down = False
                at = point or at
            elif command.startswith("PD") and point is not None:
                if not down:
                    lines.append([at])
                down = True
                lines[-1].append(point)
                at = point
    return (x0, y0, x1, y1), lines


def check_contours(data, mat, contours, expected, folder, label):
    """Each stroke hp2xx draws is one contour of the design, where the design has it; expected are
    the contours that must come, each once, and no other."""
    tolerance = TOLERANCE_UNITS
    (x0, y0, x1, y1), strokes = hp2xx_polylines(data, folder, "outer" if "Outer" in label else "all")
    boxes = [(name, hole, cut_road.device_box(box, mat[2], UNITS_PER_INCH)) for name, hole, box in contours]
    matched = [0] * len(boxes)
    for stroke in strokes:
        got = cut_road.box_of(stroke)
        owners = [i for i, (_, _, want) in enumerate(boxes) if all(abs(a - b) <= tolerance for a, b in zip(got, want))]
        if len(owners) != 1:
            check(False, f"{label}: a stroke over {tuple(round(v) for v in got)} is {len(owners)} of the design's "
                         f"contours")
            continue
        matched[owners[0]] += 1
    for (name, hole, want), count, wanted in zip(boxes, matched, expected):
        kind = "hole" if hole else "outer contour"
        check(count == (1 if wanted else 0),
              f"{label}: the {name}'s {kind} over {tuple(round(v) for v in want)} was cut {count} times, "
              f"{'once' if wanted else 'never'} expected")
    print(f"{label}: {len(strokes)} strokes, hp2xx's range {x0:g},{y0:g} .. {x1:g},{y1:g}; "
          f"{sum(1 for w in expected if w)} contours expected", flush=True)


def test_connection(program, words, what):
    """Device > Machine > Test Connection: the message in words within the bound, closed by OK."""
    started = time.monotonic()
    program.menus.choose(TEST_CONNECTION_PATH)

    def said():
        texts = cut_road.window_texts(program)
        for window in menus_ui.open_dialogs(program):
            button = menus_ui.dialog_button(program, window, ("OK",))
            if button is not None and any(words in t for t in texts):
                return window, button, texts
        return None

    try:
        window, button, texts = program.poll(said, f"the message of Test Connection {what}", 60)
    except xs.Failed:
        raise Failed(f"Test Connection {what}: no message with {words!r}; the windows show "
                     f"{cut_road.window_texts(program)}")
    elapsed = time.monotonic() - started
    print(f"Test Connection {what}: {[t for t in texts if words in t]} after {elapsed:.1f} s", flush=True)
    check(elapsed <= TEST_CONNECTION_BOUND_SECONDS,
          f"Test Connection {what} told its result after {elapsed:.1f} s, more than {TEST_CONNECTION_BOUND_SECONDS}")
    xs.click(program.display, *program.a11y.centre(button))
    program.poll(lambda: not menus_ui.open_dialogs(program) or None, "the Test Connection message closed by OK")
    cut_road.keyboard_back(program, f"Test Connection {what}")


# ---- the cutter settings window ----

def box_beside(program, node, caption):
    """The showing edit box on the label's row, right of it."""
    a = program.a11y
    label = a.find(node, role="label", name=caption, showing_only=True)
    if label is None:
        return None
    left, top, right, bottom = a.extents(label)
    row = (top + bottom) / 2
    beside = [b for b in a.find_all(node, role="text", showing_only=True)
              if a.has(b, "EDITABLE") and abs((a.extents(b)[1] + a.extents(b)[3]) / 2 - row) < 12
              and a.extents(b)[0] >= right - 2]
    return min(beside, key=lambda b: a.extents(b)[0]) if beside else None


def text_of(node):
    try:
        return node.get_text(0, -1)
    except Exception:
        return None


def settings_window(program):
    window = dialog_after(program, SETTINGS_PATH, "the cutter settings window")
    node = app_window(program, window)
    box = program.poll(lambda: box_beside(program, node, MARGIN_LABEL), f"the box beside {MARGIN_LABEL!r}")
    return window, node, box


def settings_scenario(program):
    a = program.a11y
    window, node, box = settings_window(program)
    shown = [caption for caption in HIDDEN_LABELS if a.find(node, role="label", name=caption, showing_only=True)]
    check(not shown, f"the cutter settings window shows the labels {shown} without their rows")
    before = text_of(box)
    xs.click(program.display, *a.centre(box))
    program.poll(lambda: a.has(box, "FOCUSED"), "the keyboard in the mark margin box")
    xs.key(program.display, "ctrl+a")
    xs.xdotool(program.display, "type", "--delay", "20", MARGIN_TYPED)
    program.poll(lambda: text_of(box) == MARGIN_TYPED, f"{MARGIN_TYPED!r} typed into the mark margin box")
    xs.key(program.display, "Tab")
    try:
        program.poll(lambda: text_of(box) == MARGIN_SHOWN, f"the mark margin box showing {MARGIN_SHOWN!r} after Tab")
    except xs.Failed:
        check(False, f"Tab out of the mark margin box left {text_of(box)!r}, not {MARGIN_SHOWN!r}")
    check(not a.has(box, "FOCUSED"), "Tab left the keyboard in the mark margin box")
    close_by(program, window, "Cancel", "the cutter settings window")
    window, node, box = settings_window(program)
    kept = text_of(box)
    print(f"mark margin: {before!r} at first, {kept!r} after Tab and Cancel", flush=True)
    check(kept == MARGIN_SHOWN, f"after Tab and Cancel the mark margin box shows {kept!r}: the value Tab gave the "
                                f"mark set ({MARGIN_SHOWN!r}) was taken back")
    close_by(program, window, "Cancel", "the cutter settings window")


def cut_scenario(program, machine, mat, contours, folder):
    choose_port(program, LIVE_TTY)
    data = cut(program, machine, "all")
    check_contours(data, mat, contours, [True] * len(contours), folder, "Device > Cut…")
    data = cut(program, machine, "outer")
    check_contours(data, mat, contours, [not hole for _, hole, _ in contours], folder,
                   "Device > Cut Outer Contours Only…")

    machine.answer(True)
    test_connection(program, "answered: " + IDENTIFICATION.decode(), "on a machine that answers")
    check(machine.query_count() >= 1, "Test Connection sent no identification query to the port")
    machine.answer(False)
    test_connection(program, "did not answer", "on a machine that does not answer")
    choose_port(program, DEAD_TTY)
    test_connection(program, "No cutter was found", "on a port that does not open")


# ---- the run ----

def run(args, display, bus, folder):
    home = xs.Home(os.path.join(folder, "home"))
    machine = Machine()
    tree, sysfs, dev = device_tree(machine)
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address, KOLT_SERIAL_SYSFS=sysfs,
               KOLT_SERIAL_DEV=dev)
    edition, program_path = cut_road.cutter_edition(args.program, args.work)
    outputs = [os.path.join(home.root, name) for name in ("first.txt", "second.txt")]
    try:
        program = start_cutter_edition(args, env, home, program_path, [], "first.txt")
        try:
            menus = menus_ui.Menus(program)
            menus.bar()
            cut_road.add_cutter(program, menus)
            cut_road.quit_program(program, menus)
        finally:
            program.stop()
        arguments = []
        if args.scenario == "cut":
            picture = os.path.join(folder, "plate.png")
            write_picture(picture)
            page = os.path.join(folder, "contours.vrun4")
            mat, contours = write_page(args.page, page, picture)
            arguments = [page]
        program = start_cutter_edition(args, env, home, program_path, arguments, "second.txt")
        try:
            program.menus = menus_ui.Menus(program)
            program.menus.bar()
            program.dev_root = dev
            if args.scenario == "cut":
                cut_scenario(program, machine, mat, contours, folder)
            else:
                settings_scenario(program)
            cut_road.quit_program(program, program.menus)
        finally:
            if sys.exc_info()[0] is not None:
                drive.note_failure(args.evidence, sys.exc_info()[1], display, outputs)
            program.stop()
    finally:
        machine.close()
        shutil.rmtree(edition, ignore_errors=True)
        shutil.rmtree(tree, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--page", required=True, help="the tool that writes the page and prints its contours")
    parser.add_argument("--work", required=True, help="a folder on the program's file system for the edition")
    parser.add_argument("--scenario", required=True, choices=("cut", "settings"))
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program, args.page, args.work = (os.path.abspath(p) for p in (args.program, args.page, args.work))

    def body():
        for tool in ("xdotool", "hp2xx", "convert"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        os.makedirs(args.work, exist_ok=True)
        with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                run(args, server.display, bus, folder)
            if drive.failures and args.evidence:
                drive.note_failure(args.evidence, "; ".join(drive.failures))

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
