#!/usr/bin/env python3
"""The cut road of the cutter edition and the same page as a laser job, on a real X server, driven
only by synthetic input (XTest through xdotool) with the window read over the accessibility bus;
the bytes the machine receives and the job file read by Debian's hp2xx and a decoder of the raster
rows.

  x_display_cut.py --program KOLTBEAM --page CUT_PAGE --work DIR [--resources DIR] [--evidence DIR]

The cutter edition is the program with an installer file naming the Qel bundle beside it (the
program is linked into a folder of the run's own under --work, which must lie on the program's
file system, with that Installer.xml). Then:
  - first start: Device > Cutter Manager… offers the QEL maker; its "Felmor" is added and OK
    closes the manager; File > Quit saves the configuration;
  - the saved configuration's connection is turned to the serial port at a pseudo-terminal that
    this test opens and reads, with a blade offset of 0.25 mm and no overcut, as the cutter
    settings would leave it;
  - second start, on the page of a square, a circle and a text (written by CUT_PAGE): for each mat
    orientation chosen under Device > Orientation, Device > Cut… sends the page; the bytes that
    arrive are drawn by hp2xx, whose coordinate range and strokes must give each object's extents
    in device units (the design's, turned with the mat) within one unit plus the blade offset, and
    the objects in the order the orientation asks of the Qel cutter: columns from the right for a
    horizontal mat, rows from the bottom for a vertical one; the job's header carries the blade
    offset as the tool offset the machine compensates by; once the message that the job was sent
    is closed by its OK, the X server's keyboard focus is the main window's again;
  - the laser edition (the program as built, the engraver its configured machine) on the same page:
    Device > Engrave with…, 500 chosen in the Engrave window's resolution list, Save to File...,
    a folder chosen with Choose..., a name typed, Save; the message after the save closed by OK and
    the keyboard back on the main window. The
    job file's vector part, drawn by hp2xx, spans the page's outlines at 1016 units per inch; its
    raster part is set up at the engraver's dots for 500 dpi (within 2 %) and its decoded rows span
    the filled text at that many dots per inch (within 2 dots).
Every wait is a bounded poll of a condition (a window, an accessible item, bytes, a file, the
process's end). Exit status 0 passed, 1 failed, 77 skipped: hp2xx or xdotool is missing."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_drive as drive  # noqa: E402  (the shared harness: verdict, failures, evidence)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

INSTALLER = '<koltbeam>\n<kolt_install bundle="qel" units="in" />\n</koltbeam>\n'
MAKER, MODEL = "QEL", "Felmor"
# The blade offset as the cutter settings offer it: the third entry of the Qel list, 0.25 mm; the
# machine compensates for it by the tool offset command of the job's header.
BLADE_OFFSET_MM, BLADE_OFFSET_INDEX, TOOL_OFFSET_COMMAND = 0.25, 2, b"TO0.250;"
# hp2xx and the Qel cutter count 1016 units per inch (40 per millimetre).
UNITS_PER_INCH = 1016
# The objects in the order each orientation asks (the page lies along a line from the lower left
# to the upper right of its mat): a horizontal mat is cut column by column from the right, a
# vertical one row by row from the bottom.
ORIENTATIONS = (("Horizontal", 0, ("text", "circle", "square")),
                ("Vertical", 1, ("square", "circle", "text")))
MAT_INCHES = 12
# A job ends with the page command; bound for its bytes on the checking build of a loaded machine.
JOB_BOUND_SECONDS = 120
SENT_TEXT = "The job has been sent to the machine."
# The laser edition's engraver saves the job as a file; its raster part at the resolution chosen
# in the Engrave window's General pane, in the engraver's own dots (which come within 2 % of the
# nominal dots per inch the list names).
RESOLUTIONS = ("125", "250", "300", "380", "500", "600", "760", "1000")
CHOSEN_RESOLUTION = "500"
JOB_NAME = "cut page"
ESC = b"\x1b"


# ---- the machine at the other end of a pseudo-terminal ----

class Machine:
    """A pseudo-terminal whose far end the program opens as its serial port; a thread keeps every
    byte that arrives."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        self.path = os.ttyname(self.slave)
        self.bytes = bytearray()
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.bytes.extend(chunk)

    def take(self):
        with self.lock:
            data = bytes(self.bytes)
            self.bytes.clear()
        return data

    def received(self):
        with self.lock:
            return bytes(self.bytes)

    def close(self):
        for fd in (self.slave, self.master):
            try:
                os.close(fd)
            except OSError:
                pass


# ---- the edition and its configuration ----

def cutter_edition(program, work):
    """A folder of the run's own holding the program (a hard link: the program finds its installer
    file beside the path it was started by) and the installer file of the Qel bundle."""
    folder = tempfile.mkdtemp(prefix="cutter-edition-", dir=work)
    linked = os.path.join(folder, os.path.basename(program))
    try:
        os.link(program, linked)
    except OSError:
        shutil.copy2(program, linked)
    with open(os.path.join(folder, "Installer.xml"), "w", encoding="utf-8") as out:
        out.write(INSTALLER)
    return folder, linked


def write_page(tool, path):
    """The page of a square, a circle and a text; answers {name: (left, top, right, bottom)} in inches."""
    result = subprocess.run([tool, path], capture_output=True, text=True, timeout=xs.STEP_BOUND_SECONDS)
    if result.returncode != 0:
        raise Failed(f"the page could not be written: {result.stderr.strip()}")
    extents = {}
    for line in result.stdout.splitlines():
        parts = line.split()
        if len(parts) == 6 and parts[0] == "object":
            extents[parts[1]] = tuple(float(v) for v in parts[2:])
    if set(extents) != {"square", "circle", "text"}:
        raise Failed(f"the page tool printed {result.stdout!r}")
    return extents


def find_file(root, name):
    for base, _, files in os.walk(root):
        if name in files:
            return os.path.join(base, name)
    return None


def connect_to(prefs_path, port_path):
    """The cutter prefs file the program saved, with every model's connection on the serial port at
    port_path and tool 0 at the blade offset with no overcut; answers the chosen model's units per
    inch."""
    tree = ElementTree.parse(prefs_path)
    chosen = None
    for cutter in tree.getroot().iter("cutter_prefs"):
        model_name = cutter.get("m")
        for model in cutter.iter("model"):
            settings = model.find("settings")
            if settings is None:
                raise Failed(f"{prefs_path}: a model without settings")
            if model.get("n") == model_name:
                chosen = settings
            for tool in settings.iter("tool"):
                if tool.get("i") == "0":
                    tool.set("bl_offi", str(BLADE_OFFSET_INDEX))
                    tool.set("bl_ov", "0")
                    tool.set("bl_ovi", "0")
                    tool.set("multic", "1")
                    tool.set("bp_prompt", "false")
            connection = settings.find("connection")
            serial = connection.find("conn_serial") if connection is not None else None
            port = serial.find("devport") if serial is not None else None
            if port is None:
                raise Failed(f"{prefs_path}: a model without a serial connection record")
            connection.set("last", "serial")
            port.set("t", "serial")
            port.set("p", "1")
            port.set("path", port_path)
    if chosen is None:
        raise Failed(f"{prefs_path}: no settings of the chosen model")
    tree.write(prefs_path, encoding="utf-8", xml_declaration=True)
    return int(chosen.get("uix", "0")), int(chosen.get("uiy", "0"))


# ---- the program ----

def start(args, env, home, program_path, arguments, name):
    program = xs.Program(program_path, arguments, env, home.root, os.path.join(home.root, name))
    try:
        program.main_id = program.main_window()[0]
    except xs.Failed as failure:
        program.stop()
        raise Failed(f"{failure}; the program wrote: {program.output()[-2000:]}")
    program.managed = False
    return program


def quit_program(program, menus):
    """File > Quit; a save-changes question is answered by not saving."""
    menus.choose(("File", "Quit"))
    a = program.a11y

    def ended():
        if program.process.poll() is not None:
            return True
        app = a.application()
        if app is not None:
            for name in ("Don't Save", "Don’t Save", "Discard", "No"):
                button = a.find(app, role="push button", name=name, showing_only=True)
                if button is not None:
                    xs.click(program.display, *a.centre(button))
                    break
        return False

    xs.poll(ended, "the end of the program after File > Quit")
    check(program.process.returncode == 0, f"File > Quit ended the program with status {program.process.returncode}")


def add_cutter(program, menus):
    """Device > Cutter Manager…: the QEL maker and its Felmor model, Add, OK."""
    a = program.a11y
    dialog = menus_ui.open_cutter_manager(program, menus)
    combos = a.find_all(dialog, role="combo box")
    if len(combos) < 2:
        raise Failed(f"the cutter manager shows {len(combos)} combo boxes, expected maker and model")
    makers = []

    def maker(names):
        makers.extend(names)
        return MAKER if MAKER in names else None

    try:
        menus_ui.choose_in_combo(program, combos[0], maker, "makers")
    except xs.Failed:
        raise Failed(f"the cutter manager of the cutter edition offers the makers {makers}, not {MAKER!r}")
    menus_ui.choose_in_combo(program, combos[1], lambda names: MODEL if MODEL in names else None,
                             f"models of {MAKER}")
    add = a.find(dialog, role="push button", name="Add")
    program.poll(lambda: a.enabled(add), "the cutter manager's Add button enabled")
    xs.click(program.display, *a.centre(add))
    program.poll(lambda: any(MODEL in n for n in menus_ui.configured_cutters(program, dialog)),
                 f"{MODEL!r} in the cutter manager's list after Add")
    xs.click(program.display, *a.centre(a.find(dialog, role="push button", name="OK")))
    program.poll(lambda: not menus_ui.open_dialogs(program), "the cutter manager closed by OK", menus_ui.OK_CLOSE_BOUND)


def cutter_commands(program, menus):
    """The cutter edition's commands are in the menus; Device > Cutter Settings… opens the cutter's
    settings window, whose Cancel closes it."""
    for path in (("Device", "Cut…"), ("Device", "Print and Cut…"), ("Device", "Cutter Settings…"),
                 ("Effects", "Weeding…")):
        try:
            menus.item(path)
        except xs.Failed as failure:
            check(False, f"the cutter edition's menus: {failure}")
    menus.choose(("Device", "Cutter Settings…"))
    window = program.poll(lambda: next(iter(menus_ui.open_dialogs(program)), None),
                          "the cutter settings window after Device > Cutter Settings…", menus_ui.DIALOG_BOUND)
    button = program.poll(lambda: menus_ui.dialog_button(program, window, ("Cancel",)),
                          "the cutter settings window's Cancel button")
    xs.click(program.display, *program.a11y.centre(button))
    program.poll(lambda: window not in menus_ui.open_dialogs(program), "the cutter settings window closed by Cancel",
                 menus_ui.CLOSE_BOUND)


def turn_mat(program, menus, title):
    """Device > Orientation > title; the question whether the design turns with the mat is answered
    No, so the objects keep their places on the page."""
    menus.choose(("Device", "Orientation", title))

    def question():
        for window in menus_ui.open_dialogs(program):
            button = menus_ui.dialog_button(program, window, ("No",))
            if button is not None:
                return window, button
        return None

    window, button = program.poll(question, f"the question whether the design turns with the mat after "
                                            f"Device > Orientation > {title}", menus_ui.DIALOG_BOUND)
    xs.click(program.display, *program.a11y.centre(button))
    program.poll(lambda: window not in menus_ui.open_dialogs(program), "the question closed by No",
                 menus_ui.CLOSE_BOUND)
    entry = menus.item(("Device", "Orientation", title))
    check(entry["checked"], f"Device > Orientation > {title} is not checked after choosing it")


def cut(program, menus, machine):
    """Device > Cut…; answers the job's bytes once the page command has come and every window of
    the run has closed."""
    machine.take()
    menus.choose(("Device", "Cut…"))

    def job():
        data = machine.received()
        return data if data.rstrip().endswith(b"PG;") else None

    program.poll(job, "the job's bytes at the machine after Device > Cut…", JOB_BOUND_SECONDS)

    # The run ends by saying the job was sent; its OK closes the message.
    def sent():
        for window in menus_ui.open_dialogs(program):
            button = menus_ui.dialog_button(program, window, ("OK",))
            if button is not None and SENT_TEXT in window_texts(program):
                return window, button
        return None

    try:
        window, button = program.poll(sent, f"the message {SENT_TEXT!r} after the cut", menus_ui.DIALOG_BOUND)
    except xs.Failed:
        raise Failed(f"no message {SENT_TEXT!r} after the cut: the windows show {window_texts(program)}")
    xs.click(program.display, *program.a11y.centre(button))

    def run_over():
        left = menus_ui.open_dialogs(program)
        return not left or None

    try:
        program.poll(run_over, "the end of the cut run (its windows closed)")
    except xs.Failed:
        titles = [xs.window_name(program.display, w) for w in menus_ui.open_dialogs(program)]
        raise Failed(f"after the cut the windows {titles} stay open, showing {window_texts(program)}")
    keyboard_back(program, "the cut")
    return machine.take()


def keyboard_back(program, after):
    """The X server gives the keyboard to the main window again once the run's windows have gone."""
    try:
        program.poll(lambda: xs.xdotool(program.display, "getwindowfocus", check_status=False).strip()
                     == str(program.main_id), f"the keyboard back on the main window after {after}", 30)
    except xs.Failed as failure:
        focus = xs.xdotool(program.display, "getwindowfocus", check_status=False).strip()
        check(False, f"{failure}: the focus is on {focus} ({xs.window_name(program.display, focus)!r}), "
                     f"the main window is {program.main_id}")


def window_texts(program):
    """The texts of the program's showing windows other than the main window."""
    a = program.a11y
    return [a.name(n) for w in a.showing_windows() if a.find(w, role="menu bar") is None
            for n in a.walk(w) if a.name(n)]


# ---- what the machine received, read by hp2xx ----

def plain_hpgl(data):
    """The stream as plain HPGL for hp2xx: the Qel header's own commands are dropped and pen 0 (which
    plots nothing in HPGL) becomes pen 1; moves and pen states pass unchanged."""
    out = []
    for command in data.decode("ascii", errors="replace").split(";"):
        command = command.strip()
        name = command[:2]
        if name == "IN":
            out.append("IN;SP1;")
        elif name in ("PA", "PU", "PD", "PG"):
            out.append(command + ";")
    return "".join(out)


def hp2xx_strokes(data, folder, name):
    """The pen-down strokes hp2xx reads from the stream, in device units: hp2xx writes them moved by
    its coordinate range's lower corner, which it reports."""
    source = os.path.join(folder, f"{name}.plt")
    with open(source, "w", encoding="ascii") as out:
        out.write(plain_hpgl(data))
    # The drawing comes on standard output and hp2xx runs in the folder, given the bare name: it keeps
    # file names in fixed buffers and aborts on the long paths a deep temporary folder gives; its
    # messages then go to standard error.
    result = subprocess.run(["hp2xx", "-m", "hpgl", "-t", "-f", "-", os.path.basename(source)], capture_output=True,
                            text=True, cwd=folder, timeout=xs.STEP_BOUND_SECONDS, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise Failed(f"hp2xx could not read the job: {result.stderr}")
    found = re.search(r"Coordinate range: \(([-\d.]+), ([-\d.]+)\) \.\.\. \(([-\d.]+), ([-\d.]+)\)",
                      result.stderr)
    if found is None:
        raise Failed(f"hp2xx reported no coordinate range: {result.stderr}")
    x0, y0, x1, y1 = (float(v) for v in found.groups())
    strokes, at, down = [], (x0, y0), False
    for command in result.stdout.split(";"):
        numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", command[2:])]
        point = (x0 + numbers[0], y0 + numbers[1]) if len(numbers) >= 2 else None
        if command.startswith("PU"):
            down = False
            at = point or at
        elif command.startswith("PD") and point is not None:
            if not down:
                strokes.append([at])
            down = True
            strokes[-1].append(point)
            at = point
    return (x0, y0, x1, y1), strokes


def device_box(extents, orientation, units):
    """An object's extents (inches, y down) as the machine must cut them (device units): a
    horizontal mat runs x backwards from the mat's far edge, a vertical one exchanges the axes, each
    counted back from the far edge."""
    left, top, right, bottom = extents
    corners = [(x, y) for x in (left, right) for y in (top, bottom)]
    if orientation == 1:
        points = [(units * (MAT_INCHES - y), units * (MAT_INCHES - x)) for x, y in corners]
    else:
        points = [(units * (MAT_INCHES - x), units * y) for x, y in corners]
    xs_, ys_ = [p[0] for p in points], [p[1] for p in points]
    return min(xs_), min(ys_), max(xs_), max(ys_)


def box_of(points):
    return (min(p[0] for p in points), min(p[1] for p in points), max(p[0] for p in points),
            max(p[1] for p in points))


def grown(box, by):
    return box[0] - by, box[1] - by, box[2] + by, box[3] + by


def inside(box, outer):
    return outer[0] <= box[0] and outer[1] <= box[1] and box[2] <= outer[2] and box[3] <= outer[3]


def check_job(data, extents, orientation, order, units, folder, label):
    tolerance = 1 + BLADE_OFFSET_MM / 25.4 * units
    check(data.count(b"IN;") == 1, f"{label}: the job holds {data.count(b'IN;')} IN commands")
    header = data[:data.find(b"PU")]
    check(TOOL_OFFSET_COMMAND in header,
          f"{label}: the job's header {header[:120]!r} has no tool offset {TOOL_OFFSET_COMMAND!r} for the blade offset")
    (x0, y0, x1, y1), strokes = hp2xx_strokes(data, folder, label)
    want = {name: device_box(box, orientation, units) for name, box in extents.items()}
    union = box_of([(b[0], b[1]) for b in want.values()] + [(b[2], b[3]) for b in want.values()])
    for side, got, expected in zip(("left", "bottom", "right", "top"), (x0, y0, x1, y1), union):
        check(abs(got - expected) <= tolerance,
              f"{label}: hp2xx's coordinate range has its {side} at {got}, the design's at {expected:.1f} "
              f"(tolerance {tolerance:.1f} units)")
    # Each stroke belongs to the one object whose extents (with the tolerance) hold it.
    seen, cut = [], {}
    for stroke in strokes:
        box = box_of(stroke)
        owners = [name for name, expected in want.items() if inside(box, grown(expected, tolerance))]
        if len(owners) != 1:
            check(False, f"{label}: a stroke over {box} lies in {owners or 'none'} of the objects {want}")
            continue
        owner = owners[0]
        if not seen or seen[-1] != owner:
            seen.append(owner)
        cut.setdefault(owner, []).extend(stroke)
    print(f"{label}: cut in the order {seen}; hp2xx's range {x0:g},{y0:g} .. {x1:g},{y1:g}", flush=True)
    check(tuple(seen) == order, f"{label}: the objects are cut in the order {seen}, the settings ask {list(order)}")
    for name, expected in want.items():
        if name not in cut:
            check(False, f"{label}: nothing of the {name} was cut")
            continue
        got = box_of(cut[name])
        print(f"{label}: the {name} cut over {tuple(round(v, 1) for v in got)}, designed over "
              f"{tuple(round(v, 1) for v in expected)}", flush=True)
        for side, a, b in zip(("left", "bottom", "right", "top"), got, expected):
            check(abs(a - b) <= tolerance,
                  f"{label}: the {name}'s {side} edge is cut at {a:.1f}, the design's is at {b:.1f} device units "
                  f"(tolerance {tolerance:.1f})")


# ---- the run ----

def cutter_run(args, display, bus, folder, page, extents):
    home = xs.Home(os.path.join(folder, "home"))
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
    edition, program_path = cutter_edition(args.program, args.work)
    machine = Machine()
    try:
        program = start(args, env, home, program_path, [], "first.txt")
        try:
            menus = menus_ui.Menus(program)
            menus.bar()
            add_cutter(program, menus)
            quit_program(program, menus)
        finally:
            program.stop()
        prefs = find_file(home.root, f"{MAKER}.dat")
        if prefs is None:
            raise Failed(f"Quit left no cutter prefs file {MAKER}.dat in the home")
        units = connect_to(prefs, machine.path)
        check(units == (UNITS_PER_INCH, UNITS_PER_INCH),
              f"the {MODEL} counts {units} units per inch, not {UNITS_PER_INCH}")

        program = start(args, env, home, program_path, [page], "second.txt")
        try:
            menus = menus_ui.Menus(program)
            menus.bar()
            cutter_commands(program, menus)
            for title, orientation, order in ORIENTATIONS:
                turn_mat(program, menus, title)
                data = cut(program, menus, machine)
                check_job(data, extents, orientation, order, UNITS_PER_INCH, folder, f"{title.lower()} mat")
            quit_program(program, menus)
        finally:
            if sys.exc_info()[0] is not None:
                drive.note_failure(args.evidence, sys.exc_info()[1], display,
                                   [os.path.join(home.root, "first.txt"), os.path.join(home.root, "second.txt")])
            program.stop()
    finally:
        machine.close()
        shutil.rmtree(edition, ignore_errors=True)


# ---- the laser edition: the page saved as an engrave job ----

def engraver_preferences(home):
    """The laser engraver as the configured, current machine (the preferences file's own format)."""
    folder = os.path.join(home.root, "config", "koltbeam")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "com.tarnwelde.koltbeam.prefs"), "w", encoding="utf-8") as out:
        out.write("koltbeam-preferences 1\ni total_cutters 1\ns cutter0_company qelengraver\n"
                  "s cutter_current qelengraver\n")


def new_dialog(program, before, what):
    return program.poll(lambda: next(iter(w for w in menus_ui.open_dialogs(program) if w not in before), None),
                        what, menus_ui.DIALOG_BOUND)


def button_of(program, window, name, what):
    return program.poll(lambda: menus_ui.dialog_button(program, window, (name,)), f"{what}'s {name} button")


def save_engrave_job(program, menus, folder):
    """Device > Engrave with…, the resolution chosen in the General pane, Save to File..., a folder chosen
    with Choose..., the job's name typed, Save; the message after the save closed by its OK."""
    a = program.a11y
    # The item names the current engraver: "Engrave with <maker>".
    titles = [path[1] for path in (menus.read("Device") or {}) if len(path) == 2]
    engrave = next((t for t in titles if t.startswith("Engrave")), None)
    if engrave is None:
        raise Failed(f"the laser edition's Device menu has no Engrave item: {titles}")
    menus.choose(("Device", engrave))
    dialog = new_dialog(program, [], "the Engrave window after Device > Engrave…")
    app = a.application()

    def resolution_box():
        for combo in a.find_all(app, role="combo box", showing_only=True):
            if a.name(combo) in RESOLUTIONS:
                return combo
        return None

    combo = program.poll(resolution_box, "the Engrave window's resolution list")
    menus_ui.choose_in_combo(program, combo, lambda names: CHOSEN_RESOLUTION if CHOSEN_RESOLUTION in names else None,
                             "resolutions")
    xs.click(program.display, *a.centre(button_of(program, dialog, "Save to File...", "the Engrave window")))
    save = new_dialog(program, [dialog], "the Save to File window")
    xs.click(program.display, *a.centre(button_of(program, save, "Choose...", "the Save to File window")))
    chooser = new_dialog(program, [dialog, save], "the folder chooser after Choose...")
    menus_ui.focus_window(program, chooser, "the folder chooser")
    menus_ui.type_file_name(program, folder, "the folder chooser")
    xs.key(program.display, "Return")
    program.poll(lambda: chooser not in menus_ui.open_dialogs(program), "the folder chooser closed by Return",
                 menus_ui.OK_CLOSE_BOUND)

    def name_box():
        for top in a.showing_windows():
            for node in a.find_all(top, role="text", showing_only=True):
                if a.has(node, "EDITABLE"):
                    left, top_, right, bottom = a.extents(node)
                    geometry = xs.window_geometry(program.display, save)
                    if geometry and geometry[1] <= left and right <= geometry[1] + geometry[3] + 2:
                        return node
        return None

    xs.click(program.display, *a.centre(program.poll(name_box, "the Save to File window's name box")))
    xs.xdotool(program.display, "type", "--delay", "20", JOB_NAME)
    known = menus_ui.open_dialogs(program)
    xs.click(program.display, *a.centre(button_of(program, save, "Save", "the Save to File window")))
    job = os.path.join(folder, JOB_NAME + ".engrave")
    program.poll(lambda: os.path.isfile(job) and os.path.getsize(job) > 0, f"the job file {job}", JOB_BOUND_SECONDS)

    def said():
        for window in menus_ui.open_dialogs(program):
            if window in known:
                continue
            button = menus_ui.dialog_button(program, window, ("OK",))
            if button is not None:
                return button
        return None

    xs.click(program.display, *a.centre(program.poll(said, "the message after the job was saved",
                                                     menus_ui.DIALOG_BOUND)))
    program.poll(lambda: not menus_ui.open_dialogs(program), "every window of the engrave run closed",
                 menus_ui.OK_CLOSE_BOUND)
    keyboard_back(program, "the engrave job was saved")
    with open(job, "rb") as source:
        return source.read()


def vector_part(data):
    start = data.find(ESC + b"%1B")
    end = data.find(ESC + b"%1A", start + 1)
    return None if start < 0 or end < 0 else data[start + 4:end]


def decompress_row(data):
    """One raster row: a byte b > 0 repeats the next byte b times; 0, 3, L copies L bytes; 0, 0 ends."""
    row, i = bytearray(), 0
    while i < len(data):
        b = data[i]
        if b:
            row.extend(data[i + 1:i + 2] * b)
            i += 2
        elif i + 1 < len(data) and data[i + 1] == 3 and i + 2 < len(data):
            length = data[i + 2]
            row.extend(data[i + 3:i + 3 + length])
            i += 3 + length
        else:
            break
    return bytes(row)


ESCAPE = re.compile(rb"\x1b([*&!])([a-z])([+-]?\d*)([A-Z])")


def raster_part(data):
    """The raster set-up's resolution (*t R, &u D) and the dark dots of every block, decoded: answers
    ((xres, yres), (dark columns' span, dark rows' span)) in dots."""
    vector = vector_part(data)
    if vector is not None:
        data = data.replace(vector, b"")
    xres = yres = None
    mode, row_index, columns, rows = 1, 0, [], []
    i = 0
    while True:
        i = data.find(ESC, i)
        if i < 0:
            break
        m = ESCAPE.match(data, i)
        if m is None:
            i += 1
            continue
        family, group, value, letter = m.group(1), m.group(2), m.group(3), m.group(4)
        i = m.end()
        number = int(value) if value not in (b"", b"+", b"-") else 0
        if (family, group, letter) == (b"*", b"t", b"R"):
            xres = number
        elif (family, group, letter) == (b"&", b"u", b"D"):
            yres = number
        elif (family, group, letter) == (b"!", b"r", b"M"):
            mode, row_index = number, 0
        elif (family, group, letter) == (b"*", b"b", b"W"):
            row = decompress_row(data[i:i + number])
            i += number
            if mode == 1:
                dark = [k * 8 + bit for k, byte in enumerate(row) for bit in range(8) if byte & (0x80 >> bit)]
            else:
                dark = [k for k, byte in enumerate(row) if byte]
            if dark:
                columns += [dark[0], dark[-1]]
                rows.append(row_index)
            row_index += 1
    if not columns:
        return (xres, yres), None
    return (xres, yres), (max(columns) - min(columns) + 1, max(rows) - min(rows) + 1)


def check_engrave_job(data, extents, folder):
    label = "engrave job"
    vector = vector_part(data)
    if not check(vector is not None, f"{label}: no vector part (ESC %1B ... ESC %1A)"):
        return
    source = os.path.join(folder, "engrave-vector.plt")
    with open(source, "wb") as out:
        out.write(b"IN;" + vector)
    # Only the coordinate range is read (from standard error, the drawing going to standard output).
    result = subprocess.run(["hp2xx", "-m", "hpgl", "-t", "-f", "-", os.path.basename(source)], capture_output=True,
                            text=True, cwd=folder, timeout=xs.STEP_BOUND_SECONDS, stdin=subprocess.DEVNULL)
    found = re.search(r"Coordinate range: \(([-\d.]+), ([-\d.]+)\) \.\.\. \(([-\d.]+), ([-\d.]+)\)",
                      result.stderr)
    if not check(result.returncode == 0 and found is not None,
                 f"{label}: hp2xx could not read the vector part: {result.stderr}"):
        return
    x0, y0, x1, y1 = (float(v) for v in found.groups())
    # Every outline is engraved as lines (the filled text's too): the vector part's size at 1016
    # units per inch is the page's.
    outlined = list(extents.values())
    width = (max(e[2] for e in outlined) - min(e[0] for e in outlined)) * UNITS_PER_INCH
    height = (max(e[3] for e in outlined) - min(e[1] for e in outlined)) * UNITS_PER_INCH
    print(f"{label}: vector part {x1 - x0:g} x {y1 - y0:g} units, design {width:.1f} x {height:.1f}", flush=True)
    check(abs((x1 - x0) - width) <= 1 and abs((y1 - y0) - height) <= 1,
          f"{label}: hp2xx draws the vector part {x1 - x0:g} x {y1 - y0:g} units, the page's outlines are "
          f"{width:.1f} x {height:.1f} at {UNITS_PER_INCH} units per inch")
    (xres, yres), dots = raster_part(data)
    nominal = int(CHOSEN_RESOLUTION)
    if not check(xres and yres and abs(xres - nominal) <= nominal * 0.02 and abs(yres - nominal) <= nominal * 0.02,
                 f"{label}: the raster part is set up at {xres} x {yres} dots per inch for the chosen "
                 f"{CHOSEN_RESOLUTION} dpi"):
        return
    if not check(dots is not None, f"{label}: the raster part holds no dark dot (the filled text)"):
        return
    left, top, right, bottom = extents["text"]
    want = ((right - left) * xres, (bottom - top) * yres)
    print(f"{label}: raster part at {xres} x {yres} dots per inch, the text {dots[0]} x {dots[1]} dots, "
          f"designed {want[0]:.1f} x {want[1]:.1f}", flush=True)
    check(abs(dots[0] - want[0]) <= 2 and abs(dots[1] - want[1]) <= 2,
          f"{label}: the text's dots span {dots[0]} x {dots[1]}, at {xres} x {yres} dots per inch it is "
          f"{want[0]:.1f} x {want[1]:.1f}")


def laser_run(args, display, bus, folder, page, extents):
    home = xs.Home(os.path.join(folder, "laser-home"))
    engraver_preferences(home)
    jobs = os.path.join(folder, "jobs")
    os.makedirs(jobs)
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
    program = start(args, env, home, args.program, [page], "laser.txt")
    try:
        menus = menus_ui.Menus(program)
        menus.bar()
        data = save_engrave_job(program, menus, jobs)
        # The main window takes the menu bar again after the run.
        quit_program(program, menus)
    finally:
        if sys.exc_info()[0] is not None:
            drive.note_failure(args.evidence, sys.exc_info()[1], display, [os.path.join(home.root, "laser.txt")])
        program.stop()
    check_engrave_job(data, extents, folder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--page", required=True, help="the tool that writes the page and prints its extents")
    parser.add_argument("--work", required=True, help="a folder on the program's file system for the edition")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    # The program runs in its home: every path it is given is absolute.
    args.program, args.page, args.work = (os.path.abspath(p) for p in (args.program, args.page, args.work))

    def body():
        for tool in ("xdotool", "hp2xx"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        os.makedirs(args.work, exist_ok=True)
        with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
            page = os.path.join(folder, "cut page.vrun4")
            extents = write_page(args.page, page)
            # One accessibility bus for every run: this process reads the tree over the first it meets.
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                cutter_run(args, server.display, bus, folder, page, extents)
                laser_run(args, server.display, bus, folder, page, extents)
            if drive.failures and args.evidence:
                drive.note_failure(args.evidence, "; ".join(drive.failures))

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
