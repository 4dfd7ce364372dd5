#!/usr/bin/env python3
"""Path > Offset… on a real X server with synthetic input (XTest through xdotool), the dialog's
boxes and the alerts' texts read over the accessibility bus.

  x_display_path_offset.py --program KOLTBEAM [--resources DIR] [--wm none|openbox] [--evidence DIR]

A one-inch square comes in through File > Import…; in Path > Offset… the distance 0.6 is typed and
the Inset box ticked: the box still holds 0.6. OK then says that an inset of this distance leaves
no outline, Return closes the alert, the dialog stays open with its distance, and Cancel closes it.
A star of 3001 points, each joined to the one 1500 further (millions of crossings), comes in the
same way; OK in Path > Offset… says the outline crosses itself more often than the offset can work
through, and the dialog stays open until Cancel. After each dialog the main window takes the mouse
and the keys again. Every wait is a bounded poll.

Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed."""
import math
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_menus as ui  # noqa: E402  (menus, dialogs, the canvas's input check)

SKIPPED = 77
TYPED = "0.6"
STAR_POINTS, STAR_STEP = 3001, 1500
NOTHING_LEFT = "leaves no outline"
REFUSED = "crosses itself more often than the offset can work through"


def write_square(path):
    with open(path, "w", encoding="ascii") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="2in" viewBox="0 0 200 200">'
                  '<rect x="50" y="50" width="100" height="100" fill="#3050c0"/></svg>\n')


def write_star(path):
    points = []
    for i in range(STAR_POINTS):
        angle = 2 * math.pi * ((i * STAR_STEP) % STAR_POINTS) / STAR_POINTS
        points.append(f"{100 + 90 * math.cos(angle):.4f},{100 + 90 * math.sin(angle):.4f}")
    with open(path, "w", encoding="ascii") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="2in" viewBox="0 0 200 200">'
                  f'<polygon points="{" ".join(points)}" fill="none" stroke="black"/></svg>\n')


def import_file(program, path):
    what = f"the file dialog of Import… for {os.path.basename(path)}"
    ui.focus_main(program)
    program.menus.choose(("File", "Import…"))
    dialog = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), what, ui.DIALOG_BOUND)
    ui.focus_window(program, dialog, what)
    ui.type_file_name(program, path, what)
    xs.key(program.display, "Return")
    program.poll(lambda: dialog not in ui.open_dialogs(program), f"{what} closed", ui.OK_CLOSE_BOUND)


def offset_window(program):
    """The accessible window of the Path Offset dialog, when it shows."""
    a = program.a11y
    return next((w for w in a.showing_windows() if a.name(w) == "Path Offset"), None)


def alert_texts(program):
    """The texts of a showing alert (a window other than the main one and the dialog, with a long
    label), or None."""
    a = program.a11y
    for window in a.showing_windows():
        if a.name(window) == "Path Offset" or a.find(window, role="menu bar") is not None:
            continue
        texts = [a.name(n) for n in a.walk(window) if a.role(n) == "label" and a.showing(n)]
        if any(len(t) > 30 for t in texts):
            return "\n".join(texts)
    return None


def distance_box(program, window):
    """The distance box: the upper of the dialog's two edit boxes."""
    a = program.a11y
    boxes = a.find_all(window, role="text", showing_only=True)
    return min(boxes, key=lambda b: a.extents(b)[1]) if boxes else None


def box_number(program, box):
    text = program.a11y.Atspi.Text.get_text(box, 0, -1)
    found = re.match(r"\s*([0-9]+(?:\.[0-9]*)?)", text)
    return (float(found.group(1)) if found else None), text


def open_offset(program, what):
    ui.focus_main(program)
    program.menus.choose(("Path", "Offset…"))
    window = program.poll(lambda: offset_window(program), f"the Path Offset dialog ({what})", ui.DIALOG_BOUND)
    x_window = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), f"the dialog's window ({what})")
    ui.focus_window(program, x_window, f"the Path Offset dialog ({what})")
    return window, x_window


def press(program, x_window, name, what):
    button = program.poll(lambda: ui.dialog_button(program, x_window, (name,)), f"the {name} button ({what})")
    xs.click(program.display, *program.a11y.centre(button))


def ok_refused(program, window, x_window, words, what):
    """OK: an alert with words comes up; Return closes it and the dialog stays open."""
    press(program, x_window, "OK", what)
    text = program.poll(lambda: alert_texts(program), f"the alert after OK ({what})", ui.DIALOG_BOUND)
    ui.check(words in text, f"[offset] {what}: the alert says {text!r}, not {words!r}")
    alert = program.poll(lambda: [w for w in ui.open_dialogs(program) if w != x_window] or None,
                         f"the alert's window ({what})")
    ui.focus_window(program, alert[0], f"the alert ({what})")
    xs.key(program.display, "Return")
    program.poll(lambda: alert_texts(program) is None, f"the alert gone after Return ({what})", ui.DIALOG_BOUND)
    ui.check(x_window in ui.open_dialogs(program) and offset_window(program) is not None,
             f"[offset] {what}: the dialog closed after the refused OK")


def cancel(program, x_window, what):
    press(program, x_window, "Cancel", what)
    program.poll(lambda: x_window not in ui.open_dialogs(program), f"the dialog closed by Cancel ({what})",
                 ui.OK_CLOSE_BOUND)
    ui.canvas_takes_input(program, f"Path > Offset… ({what})")


def inset_too_far(program):
    what = "an inset of 0.6 in on an inch square"
    window, x_window = open_offset(program, what)
    a = program.a11y
    box = program.poll(lambda: distance_box(program, window), f"the distance box ({what})")
    xs.click(program.display, *a.centre(box))
    xs.key(program.display, "ctrl+a")
    xs.xdotool(program.display, "type", "--delay", "20", TYPED)
    program.poll(lambda: box_number(program, box)[0] == float(TYPED) or None, f"the box holding {TYPED} ({what})")
    inset = program.poll(lambda: a.find(window, role="check box", name="Inset", showing_only=True),
                         f"the Inset box ({what})")
    xs.click(program.display, *a.centre(inset))
    program.poll(lambda: a.checked(inset) or None, f"the Inset box ticked ({what})")
    value, text = box_number(program, box)
    ui.check(value == float(TYPED), f"[offset] ticking Inset changed the typed distance {TYPED} to {text!r}")
    ok_refused(program, window, x_window, NOTHING_LEFT, what)
    value, text = box_number(program, box)
    ui.check(value == float(TYPED), f"[offset] after the refused OK the distance box holds {text!r}, not {TYPED}")
    cancel(program, x_window, what)


def star_refused(program):
    what = "a star of millions of crossings"
    window, x_window = open_offset(program, what)
    ok_refused(program, window, x_window, REFUSED, what)
    cancel(program, x_window, what)


def run(args, folder, square, star):
    with ui.menu_run(args, folder, "offset") as program:
        import_file(program, square)
        inset_too_far(program)
        import_file(program, star)
        star_refused(program)
        ui.quit_through_menu(program, program.menus)


def main():
    args = ui.run_arguments().parse_args()
    if xs.missing_tool(("Xvfb", "xdotool")):
        return SKIPPED
    # A folder of its own with a short name: the paths are typed into the file dialog.
    with tempfile.TemporaryDirectory(prefix="off") as folder:
        try:
            square, star = os.path.join(folder, "square.svg"), os.path.join(folder, "star.svg")
            write_square(square)
            write_star(star)
            run(args, folder, square, star)
        except xs.Failed as failure:
            ui.failures.append(str(failure))
    return xs.report(ui.failures)


if __name__ == "__main__":
    sys.exit(main())
