#!/usr/bin/env python3
"""The Engrave window of the laser edition on a real X server, driven only by synthetic input
(XTest through xdotool) with the window read over the accessibility bus: the field it shows, the
preset it names and the custom settings kept over a restart.

  x_display_engrave_settings.py --program KOLTBEAM --page CUT_PAGE [--resources DIR] [--evidence DIR]

The laser edition (the program as built, the engraver its configured machine) on the page of a
square, a circle and a filled text (written by CUT_PAGE), the mat turned horizontal under
Device > Orientation, so that the job's x axis runs back from the far edge of the field:
  - Device > Engrave with…: the General pane names the engraver's first model, whose
    "< Original Settings >" hold the model's work area as their field, not the mat's; with that
    preset chosen the Paper pane shows the mat's field (its height as the width), and the job that
    Save to File writes is laid out on that field: its first raster block (the text) starts the
    field's width less the text's lower edge from the job's origin, at the job's own dots per inch;
  - the window opened again names "< Custom Settings >" (the job took the preset with the mat's
    field); in the Pens pane pen 1's power is typed, the table shows it and the preset list names
    "< Custom Settings >"; Cancel, and the next opening shows both again;
  - File > Quit, a new start: the Engrave window names "< Custom Settings >" with the typed power.
After each closing of the window the X server's keyboard focus is the main window's again. Every
wait is a bounded poll of a condition. Exit status 0 passed, 1 failed, 77 skipped: xdotool is
missing."""
import argparse
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_cut as cut_run  # noqa: E402  (the laser edition's set-up and the job's decoding)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

MODEL = "Brisa"
# Its work area, the field of its factory preset: 458 x 305 mm.
MODEL_FIELD = (458 / 25.4, 305 / 25.4)
ORIGINAL, CUSTOM = "< Original Settings >", "< Custom Settings >"
POWER = "73"
JOB_NAME = "field job"
# A job's first raster block lands within this many dots of where the field puts it.
DOT_SLACK = 2


# ---- the Engrave window ----

def engrave_window(program, menus):
    """Device > Engrave with…; answers the window."""
    titles = [path[1] for path in (menus.read("Device") or {}) if len(path) == 2]
    engrave = next((t for t in titles if t.startswith("Engrave")), None)
    if engrave is None:
        raise Failed(f"the laser edition's Device menu has no Engrave item: {titles}")
    menus.choose(("Device", engrave))
    return cut_run.new_dialog(program, [], "the Engrave window after Device > Engrave…")


def combo_listing(program, item):
    """The showing combo box whose list holds item."""
    a = program.a11y

    def found():
        app = a.application()
        for combo in a.find_all(app, role="combo box", showing_only=True) if app else ():
            if any(a.name(i) == item for i in a.find_all(combo, role="list item")):
                return combo
        return None

    return program.poll(found, f"the combo box listing {item!r}")


def show_tab(program, title):
    a = program.a11y
    tab = program.poll(lambda: a.find(a.application(), role="page tab", name=title, showing_only=True),
                       f"the Engrave window's {title} tab")
    xs.click(program.display, *a.centre(tab))
    program.poll(lambda: a.name(a.find(a.application(), role="page tab list", showing_only=True) or tab) == title,
                 f"the {title} pane in front")


def preset_shown(program):
    show_tab(program, "General")
    return program.a11y.name(combo_listing(program, ORIGINAL))


def box_beside(program, caption):
    """The showing text box on the row of the label caption, right of it."""
    a = program.a11y

    def found():
        app = a.application()
        label = a.find(app, role="label", name=caption, showing_only=True) if app else None
        if label is None:
            return None
        left, top, right, bottom = a.extents(label)
        row = (top + bottom) / 2
        boxes = [b for b in a.find_all(app, role="text", showing_only=True)
                 if abs((a.extents(b)[1] + a.extents(b)[3]) / 2 - row) < 12 and a.extents(b)[0] >= right - 2]
        return min(boxes, key=lambda b: a.extents(b)[0]) if boxes else None

    return program.poll(found, f"the box beside {caption!r}")


def box_text(program, box):
    return program.a11y.Atspi.Text.get_text(box, 0, -1)


def paper_field(program):
    """The Paper pane's field width and height as shown."""
    show_tab(program, "Paper")
    return tuple(box_text(program, box_beside(program, caption)) for caption in ("Field width:", "Field height:"))


def pen_cells(program, pen):
    """The Pens table's row of the pen, its cells by column title."""
    a = program.a11y
    app = a.application()
    headers = sorted(a.find_all(app, role="table column header", showing_only=True), key=lambda h: a.extents(h)[0])
    cells = a.find_all(app, role="table cell", showing_only=True)
    first = next((c for c in cells if a.name(c) == str(pen) and
                  a.extents(c)[0] == min(a.extents(d)[0] for d in cells)), None)
    if first is None or not headers:
        return None
    row = sorted((c for c in cells if a.extents(c)[1] == a.extents(first)[1]), key=lambda c: a.extents(c)[0])
    return {a.name(h): c for h, c in zip(headers, row)}


def pen_power(program, pen=1):
    show_tab(program, "Pens")
    row = program.poll(lambda: pen_cells(program, pen), f"pen {pen}'s row in the Pens table")
    return program.a11y.name(row["Power (%)"])


def type_pen_power(program, window, value, pen=1):
    """Pen's row clicked, the power box's text replaced by typing, Tab to leave it."""
    a = program.a11y
    show_tab(program, "Pens")
    row = program.poll(lambda: pen_cells(program, pen), f"pen {pen}'s row in the Pens table")
    xs.click(program.display, *a.centre(row["Pen"]))
    box = box_beside(program, "Power (%):")
    program.poll(lambda: box_text(program, box) != "", "the power box showing the chosen pen")
    menus_ui.focus_window(program, window, "the Engrave window")
    xs.click(program.display, *a.centre(box))
    program.poll(lambda: a.has(box, "FOCUSED"), "the keyboard in the power box")
    xs.key(program.display, "ctrl+a")
    xs.xdotool(program.display, "type", "--delay", "20", value)
    xs.key(program.display, "Tab")
    program.poll(lambda: pen_power(program, pen) == value, f"pen {pen}'s power {value} in the Pens table")


def close_window(program, window, button, what):
    xs.click(program.display, *program.a11y.centre(cut_run.button_of(program, window, button, "the Engrave window")))
    program.poll(lambda: not menus_ui.open_dialogs(program), f"the Engrave window closed by {button}",
                 menus_ui.OK_CLOSE_BOUND)
    cut_run.keyboard_back(program, what)


def save_to_file(program, window, folder):
    """Save to File..., a folder chosen with Choose..., the job's name typed, Save; the message
    after the save closed by its OK. Answers the job's bytes."""
    a = program.a11y
    xs.click(program.display, *a.centre(cut_run.button_of(program, window, "Save to File...", "the Engrave window")))
    save = cut_run.new_dialog(program, [window], "the Save to File window")
    xs.click(program.display, *a.centre(cut_run.button_of(program, save, "Choose...", "the Save to File window")))
    chooser = cut_run.new_dialog(program, [window, save], "the folder chooser after Choose...")
    menus_ui.focus_window(program, chooser, "the folder chooser")
    menus_ui.type_file_name(program, folder, "the folder chooser")
    xs.key(program.display, "Return")
    program.poll(lambda: chooser not in menus_ui.open_dialogs(program), "the folder chooser closed by Return",
                 menus_ui.OK_CLOSE_BOUND)

    def name_box():
        # The Engrave window beneath has editable boxes too: the Save window's own, by its title.
        title = xs.window_name(program.display, save)
        for top in a.showing_windows():
            if a.name(top) == title:
                return next((n for n in a.find_all(top, role="text", showing_only=True) if a.has(n, "EDITABLE")), None)
        return None

    xs.click(program.display, *a.centre(program.poll(name_box, "the Save to File window's name box")))
    xs.xdotool(program.display, "type", "--delay", "20", JOB_NAME)
    known = menus_ui.open_dialogs(program)
    xs.click(program.display, *a.centre(cut_run.button_of(program, save, "Save", "the Save to File window")))
    job = os.path.join(folder, JOB_NAME + ".engrave")

    def said():
        for other in menus_ui.open_dialogs(program):
            button = menus_ui.dialog_button(program, other, ("OK",)) if other not in known else None
            if button is not None:
                return button
        return None

    xs.click(program.display, *a.centre(program.poll(said, "the message after the job was saved",
                                                     cut_run.JOB_BOUND_SECONDS)))
    program.poll(lambda: not menus_ui.open_dialogs(program), "every window of the engrave run closed",
                 menus_ui.OK_CLOSE_BOUND)
    cut_run.keyboard_back(program, "the engrave job was saved")
    with open(job, "rb") as source:
        return source.read()


# ---- the job ----

def first_raster_move(data):
    """The job's resolution (*t R, &u D) and the absolute head move (*p X, *p Y) before its first
    raster block (!r M), in the engraver's dots."""
    resolution, move = cut_run.raster_part(data)[0], {}
    for m in cut_run.ESCAPE.finditer(data):
        family, group, value, letter = m.groups()
        if (family, group, letter) == (b"!", b"r", b"M"):
            break
        if (family, group) == (b"*", b"p") and letter in (b"X", b"Y") and value[:1] not in (b"+", b"-"):
            move[letter.decode()] = int(value)
    return resolution, (move.get("X"), move.get("Y"))


def check_job_field(data, field_width, text):
    (xres, yres), (x, y) = first_raster_move(data)
    if not check(xres and yres and x is not None and y is not None,
                 f"the job names no resolution ({xres}, {yres}) or no head move ({x}, {y}) before its raster part"):
        return
    left, _, _, bottom = text
    # The horizontal mat turns the design: its y runs back from the field's far edge along x.
    want = ((field_width - bottom) * xres, left * yres)
    print(f"the text's raster block starts at {x}, {y} dots; on a field {field_width:g} in wide at "
          f"{xres} x {yres} dots per inch it belongs at {want[0]:.1f}, {want[1]:.1f}", flush=True)
    check(abs(x - want[0]) <= DOT_SLACK and abs(y - want[1]) <= DOT_SLACK,
          f"the job's text starts at {x}, {y} dots; on the field {field_width:g} in wide that the Paper pane "
          f"showed it belongs at {want[0]:.1f}, {want[1]:.1f}")


def inches(text):
    found = re.fullmatch(r"\s*([\d.]+)\s*in\s*", text)
    return float(found.group(1)) if found else None


def mat_inches(program):
    """The Document section's mat size, width and height in inches."""
    shown = menus_ui.document_mat_size(program)
    numbers = re.findall(r"[\d.]+", shown or "")
    if len(numbers) != 2:
        raise Failed(f"the side bar shows the mat size {shown!r}")
    return float(numbers[0]), float(numbers[1])


# ---- the runs ----

def first_run(program, menus, jobs, extents):
    cut_run.turn_mat(program, menus, "Horizontal")
    mat_width, mat_height = mat_inches(program)

    window = engrave_window(program, menus)
    show_tab(program, "General")
    model = program.a11y.name(combo_listing(program, MODEL))
    check(model == MODEL, f"the Engrave window's General pane names the model {model!r}, not {MODEL!r}")
    menus_ui.choose_in_combo(program, combo_listing(program, ORIGINAL), lambda names: ORIGINAL, "presets")
    width, height = paper_field(program)
    print(f"{ORIGINAL} on a {mat_width:g} x {mat_height:g} in mat: the Paper pane shows {width} x {height}", flush=True)
    check((inches(width), inches(height)) == (round(mat_height, 2), round(mat_width, 2)),
          f"with {ORIGINAL} (a field of {MODEL_FIELD[0]:.2f} x {MODEL_FIELD[1]:.2f} in) the Paper pane shows the "
          f"field {width} x {height}, not the {mat_height:g} x {mat_width:g} in of the mat the job is laid out on")
    data = save_to_file(program, window, jobs)
    check_job_field(data, inches(width) if inches(width) else mat_height, extents["text"])

    window = engrave_window(program, menus)
    shown = preset_shown(program)
    check(shown == CUSTOM, f"the Engrave window opened after a job of {ORIGINAL} on another field names {shown!r}, "
                           f"not {CUSTOM!r}, which holds the mat's field")
    type_pen_power(program, window, POWER)
    shown = preset_shown(program)
    check(shown == CUSTOM, f"after pen 1's power was typed the preset list names {shown!r}, not {CUSTOM!r}")
    close_window(program, window, "Cancel", "the Engrave window's Cancel")
    check_custom(program, menus, "the Engrave window opened again")


def check_custom(program, menus, when):
    window = engrave_window(program, menus)
    shown, power = preset_shown(program), pen_power(program)
    print(f"{when}: the preset list names {shown!r}, pen 1's power is {power}", flush=True)
    check(shown == CUSTOM, f"{when}: the preset list names {shown!r}, not {CUSTOM!r}")
    check(power == POWER, f"{when}: pen 1's power is {power!r}, not the {POWER} typed")
    close_window(program, window, "Cancel", f"{when} closed by Cancel")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--page", required=True, help="the tool that writes the page and prints its extents")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program, args.page = os.path.abspath(args.program), os.path.abspath(args.page)

    def body():
        if shutil.which("xdotool") is None:
            raise Skipped("xdotool is not installed (scripts/install-deps.sh installs it)")
        with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
            page = os.path.join(folder, "page.vrun4")
            extents = cut_run.write_page(args.page, page)
            jobs = os.path.join(folder, "jobs")
            os.makedirs(jobs)
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            home = xs.Home(os.path.join(folder, "home"))
            cut_run.engraver_preferences(home)
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                env = dict(home.env(server.display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
                outputs = [os.path.join(home.root, name) for name in ("first.txt", "second.txt")]
                for name, run in (("first.txt", lambda p, m: first_run(p, m, jobs, extents)),
                                  ("second.txt", lambda p, m: check_custom(p, m, "after a new start"))):
                    program = cut_run.start(args, env, home, args.program, [page], name)
                    try:
                        menus = menus_ui.Menus(program)
                        menus.bar()
                        run(program, menus)
                        cut_run.quit_program(program, menus)
                    finally:
                        if sys.exc_info()[0] is not None:
                            drive.note_failure(args.evidence, sys.exc_info()[1], server.display, outputs)
                        program.stop()
            drive.failures.extend(menus_ui.failures)
            if drive.failures and args.evidence:
                drive.note_failure(args.evidence, "; ".join(drive.failures), server.display, outputs)

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
