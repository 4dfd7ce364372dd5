#!/usr/bin/env python3
"""The blackout outline of a drawing imported from a scaled SVG file, on a real X server, driven
only by synthetic input (XTest through xdotool) with the window read over the accessibility bus;
the exported outline read by Debian's hp2xx.

  x_display_shadow.py --program KOLTBEAM [--resources DIR] [--evidence DIR]

Two SVG files hold a 1 in square in user units that are not the page's: a 4 in page of 4 units
(the square is 1 unit wide) and a 100 mm page of 100 units (the square is 25.4 units wide). One
start per file:
  - File > Import... of the file (its path typed into the file dialog): the square comes in
    selected;
  - the side bar's Style tab, "Blackout, Mitre" chosen in its style list and 0.05 typed into its
    shadow size box;
  - File > Export... as "HPGL Plotter (*.plt)", the PLT options' OK: hp2xx reads the file, and the
    outline it draws spans 1 + 2 x 0.05 in each way (a square grown by 0.05 in on every side with
    mitred corners), reaching the corners of that box;
  - "Blackout, Round" chosen in the list, exported again: the same span, the corners rounded off
    (a corner of the box lies 0.05 (sqrt 2 - 1) in from the outline);
  - 2.1 typed into the side bar's Width box (the selection measures its outline): the square
    becomes 2.1 / 1.1 in wide, and the box and the export show the outline 0.05 in outside it;
  - File > Save As...; a second start opens the saved project (which keeps the style and its
    size) and File > Export... gives the same rounded, resized outline.
After every dialog closes the keyboard must be back on the main window. Every wait is a bounded
poll of a condition. Exit status 0 passed, 1 failed, 77 skipped: hp2xx or xdotool is missing."""
import argparse
import math
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_cut as cutting  # noqa: E402  (starting the program, the keyboard's return, hp2xx)
import x_display_cut_mats as mats  # noqa: E402  (a dialog's coming and its buttons)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

FILES = (
    ("inch view box", '<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in" viewBox="0 0 4 4">'
                      '<path d="M 1 1 H 2 V 2 H 1 Z"/></svg>'),
    ("millimetre page", '<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="100mm" '
                        'viewBox="0 0 100 100"><path d="M 10 10 h 25.4 v 25.4 h -25.4 Z"/></svg>'),
)
SQUARE_INCHES = 1.0
SHADOW_INCHES = 0.05
TYPED_SIZE = "0.05"
STYLES = (("Blackout, Mitre", "mitre"), ("Blackout, Round", "round"))
PLT_FILTER = "HPGL Plotter (*.plt)"
# The side bar's tab strip runs down the window's right edge: tab i is centred 24 pixels in from
# it, 140 + 42 (i - 2) down from the window's top; Style is the fourth tab.
TAB_IN, POSITION_TAB_DOWN, STYLE_TAB_DOWN = 24, 98, 182
# The width typed into the side bar after the styles: the selection measures 1.1 in with its
# outline, so the square becomes 2.1 / 1.1 in wide and its outline must stay 0.05 in outside it.
RESIZED_WIDTH = 2.1
# Plotter units: truncation to whole units, and the outline's simplification (0.1 of 96 per inch).
SLACK_UNITS = 3.0


# ---- the side bar ----

def text_of(program, node):
    try:
        return program.a11y.Atspi.Text.get_text(node, 0, -1)
    except Exception:
        return None


def box_beside(program, window_node, caption, role):
    """The showing control of role on the row of the label caption, right of it (the nearest)."""
    a = program.a11y
    label = a.find(window_node, role="label", name=caption, showing_only=True)
    if label is None:
        return None
    left, top, right, bottom = a.extents(label)
    row = (top + bottom) / 2
    beside = [n for n in a.find_all(window_node, role=role, showing_only=True)
              if abs((a.extents(n)[1] + a.extents(n)[3]) / 2 - row) < 12 and a.extents(n)[0] >= right - 2]
    return min(beside, key=lambda n: a.extents(n)[0]) if beside else None


def main_node(program):
    a = program.a11y
    return next((w for w in a.showing_windows() if a.find(w, role="menu bar") is not None), None)


def style_list(program):
    """The side bar's style list: the showing combo box beside "Style:" that lists the blackout styles."""
    main = main_node(program)
    if main is None:
        return None
    combo = box_beside(program, main, "Style:", "combo box")
    if combo is None:
        return None
    names = {program.a11y.name(i) for i in program.a11y.find_all(combo, role="list item")}
    return combo if STYLES[0][0] in names else None


def show_style_section(program):
    """A click on the Style tab brings the section forward (while it is not showing)."""
    _, x, y, w, _ = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                                 "the main window's place on the screen")
    xs.click(program.display, x + w - TAB_IN, y + STYLE_TAB_DOWN)
    return program.poll(lambda: style_list(program), "the side bar's Style section with its style list")


def choose_style(program, title):
    combo = style_list(program) or show_style_section(program)
    menus_ui.choose_in_combo(program, combo, lambda names: title if title in names else None, "styles")
    program.poll(lambda: program.a11y.name(style_list(program) or combo) == title, f"{title!r} shown as the style")
    cutting.keyboard_back(program, f"the style list's {title!r}")


def type_shadow_size(program):
    """The size typed over the shadow size box, Tab to finish it; the box then shows the size the
    selection has."""
    box = program.poll(lambda: (m := main_node(program)) and box_beside(program, m, "Shadow size:", "text"),
                       "the Style section's shadow size box")
    xs.click(program.display, *program.a11y.centre(box))
    xs.key(program.display, "ctrl+a")
    xs.xdotool(program.display, "type", "--delay", "20", TYPED_SIZE)
    xs.key(program.display, "Tab")

    def shown():
        text = (text_of(program, box) or "").strip()
        try:
            return abs(float(text.split()[0]) - SHADOW_INCHES) < 1e-9 or None
        except (ValueError, IndexError):
            return None

    program.poll(shown, f"the shadow size box showing {TYPED_SIZE} in after Tab")


def resize_width(program, inches, square_width):
    """The side bar's Position and Size tab, the width typed over its Width box and Tab: the side
    bar scales the selection by what its bounds measure, the outline included; the outline is then
    made again at its page distance, so the box shows the square's new width and the outline's."""
    def width_box():
        main = main_node(program)
        return box_beside(program, main, "Width:", "text") if main is not None else None

    if width_box() is None:
        _, x, y, w, _ = xs.visible_main_window(program.display, program.process.pid)
        xs.click(program.display, x + w - TAB_IN, y + POSITION_TAB_DOWN)
    box = program.poll(width_box, "the side bar's Position and Size section with its Width box")
    xs.click(program.display, *program.a11y.centre(box))
    xs.key(program.display, "ctrl+a")
    xs.xdotool(program.display, "type", "--delay", "20", f"{inches}")
    xs.key(program.display, "Tab")

    want = square_width + 2 * SHADOW_INCHES
    read = []

    def shown():
        text = (text_of(program, width_box()) or "").strip()
        read[:] = [text]
        try:
            return abs(float(text.split()[0]) - want) < 2e-3 or None
        except (ValueError, IndexError):
            return None

    try:
        program.poll(shown, f"the Width box showing {want:.3f} in after {inches} and Tab", 20)
    except Failed:
        check(False, f"after {inches} in typed into the Width box it shows {read}, want {want:.3f} in: the "
                     f"square {square_width:.3f} in wide and its outline {SHADOW_INCHES} in outside it")


# ---- the menus' dialogs ----

def import_file(program, menus, path):
    menus.choose(("File", "Import…"))
    chooser = mats.dialog_after(program, [], "the file dialog of Import")
    menus_ui.focus_window(program, chooser, "the file dialog of Import")
    menus_ui.type_file_name(program, path, "the file dialog of Import")
    xs.key(program.display, "Return")
    program.poll(lambda: chooser not in menus_ui.open_dialogs(program), "the file dialog of Import closed",
                 menus_ui.OK_CLOSE_BOUND)
    program.poll(lambda: not menus_ui.open_dialogs(program), "no window left after the import")
    cutting.keyboard_back(program, "the import")


def export_plt(program, menus, path):
    """File > Export... with the PLT type chosen, the path typed, Return, and the PLT options' OK;
    answers the units per inch the options dialog showed."""
    menus.choose(("File", "Export…"))
    chooser = mats.dialog_after(program, [], "the file dialog of Export")
    menus_ui.focus_window(program, chooser, "the file dialog of Export")
    a = program.a11y
    types = program.poll(lambda: next((c for w in a.showing_windows() if a.find(w, role="menu bar") is None
                                       for c in a.find_all(w, role="combo box", showing_only=True)
                                       if any(a.name(i) == PLT_FILTER for i in a.find_all(c, role="list item"))),
                                      None), "the export dialog's list of file types")
    menus_ui.choose_in_combo(program, types, lambda names: PLT_FILTER if PLT_FILTER in names else None, "file types")
    # The type list keeps the keyboard: the name box takes it back by a click.
    name_box = program.poll(lambda: next((b for w in a.showing_windows() if a.find(w, role="menu bar") is None
                                          if (b := box_beside(program, w, "File name:", "text")) is not None), None),
                            "the export dialog's name box")
    xs.click(program.display, *a.centre(name_box))
    menus_ui.type_file_name(program, path, "the file dialog of Export")
    xs.key(program.display, "Return")
    options = mats.dialog_after(program, [chooser], "the PLT export options after the file dialog")
    menus_ui.focus_window(program, options, "the PLT export options")
    units_box = program.poll(lambda: next((box_beside(program, w, "Units per inch:", "text")
                                           for w in a.showing_windows() if a.find(w, role="menu bar") is None
                                           and box_beside(program, w, "Units per inch:", "text") is not None), None),
                             "the PLT options' units per inch")
    units = float(text_of(program, units_box))
    mats.press(program, options, "OK", "the PLT export options")
    program.poll(lambda: os.path.isfile(path) and os.path.getsize(path) > 0, f"the exported file {path}")
    program.poll(lambda: not menus_ui.open_dialogs(program), "no window left after the export")
    cutting.keyboard_back(program, "the export")
    return units


# ---- the checks ----

def check_outline(path, units, corner, folder, label, square=(SQUARE_INCHES, SQUARE_INCHES)):
    """hp2xx's reading of the exported file: one outline, as wide and high as the square (width,
    height in inches) grown by the shadow size on every side; a mitred one reaches the box's
    corners, a rounded one keeps off them by d (sqrt 2 - 1)."""
    with open(path, "rb") as source:
        data = source.read()
    (x0, y0, x1, y1), strokes = cutting.hp2xx_strokes(data, folder, label.replace(" ", "-").replace(",", ""))
    # The mat's length runs along the plotter's x axis or its y axis: the sizes in either order.
    want = sorted((side + 2 * SHADOW_INCHES) * units for side in square)
    got = sorted((x1 - x0, y1 - y0))
    print(f"{label}: hp2xx's range {x0:g},{y0:g} .. {x1:g},{y1:g} ({(x1 - x0) / units:.4f} x "
          f"{(y1 - y0) / units:.4f} in), {len(strokes)} strokes", flush=True)
    check(all(abs(g - w) <= SLACK_UNITS for g, w in zip(got, want)),
          f"{label}: the exported outline spans {(x1 - x0) / units:.4f} x {(y1 - y0) / units:.4f} in, want "
          f"{' x '.join(f'{w / units:.4f}' for w in want)} in (the {square[0]:.4f} x {square[1]:.4f} in square "
          f"grown by {SHADOW_INCHES} in on every side)")
    if not any(len(stroke) > 1 for stroke in strokes):
        check(False, f"{label}: hp2xx drew nothing of the exported file")
        return
    corners = ((x0, y0), (x0, y1), (x1, y0), (x1, y1))
    farthest = max(min(to_segment(c, a, b) for stroke in strokes for a, b in zip(stroke, stroke[1:]))
                   for c in corners)
    if corner == "mitre":
        check(farthest <= SLACK_UNITS, f"{label}: a mitred outline reaches its box's corners; one lies "
                                       f"{farthest:.1f} units from the outline")
    else:
        off = SHADOW_INCHES * (math.sqrt(2) - 1) * units
        check(abs(farthest - off) <= SLACK_UNITS,
              f"{label}: a rounded outline keeps {off:.1f} units off its box's corners, not {farthest:.1f}")


def to_segment(p, a, b):
    """The distance of point p from the segment a b."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


# ---- the run ----

def started(args, display, bus, home, arguments, output):
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
    program = cutting.start(args, env, home, args.program, arguments, output)
    menus = menus_ui.Menus(program)
    menus.bar()
    return program, menus


def note(args, program, home, output, name, label):
    if sys.exc_info()[0] is not None:
        drive.note_failure(args.evidence, f"{name}: {sys.exc_info()[1]}", program.display,
                           [os.path.join(home.root, output)], f"screen-{label}.png")


def file_run(args, display, bus, folder, name, text):
    label = name.replace(" ", "-")
    home = xs.Home(os.path.join(folder, f"home-{label}"))
    svg = os.path.join(folder, f"{label}.svg")
    with open(svg, "w", encoding="utf-8") as out:
        out.write(text)
    saved = os.path.join(folder, f"{label}.vrun4")
    resized = (RESIZED_WIDTH / (SQUARE_INCHES + 2 * SHADOW_INCHES) * SQUARE_INCHES, SQUARE_INCHES)
    output = f"{label}.txt"
    program, menus = started(args, display, bus, home, [], output)
    try:
        import_file(program, menus, svg)
        for title, corner in STYLES:
            choose_style(program, title)
            if corner == STYLES[0][1]:
                type_shadow_size(program)
            plt = os.path.join(folder, f"{label}-{corner}.plt")
            units = export_plt(program, menus, plt)
            check_outline(plt, units, corner, folder, f"{name}, {title}")
        resize_width(program, RESIZED_WIDTH, resized[0])
        plt = os.path.join(folder, f"{label}-resized.plt")
        units = export_plt(program, menus, plt)
        check_outline(plt, units, STYLES[-1][1], folder, f"{name}, resized", resized)
        menus_ui.save_as_through_menu(program, menus, saved)
        cutting.keyboard_back(program, "Save As")
        cutting.quit_program(program, menus)
    finally:
        note(args, program, home, output, name, label)
        program.stop()
    # The project keeps the style and its size; the outline opened from it is the one exported.
    output = f"{label}-reopened.txt"
    program, menus = started(args, display, bus, home, [saved], output)
    try:
        plt = os.path.join(folder, f"{label}-reopened.plt")
        units = export_plt(program, menus, plt)
        check_outline(plt, units, STYLES[-1][1], folder, f"{name}, the saved project opened again", resized)
        cutting.quit_program(program, menus)
    finally:
        note(args, program, home, output, name, f"{label}-reopened")
        program.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)

    def body():
        for tool in ("xdotool", "hp2xx"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        # A short folder of its own: hp2xx keeps file names in small buffers.
        with tempfile.TemporaryDirectory(prefix="shadow-") as folder, xs.XServer() as server:
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                for name, text in FILES:
                    try:
                        file_run(args, server.display, bus, folder, name, text)
                    except Failed as failure:
                        drive.failures.append(f"{name}: {failure}")

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
