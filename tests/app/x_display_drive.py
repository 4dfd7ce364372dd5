#!/usr/bin/env python3
"""The program on a real X server, driven only by synthetic input (XTest, through xdotool).

  x_display_drive.py --program KOLTBEAM --outline PROJECT_OUTLINE [--resources DIR] [--source DIR]
                     [--evidence DIR]

Starts Xvfb on a free display and the program, in a home of its own, on a project named on its
command line, then checks:
  - the design shows on the mat where its bounds map (two rectangles, found in screen grabs);
  - an arrow-tool drag moves one by pixels / (96 x zoom) inches;
  - the undo and redo keys take the move back and do it again;
  - Save As through the file dialog writes the project, and Quit ends the program with status 0;
  - started again on the saved file the program shows the moved design, and saving that once more
    gives the same objects, bounds (1e-9 in), attributes and data element.
Every wait is a bounded poll of a condition (a window, a file, pixels, the process's end). With
--evidence, a failure leaves the screen and the program's output in that folder.

With --library-design (the tool that puts a generated design into the run's product library)
it checks the library window instead: the program opens on the same project, the library window
is opened from the Window menu, the design's thumbnail shows there, a drag of it by synthetic
input ends on the canvas, the design shows on the mat where it was dropped, and the project saved
through the file dialog holds it there beside the two rectangles.

Exit status 0 passed, 1 failed, 77 skipped: a step that the main window does not offer yet in the
source tree given (opening a project, the save dialog) ends the run as skipped, naming the step."""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# The X server, the waits and their bounds are the private X session's.
from xsession import (POLL_SECONDS, SCREEN, START_BOUND_SECONDS, STEP_BOUND_SECONDS, Failed,  # noqa: F401
                      XServer, framebuffer_rgb, need_tool, poll, xdotool)

SKIPPED = 77
# How long a drag waits for the window to show that it took the press before it moves on.
PRESS_BOUND_SECONDS = 15
# How often a thumbnail drag is tried before the test fails.
THUMBNAIL_DRAG_ATTEMPTS = 3

# The two rectangles of the project, in inches (left, top, right, bottom), and their fill colours
# (red, green, blue; the project stores red | green << 8 | blue << 16). The canvas may draw fills
# translucent over the mat and its grid, so a pixel is told by its hue: magenta or cyan, which
# neither the mat, its grid, the rulers nor the selection's outlines are.
MOVED = {"name": "Moved", "bounds": (1.5, 1.5, 3.5, 2.5), "rgb": (226, 31, 197),
         "is": lambda r, g, b: r - g >= 100 and b - g >= 80}
STILL = {"name": "Still", "bounds": (4.0, 5.0, 5.0, 7.0), "rgb": (31, 187, 226),
         "is": lambda r, g, b: b - r >= 100 and g - r >= 80}
MAT_INCHES = 12
# The drag, in screen pixels: away from the other rectangle, its centre and the mat's edges, so
# that no snap to an object (object centres snap too, as the settings have it at a first start) or
# the mat moves it further.
DRAG = (250, 53)
# Screen positions are compared to a pixel or so: the outline of a selection may cover a fill's
# edge, and the scale is itself measured in pixels.
PIXEL_SLACK = 2.0


class Skipped(Exception):
    pass


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


# ---- the project ----

def colour_word(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def masked_points(corners, emx, contour, s):
    """The pts text of a closed contour, with the offsets the project reader takes off again."""
    m32 = 0xFFFFFFFF
    x0 = (((emx << (contour & 31)) & m32) + 2 * s) & 0x3F0
    y0 = (((s << (contour & 31)) & m32) + 2 * emx) & 0x1F8
    parts = []
    for k, (x, y) in enumerate(corners, start=1):
        dx = ((k << (emx & 15)) & m32) & 0xFC
        dy = (((s + emx) & m32) >> (k & 15)) & 0xFC
        letter = "M" if k == 1 else "L"
        parts.append(f"{letter}p:{x + x0 + dx!r},{y + y0 + dy!r}")
    return " ".join(parts) + " Z;"


def rectangle_element(item, object_id):
    left, top, right, bottom = (v * 96 for v in item["bounds"])
    corners = [(left, top), (right, top), (right, bottom), (left, bottom)]
    emx, s = 37, 11
    return (f'<shape name="{item["name"]}" id="{object_id}" fill_type="color" '
            f'fill_color="{colour_word(item["rgb"])}" fill_alpha="1" stroke_type="none" >\n'
            f'<path_list emx="{emx}" >\n<path i="1" s="{s}" pts="{masked_points(corners, emx, 1, s)}" />\n'
            f'</path_list>\n</shape>\n')


def write_project(path):
    write_page_project(path, rectangle_element(MOVED, 1) + rectangle_element(STILL, 2))


def write_page_project(path, objects):
    """A project of one page on the 12 x 12 in mat holding the object elements given."""
    mat = MAT_INCHES * 1000
    text = ('<xml version="1.0" encoding="UTF-8">\n<koltwerk version_major="4" version_minor="0">\n'
            f'<kolt4_data mat_wu="{mat}" mat_hu="{mat}" material_wu="{mat}" material_hu="{mat}">\n'
            f'<pages><page id="1" name="Page 1"><objects>\n{objects}</objects></page></pages>\n'
            '</kolt4_data>\n</koltwerk>\n</xml>\n')
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def outline(tool, path):
    """The reader's objects of a project file: {tree path: (kind, id, bounds in inches)}."""
    result = subprocess.run([tool, path], capture_output=True, text=True, timeout=STEP_BOUND_SECONDS)
    if result.returncode != 0:
        raise Failed(f"{path}: the project reader failed: {result.stderr.strip()}")
    objects = {}
    for line in result.stdout.splitlines():
        m = re.fullmatch(r"object (\d+) (\S+) kind=(-?\d+) id=(-?\d+) bounds=(\S+)", line)
        if m:
            bounds = tuple(float(v) for v in m.group(5).split(","))
            objects[f"{m.group(1)}:{m.group(2)}"] = (int(m.group(3)), int(m.group(4)), bounds)
    return objects


# What changes from one save to the next without the design changing: the points' masks (the
# values behind them are compared through the reader's bounds) and the file's preview picture.
VOLATILE_ATTRIBUTES = {"emx", "s", "pts"}
VOLATILE_ELEMENTS = {"preview", "thumbnail"}


def xml_outline(path):
    """The data element's attributes, and every element below it as (tree position, tag,
    attributes) without the attributes that vary from save to save."""
    with open(path, "rb") as source:
        root = ElementTree.fromstring(source.read())
    data = root.find(".//kolt4_data")
    if data is None:
        raise Failed(f"{path}: no data element")
    elements = []

    def walk(element, position):
        for index, child in enumerate(list(element)):
            if child.tag in VOLATILE_ELEMENTS:
                continue
            where = f"{position}/{index}"
            attributes = {k: v for k, v in child.attrib.items() if k not in VOLATILE_ATTRIBUTES}
            elements.append((where, child.tag, attributes))
            walk(child, where)

    walk(data, "")
    return dict(data.attrib), elements


# ---- the screen ----

# Where the canvas lies in the main window (from its interface file): right of the tool palette,
# left of the side bar (split bar, properties view and tab strip), above the page bar, footer,
# status bar and quick toolbar. The side bar's swatches show the objects' colours too.
CANVAS_LEFT, CANVAS_RIGHT_MARGIN, CANVAS_BOTTOM_MARGIN = 36, 347, 122


class Screen:
    def __init__(self, display, pid=None):
        self.display = display
        self.pid = pid

    def canvas_area(self):
        """The canvas's part of the screen, the whole screen without a program; None while the
        program shows no window."""
        if self.pid is None:
            return (0, 0, 1 << 30, 1 << 30)
        window = visible_main_window(self.display, self.pid)
        if window is None:
            return None
        _, x, y, width, height = window
        return x + CANVAS_LEFT, y, x + width - CANVAS_RIGHT_MARGIN, y + height - CANVAS_BOTTOM_MARGIN

    def grab(self):
        """The root window as (width, height, rows of RGB bytes)."""
        screen = framebuffer_rgb(self.display)
        if screen is not None:
            width, height, pixels = screen
            return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]
        result = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                                capture_output=True, timeout=STEP_BOUND_SECONDS)
        if result.returncode != 0:
            raise Failed(f"import could not grab the screen: {result.stderr.decode(errors='replace')}")
        data = result.stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if header is None or header.group(3) != b"255":
            raise Failed("import gave no 8-bit PPM picture")
        width, height = int(header.group(1)), int(header.group(2))
        pixels = data[header.end():]
        return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]

    @staticmethod
    def box_of(picture, is_colour):
        """The bounding box (left, top, right, bottom; right and bottom exclusive) of the pixels
        is_colour(r, g, b) accepts; None when there are none."""
        width, height, rows = picture
        left, top, right, bottom = width, None, -1, None
        for y, row in enumerate(rows):
            xs = [x for x, (r, g, b) in enumerate(zip(row[0::3], row[1::3], row[2::3])) if is_colour(r, g, b)]
            if not xs:
                continue
            top = y if top is None else top
            bottom = y + 1
            left = min(left, xs[0])
            right = max(right, xs[-1] + 1)
        return None if top is None else (left, top, right, bottom)

    def design(self):
        """Both rectangles' boxes on the canvas when both show, else None."""
        area = self.canvas_area()
        if area is None:
            return None
        picture = self.grab()
        moved, still = colour_box_in(picture, MOVED["is"], area), colour_box_in(picture, STILL["is"], area)
        return None if moved is None or still is None else (moved, still)


def visible_main_window(display, pid):
    """The largest visible top-level window of the program, as (id, x, y, width, height)."""
    found = xdotool(display, "search", "--onlyvisible", "--pid", str(pid), check_status=False).split()
    best = None
    for window in found:
        shell = xdotool(display, "getwindowgeometry", "--shell", window, check_status=False)
        values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
        try:
            geometry = (int(window), int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))
        except (KeyError, ValueError):
            continue
        if best is None or geometry[3] * geometry[4] > best[3] * best[4]:
            best = geometry
    return best


def visible_windows(display, pid):
    return set(xdotool(display, "search", "--onlyvisible", "--pid", str(pid), check_status=False).split())


# ---- the X server and the program ----

class Home:
    def __init__(self, root):
        self.root = root
        for folder in ("config", "data", "cache", "run", "tmp", "Desktop", "Documents"):
            os.makedirs(os.path.join(root, folder), mode=0o700, exist_ok=True)

    def env(self, display, resources):
        r = self.root
        # D-Bus and fontconfig, which Qt's X platform loads, keep a few bytes to the end of the
        # process; that is outside this program and would turn a clean quit into a leak report.
        suppressions = os.path.join(r, "leaks.supp")
        with open(suppressions, "w") as out:
            out.write("leak:libdbus-1.so\nleak:libfontconfig.so\n")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("KOLT_", "XDG_", "QT_"))}
        env.update(HOME=r, XDG_CONFIG_HOME=f"{r}/config", XDG_DATA_HOME=f"{r}/data", XDG_CACHE_HOME=f"{r}/cache",
                   XDG_RUNTIME_DIR=f"{r}/run", TMPDIR=f"{r}/tmp", XDG_DESKTOP_DIR=f"{r}/Desktop",
                   XDG_DOCUMENTS_DIR=f"{r}/Documents", DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if resources:
            env["KOLT_RESOURCE_DIR"] = resources
        env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), f"suppressions={suppressions}"]))
        return env

    def command(self, program, project):
        """The command line that starts the program on the project."""
        return [program, project]


class Program:
    """One run of the program on one project; stops it when the run is left unfinished."""

    def __init__(self, args, home, display, project, output_name):
        self.display = display
        self.output_path = os.path.join(home.root, output_name)
        # Called with the display before a failing run's program is stopped.
        self.evidence = (lambda shown: keep_evidence(args.evidence, shown, home.root, failures)) \
            if args.evidence else None
        with open(self.output_path, "w") as output:
            # Output goes to a file: a full pipe would stall the program.
            self.process = subprocess.Popen(home.command(args.program, project), env=home.env(display, args.resources),
                                            cwd=home.root, stdout=output, stderr=subprocess.STDOUT)

    def output(self):
        with open(self.output_path, encoding="utf-8", errors="replace") as output:
            return output.read()

    def stop(self):
        if sys.exc_info()[0] is Failed and self.process.poll() is None and self.evidence is not None:
            self.evidence(self.display)
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=STEP_BOUND_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def main_window(self):
        return poll(lambda: visible_main_window(self.display, self.process.pid), "main window on the display",
                    process=self.process)

    def key(self, keys):
        xdotool(self.display, "key", "--clearmodifiers", keys)


# ---- what the source tree offers ----

class Offers:
    """Which steps the main window offers in the source tree; a step it does not offer yet makes
    the run skip instead of fail. Without a source tree every step counts as offered."""

    def __init__(self, source):
        self.texts = None
        if source:
            self.texts = []
            folder = os.path.join(source, "workspace")
            for base, _, files in os.walk(folder):
                for name in files:
                    if name.endswith((".cpp", ".h")):
                        with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                            self.texts.append(f.read())

    def offers(self, pattern):
        return self.texts is None or any(re.search(pattern, text) for text in self.texts)

    def opening(self):
        return self.offers(r"\bOpenDocument\s*\(const CDW_FilePath&[^;{]*\)\s*(override\s*)?[;{]") and \
            self.offers(r"::LoadProject\s*\(")

    def save_dialog(self):
        return self.offers(r"::RunSaveDialog\s*\(") and self.offers(r"::SaveAs\s*\(")


def step(offered, what, action):
    """Runs action; when it fails and the window does not offer the step yet, the run is skipped."""
    try:
        return action()
    except Failed as failure:
        if offered:
            raise
        raise Skipped(f"{what}: the main window does not offer it yet ({failure})")


# ---- the checks ----

def expected_scale(moved_box, still_box):
    """Screen pixels per inch, from the distance between the rectangles' left and top edges."""
    mx, my = MOVED["bounds"][0], MOVED["bounds"][1]
    sx, sy = STILL["bounds"][0], STILL["bounds"][1]
    return ((still_box[0] - moved_box[0]) / (sx - mx) + (still_box[1] - moved_box[1]) / (sy - my)) / 2


def check_design_on_mat(boxes, window, label):
    """Both rectangles where the same mapping from inches to pixels puts them; returns the scale
    (pixels per inch) and the screen position of the inch origin."""
    moved_box, still_box = boxes
    scale = expected_scale(moved_box, still_box)
    zoom = scale / 96
    check(0.01 <= zoom <= 100, f"{label}: the measured zoom {zoom} is out of the canvas's range")
    origin_x = moved_box[0] - MOVED["bounds"][0] * scale
    origin_y = moved_box[1] - MOVED["bounds"][1] * scale
    for item, box in ((MOVED, moved_box), (STILL, still_box)):
        left, top, right, bottom = item["bounds"]
        want = (origin_x + left * scale, origin_y + top * scale, origin_x + right * scale, origin_y + bottom * scale)
        for got, expected, edge in zip(box, want, ("left", "top", "right", "bottom")):
            check(abs(got - expected) <= PIXEL_SLACK,
                  f"{label}: {item['name']}'s {edge} edge at pixel {got}, its bounds map to {expected:.1f}")
    # The mat's corner (inch 0, 0) lies inside the main window.
    _, wx, wy, ww, wh = window
    check(wx <= origin_x < wx + ww and wy <= origin_y < wy + wh,
          f"{label}: the mat's corner {origin_x:.0f},{origin_y:.0f} lies outside the window {window}")
    return scale, (origin_x, origin_y)


def boxes_at(screen, moved_offset, reference, what, process):
    """Waits until the moved rectangle shows offset by moved_offset pixels from its place in
    reference (and the other where it was); returns the boxes."""
    want = tuple(v + moved_offset[i % 2] for i, v in enumerate(reference[0]))

    def there():
        boxes = screen.design()
        if boxes is None:
            return None
        near = all(abs(a - b) <= PIXEL_SLACK for a, b in zip(boxes[0], want))
        still = all(abs(a - b) <= PIXEL_SLACK for a, b in zip(boxes[1], reference[1]))
        return boxes if near and still else None

    return poll(there, what, process=process)


def region(picture, box, pad):
    """The rows of a picture's pixels in box grown by pad on each side."""
    width, height, rows = picture
    left, top = max(0, box[0] - pad), max(0, box[1] - pad)
    right, bottom = min(width, box[2] + pad), min(height, box[3] + pad)
    return [rows[y][3 * left:3 * right] for y in range(top, bottom)]


def drag(screen, box, offset, process):
    """Presses in the middle of box, waits until the canvas shows that it took the press (the
    selection's frame appears), moves by offset in a few steps and releases. The arrow tool reads
    the pointer when it handles the press, so a move sent before that would shorten the drag.
    Answers whether the press showed: a window busy becoming the active one may show it only
    after the release, and then the drag may come out shorter than offset."""
    display = screen.display
    x, y = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2

    def shown():
        picture = screen.grab()
        found = Screen.box_of(picture, MOVED["is"])
        if found is None or any(abs(a - b) > PIXEL_SLACK for a, b in zip(found, box)):
            return None
        return region(picture, box, 12)

    # The window may still be repainting after it took the keyboard: start from the rectangle
    # on screen where it was found.
    xdotool(display, "mousemove", str(x), str(y))
    before = poll(shown, "the rectangle on screen before the press", process=process)
    xdotool(display, "mousedown", "1")
    try:
        poll(lambda: region(screen.grab(), box, 12) != before, "selection frame after the press",
             PRESS_BOUND_SECONDS, process)
        press_shown = True
    except Failed:
        press_shown = False
    steps = 8
    for i in range(1, steps + 1):
        xdotool(display, "mousemove", str(round(x + offset[0] * i / steps)), str(round(y + offset[1] * i / steps)))
    xdotool(display, "mouseup", "1")
    return press_shown


def moved_by(screen, reference, process):
    """Waits until the dragged rectangle rests elsewhere, its size kept and the other where it was,
    and answers its displacement in pixels."""
    last = [None]

    def resting():
        boxes = screen.design()
        if boxes is None or any(abs(a - b) > PIXEL_SLACK for a, b in zip(boxes[1], reference[1])):
            return None
        moved = boxes[0]
        same_size = all(abs((moved[i + 2] - moved[i]) - (reference[0][i + 2] - reference[0][i])) <= PIXEL_SLACK
                        for i in (0, 1))
        shift = (moved[0] - reference[0][0], moved[1] - reference[0][1])
        stable, last[0] = last[0] == moved, moved
        return shift if same_size and shift != (0, 0) and stable else None

    return poll(resting, "the dragged rectangle at rest in a new place", process=process)


def save_as(program, window, path, offered):
    """Save As from its key, the file name typed into the dialog; waits for the file. A save that
    the program refuses (its error alert comes up in place of the file) is said on standard error and
    tried once more: on a loaded server a typed character can go astray."""
    def attempt():
        before = visible_windows(program.display, program.process.pid)
        program.key("ctrl+shift+s")
        dialog = poll(lambda: visible_windows(program.display, program.process.pid) - before, "save dialog",
                      process=program.process)
        # The name field has the focus and the offered name: replace it by the whole path.
        program.key("ctrl+a")
        xdotool(program.display, "type", "--delay", "20", path)
        program.key("Return")

        def outcome():
            if os.path.isfile(path) and os.path.getsize(path) > 0:
                return "saved"
            shown = visible_windows(program.display, program.process.pid)
            return "refused" if not (dialog & shown) and shown - before else None

        if poll(outcome, f"saved file {path}", process=program.process) == "refused":
            alert = visible_windows(program.display, program.process.pid) - before
            program.key("Return")
            poll(lambda: not (visible_windows(program.display, program.process.pid) & alert), "error alert closing",
                 process=program.process)
            return False
        poll(lambda: not (visible_windows(program.display, program.process.pid) - before), "save dialog closing",
             process=program.process)
        return True

    def run():
        if attempt():
            return
        print(f"the save to {path} was refused; trying once more", file=sys.stderr)
        focus(program, window)
        if not attempt():
            raise Failed(f"the program refused to save {path} twice")

    step(offered, "Save As through the file dialog", run)
    # The closed dialog took the keyboard with it; a window manager would give it back.
    focus(program, window)


def quit_program(program):
    program.key("ctrl+q")
    poll(lambda: program.process.poll() is not None, "end of the program after Quit")
    check(program.process.returncode == 0,
          f"Quit ended the program with status {program.process.returncode}:\n{program.output()[-4000:]}")


def focus(program, window):
    # No window manager runs: the window gets the keyboard by name, as a manager would give it.
    xdotool(program.display, "windowfocus", str(window[0]), check_status=False)
    poll(lambda: xdotool(program.display, "getwindowfocus", check_status=False).strip() == str(window[0]),
         "keyboard focus on the main window", process=program.process)


def click_desk(program, display, desk):
    """Waits for the design on the mat, gives the main window the keyboard and clicks the desk at desk
    (window coordinates); answers the main window."""
    screen = Screen(display, program.process.pid)
    poll(screen.design, "design on the mat", START_BOUND_SECONDS, program.process)
    window = program.main_window()
    focus(program, window)
    _, wx, wy, _, _ = window
    xdotool(display, "mousemove", str(wx + desk[0]), str(wy + desk[1]))
    xdotool(display, "click", "1")
    return window


def harness_arguments(outline_required=True, evidence_help="folder for the screen and the program's output at a failure"):
    """The options every run of the shared harness takes; a script adds its own before parsing."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline", required=outline_required)
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help=evidence_help)
    return parser


def first_run(args, home, display, project, saved, offers):
    program = Program(args, home, display, project, "first.txt")
    try:
        screen = Screen(display, program.process.pid)
        boxes = step(offers.opening(), "opening the project named on the command line",
                     lambda: poll(screen.design, "design on the mat", START_BOUND_SECONDS, program.process))
        window = program.main_window()
        scale, _ = check_design_on_mat(boxes, window, "first start")
        focus(program, window)

        # The arrow tool is current after opening: drag the rectangle from its middle.
        press_shown = drag(screen, boxes[0], DRAG, program.process)
        shift = moved_by(screen, boxes, program.process)
        if press_shown:
            check(all(abs(a - b) <= PIXEL_SLACK for a, b in zip(shift, DRAG)),
                  f"the drag of {DRAG} pixels moved the rectangle by {shift}")
        after = boxes_at(screen, shift, boxes, "the rectangle at its dragged place", program.process)
        program.key("ctrl+z")
        boxes_at(screen, (0, 0), boxes, "the rectangle back after Undo", program.process)
        program.key("ctrl+shift+z")
        boxes_at(screen, shift, boxes, "the rectangle moved again after Redo", program.process)

        save_as(program, window, saved, offers.save_dialog())
        quit_program(program)
        return scale, after, shift, press_shown
    finally:
        program.stop()


def second_run(args, home, display, saved, resaved, offers, moved_boxes):
    program = Program(args, home, display, saved, "second.txt")
    try:
        screen = Screen(display, program.process.pid)
        boxes = poll(screen.design, "saved design on the mat", START_BOUND_SECONDS, program.process)
        window = program.main_window()
        # The same window and the same mat: the moved rectangle shows where the first run left it.
        for got, want in zip(boxes[0] + boxes[1], moved_boxes[0] + moved_boxes[1]):
            check(abs(got - want) <= PIXEL_SLACK, f"second start: design at {boxes}, the first run left {moved_boxes}")
        focus(program, window)
        save_as(program, window, resaved, offers.save_dialog())
        quit_program(program)
    finally:
        program.stop()


def compare_saved(args, project, saved, resaved, scale, shift, press_shown):
    original, first, second = (outline(args.outline, p) for p in (project, saved, resaved))
    check(sorted(first) == sorted(second), f"objects differ after the reopening: {sorted(first)} / {sorted(second)}")
    for key in sorted(set(first) & set(second)):
        kind1, id1, bounds1 = first[key]
        kind2, id2, bounds2 = second[key]
        check((kind1, id1) == (kind2, id2), f"{key}: kind and id {kind1},{id1} became {kind2},{id2}")
        check(all(abs(a - b) <= 1e-9 for a, b in zip(bounds1, bounds2)),
              f"{key}: bounds {bounds1} became {bounds2} after the reopening")
    data1, elements1 = xml_outline(saved)
    data2, elements2 = xml_outline(resaved)
    check(data1 == data2, f"the data element changed after the reopening:\n{data1}\n{data2}")
    check(elements1 == elements2, "the objects' elements or attributes changed after the reopening:\n" +
          "\n".join(f"{a}\n{b}" for a, b in zip(elements1, elements2) if a != b)[:4000])

    # The attributes the project came with survive the first save.
    shapes = {attributes.get("name"): attributes for _, tag, attributes in elements1 if tag == "shape"}
    for item in (MOVED, STILL):
        saved_shape = shapes.get(item["name"], {})
        check(saved_shape.get("fill_color") == str(colour_word(item["rgb"])) and
              saved_shape.get("fill_type") == "color" and saved_shape.get("stroke_type") == "none",
              f"{item['name']}: the saved attributes lost the project's fill or stroke: {saved_shape}")

    # The drag: dx pixels are dx / (96 x zoom) inches, and the zoom is scale / 96.
    def by_name(objects, bounds):
        return [key for key, value in objects.items() if all(abs(a - b) <= 1e-9 for a, b in zip(value[2], bounds))]
    still = by_name(first, STILL["bounds"])
    check(len(still) == 1, f"the rectangle not dragged lost its bounds: {first}")
    moved = [key for key in first if key not in still]
    if check(len(moved) == 1 and len(original) == 2, f"objects after the save: {first}, before: {original}"):
        left, top, right, bottom = first[moved[0]][2]
        # The saved view zoom makes the check exact; without it the measured scale is within a
        # pixel or so.
        try:
            zoom, slack = float(data1["mat_zoom"]), 1e-9
        except (KeyError, ValueError):
            zoom, slack = scale / 96, PIXEL_SLACK / scale
        # A drag moves by whole screen pixels: the saved move is a whole number of them at the
        # saved zoom, to 1e-9 in, and the number is what the screen showed (a pixel of edge
        # shading either way) or, when the press showed before the move, the drag itself.
        pixels = [round((v - MOVED["bounds"][i]) * 96 * zoom) for i, v in enumerate((left, top))]
        want = [MOVED["bounds"][i] + pixels[i] / (96 * zoom) for i in (0, 1)]
        check(abs(left - want[0]) <= slack and abs(top - want[1]) <= slack,
              f"the dragged rectangle's corner is at {left!r},{top!r} in, not whole pixels at zoom {zoom!r} "
              f"from where it was ({want[0]!r},{want[1]!r} for {pixels} pixels)")
        expected = list(DRAG) if press_shown else list(shift)
        check(all(abs(a - b) <= (0 if press_shown else PIXEL_SLACK) for a, b in zip(pixels, expected)),
              f"the saved move is {pixels} pixels; the drag was {DRAG}, the screen showed {shift}")
        check(abs(zoom * 96 - scale) <= 0.02 * scale,
              f"the saved zoom {zoom} is not the one on the screen ({scale / 96:.4f})")
        width, height = MOVED["bounds"][2] - MOVED["bounds"][0], MOVED["bounds"][3] - MOVED["bounds"][1]
        check(abs((right - left) - width) <= 1e-9 and abs((bottom - top) - height) <= 1e-9,
              f"the drag changed the rectangle's size: {first[moved[0]][2]}")


# ---- the library window: a thumbnail dragged onto the canvas ----

# The design tests/app/library_design.cpp makes: an orange rectangle of this size (inches), its
# thumbnail orange as well. Orange is neither the mat, its grid, the rulers, the selection's
# outlines nor the project's two rectangles.
LIBRARY_DESIGN = {"size": (1.5, 1.0), "is": lambda r, g, b: r - b >= 150 and r - g >= 50 and g - b >= 60}
# Mat points (inches) tried in turn as the drop point: clear of the project's rectangles.
DROP_CANDIDATES = ((7.0, 3.0), (9.0, 2.0), (7.0, 9.0), (8.5, 3.0), (2.0, 9.5), (9.0, 9.5), (6.5, 5.5), (1.0, 4.0))
# The Window menu is the second from the right in the menu bar. The window takes Footer, Side Bar
# and Tool Palette out of it at start, so Library is its first item, the one a menu opened from
# the keyboard starts on.
WINDOW_MENU_LEFTS = 2
LIBRARY_ITEM_DOWNS = 0


def box_inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def boxes_meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def window_geometry(display, window):
    shell = xdotool(display, "getwindowgeometry", "--shell", str(window), check_status=False)
    values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
    try:
        return int(window), int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
    except (KeyError, ValueError):
        return None


def geometry_box(geometry):
    _, x, y, width, height = geometry
    return x, y, x + width, y + height


def colour_box_in(picture, is_colour, area, exclude=None):
    """The bounding box of the pixels is_colour accepts inside area (left, top, right, bottom),
    leaving out those inside exclude; None when there are none."""
    width, height, rows = picture
    left, top = max(0, area[0]), max(0, area[1])
    right, bottom = min(width, area[2]), min(height, area[3])
    found = None
    for y in range(top, bottom):
        row = rows[y]
        xs = [x for x in range(left, right)
              if is_colour(row[3 * x], row[3 * x + 1], row[3 * x + 2]) and not (exclude and box_inside(exclude, x, y))]
        if not xs:
            continue
        if found is None:
            found = [xs[0], y, xs[-1] + 1, y + 1]
        else:
            found = [min(found[0], xs[0]), found[1], max(found[2], xs[-1] + 1), y + 1]
    return None if found is None else tuple(found)


def open_library_window(program, window):
    """Window > Library through the menu bar by synthetic input: a click on the bar's first menu,
    the arrow keys to the Window menu and its Library item. Answers the library window's geometry."""
    display, pid = program.display, program.process.pid
    before = visible_windows(display, pid)
    xdotool(display, "mousemove", str(window[1] + 18), str(window[2] + 10))
    xdotool(display, "click", "1")
    first_menu = poll(lambda: visible_windows(display, pid) - before, "the first menu of the menu bar open",
                      process=program.process)
    xdotool(display, "key", *(["Left"] * WINDOW_MENU_LEFTS))
    poll(lambda: (visible_windows(display, pid) - before) - first_menu, "the Window menu open",
         process=program.process)
    xdotool(display, "key", *(["Down"] * LIBRARY_ITEM_DOWNS), "Return")

    def library():
        for candidate in visible_windows(display, pid) - before:
            geometry = window_geometry(display, candidate)
            if geometry is not None and geometry[3] >= 300 and geometry[4] >= 200:
                return geometry
        return None

    geometry = poll(library, "the library window after Window > Library", process=program.process)
    # No window manager places it: moved into the screen's lower right corner, as a user would
    # move it off the mat.
    x, y = max(0, SCREEN[0] - geometry[3]), max(0, SCREEN[1] - geometry[4])
    xdotool(display, "windowmove", str(geometry[0]), str(x), str(y))

    def moved():
        now = window_geometry(display, geometry[0])
        return now if now is not None and (now[1], now[2]) == (x, y) else None

    return poll(moved, "the library window in the screen's corner", process=program.process)


def drop_point(scale, origin, main_box, library_box):
    """A screen point on the mat, inside the main window, far enough from the library window and
    the project's rectangles for the design to land in view."""
    reach = (LIBRARY_DESIGN["size"][0] * scale + 20, LIBRARY_DESIGN["size"][1] * scale + 20)
    for inch_x, inch_y in DROP_CANDIDATES:
        x, y = round(origin[0] + inch_x * scale), round(origin[1] + inch_y * scale)
        around = (x - reach[0], y - reach[1], x + reach[0], y + reach[1])
        if not (main_box[0] <= around[0] and main_box[1] <= around[1] and around[2] <= main_box[2] and
                around[3] <= main_box[3]):
            continue
        if boxes_meet(around, library_box):
            continue
        if any(boxes_meet(around, (origin[0] + item["bounds"][0] * scale, origin[1] + item["bounds"][1] * scale,
                                   origin[0] + item["bounds"][2] * scale, origin[1] + item["bounds"][3] * scale))
               for item in (MOVED, STILL)):
            continue
        return x, y
    raise Failed(f"no place on the mat for the drop clear of the library window {library_box} "
                 f"inside the main window {main_box}")


def drag_thumbnail(program, thumbnail, target):
    """Presses on the thumbnail, moves past the grid's drag distance, waits for the drag's picture
    (a window of its own), moves it to target, waits until the picture follows there, releases,
    and waits until the picture is gone."""
    display, pid = program.display, program.process.pid
    x, y = (thumbnail[0] + thumbnail[2]) // 2, (thumbnail[1] + thumbnail[3]) // 2
    before = visible_windows(display, pid)
    # A press that arrives while the window is still becoming the active one can be taken for
    # the activation alone: then no drag starts, and the gesture is made again.
    picture = None
    for attempt in range(1, THUMBNAIL_DRAG_ATTEMPTS + 1):
        xdotool(display, "mousemove", str(x), str(y))
        xdotool(display, "mousedown", "1")
        for i in range(1, 7):
            xdotool(display, "mousemove", str(x + 8 * i), str(y + 4 * i))
        try:
            picture = poll(lambda: visible_windows(display, pid) - before,
                           "the drag's picture after the press moved past the drag distance",
                           PRESS_BOUND_SECONDS if attempt < THUMBNAIL_DRAG_ATTEMPTS else STEP_BOUND_SECONDS,
                           program.process)
            break
        except Failed:
            xdotool(display, "mouseup", "1")
            if attempt == THUMBNAIL_DRAG_ATTEMPTS:
                raise
    try:
        steps = 12
        sx, sy = x + 48, y + 24
        for i in range(1, steps + 1):
            xdotool(display, "mousemove", str(round(sx + (target[0] - sx) * i / steps)),
                    str(round(sy + (target[1] - sy) * i / steps)))

        def following():
            for window in picture & visible_windows(display, pid):
                geometry = window_geometry(display, window)
                if geometry is not None:
                    box = geometry_box(geometry)
                    grown = (box[0] - 120, box[1] - 120, box[2] + 120, box[3] + 120)
                    if box_inside(grown, *target):
                        return True
            return False

        poll(following, "the drag's picture at the drop point", process=program.process)
    finally:
        xdotool(display, "mouseup", "1")
    poll(lambda: not (picture & visible_windows(display, pid)), "the end of the drag", process=program.process)


def library_run(args, home, display, project, saved):
    env = home.env(display, args.resources)
    made = subprocess.run([args.library_design, str(LIBRARY_DESIGN["size"][0]), str(LIBRARY_DESIGN["size"][1])],
                          env=env, capture_output=True, text=True, timeout=STEP_BOUND_SECONDS)
    if made.returncode != 0:
        raise Failed(f"the library design could not be made: {made.stderr.strip()}")
    program = Program(args, home, display, project, "library.txt")
    try:
        screen = Screen(display, program.process.pid)
        boxes = poll(screen.design, "design on the mat", START_BOUND_SECONDS, program.process)
        window = program.main_window()
        scale, origin = check_design_on_mat(boxes, window, "library run")
        focus(program, window)

        library = open_library_window(program, window)
        library_box = geometry_box(library)
        thumbnail = poll(lambda: colour_box_in(screen.grab(), LIBRARY_DESIGN["is"], library_box),
                         "the design's thumbnail in the library window", process=program.process)
        main_box = geometry_box(window)
        target = drop_point(scale, origin, main_box, library_box)
        drag_thumbnail(program, thumbnail, target)

        want = (LIBRARY_DESIGN["size"][0] * scale, LIBRARY_DESIGN["size"][1] * scale)

        def landed():
            box = colour_box_in(screen.grab(), LIBRARY_DESIGN["is"], main_box, exclude=library_box)
            if box is None:
                return None
            size = (box[2] - box[0], box[3] - box[1])
            return box if all(abs(a - b) <= 2 * PIXEL_SLACK for a, b in zip(size, want)) else None

        placed = poll(landed, "the dropped design on the mat at its size", process=program.process)
        # The design lands at the drop point: the point lies within the design's reach of its box.
        check(abs(placed[0] - target[0]) <= want[0] + PIXEL_SLACK and abs(placed[1] - target[1]) <= want[1] + PIXEL_SLACK,
              f"the design shows at {placed}, dropped at {target}")
        # The project's rectangles did not move (looked for outside the library window, whose
        # selected row may share the second one's hue).
        def in_place():
            picture = screen.grab()
            for item, box in zip((MOVED, STILL), boxes):
                now = colour_box_in(picture, item["is"], main_box, exclude=library_box)
                if now is None or any(abs(a - b) > PIXEL_SLACK for a, b in zip(now, box)):
                    return False
            return True

        poll(in_place, "the project's rectangles where they were", process=program.process)

        focus(program, window)
        save_as(program, window, saved, True)
        quit_program(program)
        return scale, origin, placed
    finally:
        program.stop()


def check_library_saved(args, saved, scale, origin, placed):
    objects = outline(args.outline, saved)
    width, height = LIBRARY_DESIGN["size"]
    designs = [key for key, (_, _, b) in objects.items()
               if abs((b[2] - b[0]) - width) <= 1e-6 and abs((b[3] - b[1]) - height) <= 1e-6]
    if not check(designs, f"the saved project has no object of the design's size: {objects}"):
        return
    # The outermost one is what was placed; the screen showed it where the file puts it.
    key = min(designs, key=lambda k: k.count("/"))
    left, top = objects[key][2][0], objects[key][2][1]
    shown = ((placed[0] - origin[0]) / scale, (placed[1] - origin[1]) / scale)
    check(abs(left - shown[0]) <= PIXEL_SLACK / scale and abs(top - shown[1]) <= PIXEL_SLACK / scale,
          f"the saved design's corner {left!r},{top!r} in is not where the screen showed it ({shown[0]:.3f},{shown[1]:.3f})")
    for item in (MOVED, STILL):
        check(any(all(abs(a - b) <= 1e-9 for a, b in zip(value[2], item["bounds"])) for value in objects.values()),
              f"{item['name']} lost its bounds in the saved project: {objects}")


def grab_screen(display, path):
    subprocess.run(["import", "-display", display, "-window", "root", path], capture_output=True,
                   timeout=STEP_BOUND_SECONDS)


def note_failure(folder, failure, display=None, outputs=(), screen_name="screen.png"):
    """Adds a failure to the evidence folder's list, with the screen and the program's output files
    (each kept as program-<name>). Nothing without a folder."""
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "failures.txt"), "a", encoding="utf-8") as out:
        out.write(f"{failure}\n")
    if display:
        grab_screen(display, os.path.join(folder, screen_name))
    for path in outputs:
        if os.path.exists(path):
            shutil.copy(path, os.path.join(folder, f"program-{os.path.basename(path)}"))


def verdict(body):
    """Runs body and answers the exit status: 0 passed, 1 failed (every failure printed), SKIPPED when
    a step was not offered and nothing failed before."""
    try:
        body()
    except Skipped as skipped:
        for failure in failures:
            print(f"FAILED: {failure}", file=sys.stderr)
        print(f"SKIPPED: {skipped}")
        return 1 if failures else SKIPPED
    except Failed as failure:
        failures.append(str(failure))
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    return 1 if failures else 0


def keep_evidence(folder, display, home, messages):
    """The screen, the program's output and the failures, for whoever reads the report."""
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "failures.txt"), "w", encoding="utf-8") as out:
        out.write("".join(f"{message}\n" for message in messages))
    grab_screen(display, os.path.join(folder, "screen.png"))
    for name in ("first.txt", "second.txt", "library.txt"):
        if os.path.exists(os.path.join(home, name)):
            shutil.copy(os.path.join(home, name), os.path.join(folder, f"program-{name}"))
    print(f"the screen and the program's output at the failure are in {folder}", file=sys.stderr)


def main():
    parser = harness_arguments()
    parser.add_argument("--library-design", help="tool that puts a generated design into the product library; "
                                                 "the run then drags its thumbnail onto the canvas")
    args = parser.parse_args()
    offers = Offers(args.source)

    def body():
        for tool in ("xdotool", "import"):
            need_tool(tool)
        with tempfile.TemporaryDirectory() as folder, XServer() as server:
            home = Home(os.path.join(folder, "home"))
            project = os.path.join(folder, "two rectangles.vrun4")
            saved = os.path.join(folder, "saved.vrun4")
            resaved = os.path.join(folder, "saved again.vrun4")
            write_project(project)
            try:
                if args.library_design:
                    scale, origin, placed = library_run(args, home, server.display, project, saved)
                    check_library_saved(args, saved, scale, origin, placed)
                else:
                    scale, moved_boxes, shift, press_shown = first_run(args, home, server.display, project, saved,
                                                                       offers)
                    second_run(args, home, server.display, saved, resaved, offers, moved_boxes)
                    compare_saved(args, project, saved, resaved, scale, shift, press_shown)
            except Failed as failure:
                note_failure(args.evidence, failure)
                raise

    return verdict(body)


if __name__ == "__main__":
    sys.exit(main())
