#!/usr/bin/env python3
"""Results a user sees at once, walked on a real X server with synthetic input (XTest through
xdotool) and read back from the screen, the program's accessibility tree (AT-SPI on a private
D-Bus session bus), the saved project and the files the program writes.

  x_display_editing_results.py --program KOLTBEAM --source DIR --outline PROJECT_OUTLINE --scenario NAME
                               [--resources DIR] [--evidence DIR]

Scenarios (each a program run of its own):
  nodemarks    a rectangle selected, the node tool chosen from the palette: every corner of the
               rectangle shows a node mark on the screen; a node dragged with that tool leaves
               an undo step that Edit names in words.
  tracecount   a picture imported and Image > Trace Image…: the colour mode chosen, 1 typed as
               the number of colours and Update pressed: an alert refuses the count.
  titlecrawl   a selection taller than 6 in and Effects > Title Crawl… with the angle and height
               it offers: OK is refused in words and the saved project holds the shapes as they were.
  reopenzoom   a zoom typed into the status bar, the project saved and opened again: the status
               bar shows the zoom the saved file records.
  exportname   a project opened as grapes.vrun4 and File > Export…: the dialog offers grapes.svg.
  systemreport Help > Write System Report: the report's screen lines say what the X server says
               of its screen (xwininfo).
After each dialog the main window takes the mouse and the keys again. Every wait is a bounded
poll of a condition. Exit status 0 passed, 1 failed, 77 skipped (a tool the run needs is missing)."""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_menus as ui  # noqa: E402  (menus, dialogs, the canvas's input check)
from x_display_drive import MOVED, colour_box_in, outline, rectangle_element, write_project  # noqa: E402

SKIPPED = 77
# The palette's buttons, in main window coordinates: the arrow tool first, the node tool below it.
NODE_TOOL = (ui.ARROW_TOOL[0], ui.ARROW_TOOL[1] + 32)
# A node mark is a white square with a dark edge centred on its node, 6 pixels wide: just inside
# a filled shape's corner it covers the fill.
INSIDE = (1, 2, 3)


def check(condition, message):
    return ui.check(condition, message)


def keep_screen(program):
    """The screen as it is now, for the evidence of a failure."""
    ui.EVIDENCE["screens"].append(xs.grab_png(program.display, ui.EVIDENCE["folder"], len(ui.EVIDENCE["screens"])))


def screen_picture(program):
    width, height = xs.SCREEN
    rgb = xs.grab(program.display)
    return width, height, [rgb[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def pixel(picture, x, y):
    width, height, rows = picture
    if not (0 <= x < width and 0 <= y < height):
        return (-1, -1, -1)
    row = rows[y]
    return row[3 * x], row[3 * x + 1], row[3 * x + 2]


def corners(box):
    """The box's corners (colour_box_in answers the last coloured pixels) with the way into it."""
    left, top, right, bottom = box
    return [((left, top), (1, 1)), ((right, top), (-1, 1)), ((right, bottom), (-1, -1)), ((left, bottom), (1, -1))]


def shows_mark(picture, corner, item):
    """Whether a node mark covers the fill just inside the corner: most pixels of the 3 x 3 block
    there (clear of the selection frame on the edge itself) are not of the fill's hue."""
    (x, y), (sx, sy) = corner
    inside = [pixel(picture, x + sx * i, y + sy * j) for i in INSIDE for j in INSIDE]
    return sum(not item["is"](*p) for p in inside) >= 5


def edit_undo_title(program):
    entries = program.menus.read("Edit") or {}
    return next((path[-1] for path in entries if path[-1].startswith("Undo")), None)


def rectangle_on_screen(program, item):
    def found():
        box = ui.canvas_box(program)
        return colour_box_in(screen_picture(program), item["is"], box)
    return program.poll(found, f"the rectangle {item['name']} on the mat", xs.START_BOUND_SECONDS)


def start(session, project, name):
    program = session.start((project,) if project else ())
    program.menus = ui.Menus(program)
    program.menus.bar()
    ui.trace(f"[{name}] the program is up")
    return program


def scenario_nodemarks(session):
    project = os.path.join(session.folder, "two rectangles.vrun4")
    write_project(project)
    program = start(session, project, "nodemarks")
    try:
        box = rectangle_on_screen(program, MOVED)
        window = ui.focus_main(program)
        # A click on the rectangle selects it with the arrow tool.
        xs.click(program.display, (box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
        program.poll(lambda: ui.stable_grab(program, ui.canvas_box(program)), "the canvas at rest after the click")
        before = screen_picture(program)
        marked_before = [shows_mark(before, c, MOVED) for c in corners(box)]
        xs.click(program.display, window[1] + NODE_TOOL[0], window[2] + NODE_TOOL[1])

        def marks():
            picture = screen_picture(program)
            shown = [shows_mark(picture, c, MOVED) for c in corners(box)]
            return shown if all(shown) else None

        try:
            program.poll(marks, "a node mark at every corner of the selected rectangle after the node tool was "
                                "chosen", 20)
        except xs.Failed as failure:
            keep_screen(program)
            picture = screen_picture(program)
            check(False, f"[nodemarks] {failure}: marks at the corners {[c for c, _ in corners(box)]}: "
                         f"{[shows_mark(picture, c, MOVED) for c in corners(box)]} (before the node tool: "
                         f"{marked_before})")
        check(not any(marked_before), f"[nodemarks] the corners showed white before the node tool: {marked_before}")
        # The rectangle's top right corner dragged right with the node tool.
        corner = (box[2], box[1])
        xs.xdotool(program.display, "mousemove", str(corner[0]), str(corner[1]))
        xs.xdotool(program.display, "mousedown", "1")
        try:
            for step in range(1, 9):
                xs.xdotool(program.display, "mousemove", str(corner[0] + 5 * step), str(corner[1]))
        finally:
            xs.xdotool(program.display, "mouseup", "1")
        program.poll(lambda: (t := edit_undo_title(program)) is not None and t != "Undo" and t,
                     "an undo step in the Edit menu after the node drag")
        title = edit_undo_title(program)
        check(title is not None and re.fullmatch(r"Undo \(?[A-Za-z][A-Za-z ]*\)?", title) is not None,
              f"[nodemarks] after a node drag Edit offers {title!r}: no undo step named in words")
        ui.quit_through_menu(program, program.menus)
    finally:
        ui.stop(program)


def make_picture(folder):
    path = os.path.join(folder, "four colours.png")
    subprocess.run(["convert", "-size", "120x80", "xc:#ffffff", "-fill", "#d02020", "-draw", "rectangle 10,10 50,40",
                    "-fill", "#2040d0", "-draw", "rectangle 60,20 110,70", "-fill", "#20b040",
                    "-draw", "circle 30,60 30,72", "-density", "96", "-units", "PixelsPerInch", path],
                   check=True, timeout=xs.STEP_BOUND_SECONDS)
    return path


def import_picture(program, path):
    what = "the file dialog of File > Import Image…"
    program.menus.choose(("File", "Import Image…"))
    dialog = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), what, ui.DIALOG_BOUND)
    ui.focus_window(program, dialog, what)
    ui.type_file_name(program, path, what)
    xs.key(program.display, "Return")
    program.poll(lambda: dialog not in ui.open_dialogs(program), f"{what} closed", ui.OK_CLOSE_BOUND)


def dialog_texts(program, window):
    """The names of the labels and the texts of the boxes the accessibility tree shows inside the X
    window's place on the screen."""
    a = program.a11y
    geometry = xs.window_geometry(program.display, window)
    if geometry is None:
        return []
    _, x, y, w, h = geometry
    texts = []
    for top in a.showing_windows():
        if a.find(top, role="menu bar") is not None:
            continue
        for node in a.walk(top):
            role = a.role(node)
            if role not in ("label", "text", "static"):
                continue
            try:
                cx, cy = a.centre(node)
            except Exception:
                continue
            if not (x <= cx < x + w and y <= cy < y + h):
                continue
            name = a.name(node)
            if role == "text":
                try:
                    name = a.Atspi.Text.get_text(node, 0, -1)
                except Exception:
                    pass
            if name:
                texts.append(name)
    return texts


def strings(source):
    table = {}
    path = os.path.join(source, "resources", "English.lproj", "Localizable.strings")
    with open(path, encoding="utf-8") as text:
        for m in re.finditer(r'^"(\d+)"\s*=\s*"((?:[^"\\]|\\.)*)";', text.read(), re.M):
            table[m.group(1)] = m.group(2)
    return table


def alert_over(program, dialog, what):
    """The window that came up over dialog (an alert), once it shows."""
    return program.poll(lambda: next((w for w in ui.open_dialogs(program) if w != dialog), None), what,
                        ui.DIALOG_BOUND)


def answer_alert(program, alert, what):
    # Return: the alert's OK is its default button (a click could meet the dialog's own OK beneath).
    ui.focus_window(program, alert, what)
    xs.key(program.display, "Return")
    program.poll(lambda: alert not in ui.open_dialogs(program), f"{what} closed", ui.CLOSE_BOUND)


def cancel_dialog(program, dialog, what):
    ui.focus_window(program, dialog, what)
    button = ui.dialog_button(program, dialog, ("Cancel",))
    check(button is not None, f"{what}: no Cancel button")
    if button is not None:
        xs.click(program.display, *program.a11y.centre(button))
    program.poll(lambda: dialog not in ui.open_dialogs(program), f"{what} closed by Cancel", ui.CLOSE_BOUND)


def scenario_tracecount(session):
    picture = make_picture(session.folder)
    program = start(session, None, "tracecount")
    texts = strings(session.args.source)
    try:
        import_picture(program, picture)
        program.menus.choose(("Image", "Trace Image…"))
        dialog = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), "the trace dialog", ui.DIALOG_BOUND)
        ui.focus_window(program, dialog, "the trace dialog")
        a = program.a11y
        _, dx, dy, _, _ = xs.window_geometry(program.display, dialog)
        # The mode list ('mMod', the interface file's frame 90 166 200 26): its second item is colour.
        combos = [c for c in a.find_all(a.application(), role="combo box", showing_only=True)
                  if abs(a.centre(c)[0] - (dx + 190)) < 60 and abs(a.centre(c)[1] - (dy + 179)) < 20]
        if not combos:
            raise xs.Failed("the trace dialog shows no mode list")
        ui.choose_in_combo(program, combos[0], lambda names: names[1] if len(names) > 1 else None, "trace modes")
        # The mode value box ('eAub', frame 212 224 56 24) takes the number of colours.
        xs.click(program.display, dx + 240, dy + 236)
        xs.key(program.display, "ctrl+a")
        xs.xdotool(program.display, "type", "--delay", "50", "1")
        update = ui.dialog_button(program, dialog, ("Update",))
        if update is None:
            raise xs.Failed("the trace dialog shows no Update button")
        xs.click(program.display, *a.centre(update))
        try:
            alert = alert_over(program, dialog, "an alert over the trace dialog after 1 colour and Update")
        except xs.Failed as failure:
            keep_screen(program)
            check(False, f"[tracecount] {failure}: the count was taken without a word (the dialog shows "
                         f"{dialog_texts(program, dialog)})")
        else:
            shown = dialog_texts(program, alert)
            check(texts["3030"] in shown, f"[tracecount] the alert says {shown}, not {texts['3030']!r}")
            answer_alert(program, alert, "the colour count alert")
            check(dialog in ui.open_dialogs(program), "[tracecount] the trace dialog closed with the alert")
        if dialog in ui.open_dialogs(program):
            cancel_dialog(program, dialog, "the trace dialog")
        ui.canvas_takes_input(program, "Image > Trace Image…")
        ui.quit_through_menu(program, program.menus)
    finally:
        ui.stop(program)


TALL = {"name": "Tall", "bounds": (2.0, 1.0, 4.0, 8.0), "rgb": (226, 31, 197)}
WIDE = {"name": "Wide", "bounds": (5.0, 3.0, 9.0, 5.0), "rgb": (31, 187, 226)}


def write_tall_project(path):
    mat = 12000
    objects = rectangle_element(TALL, 1) + rectangle_element(WIDE, 2)
    with open(path, "w", encoding="utf-8") as out:
        out.write('<xml version="1.0" encoding="UTF-8">\n<koltwerk version_major="4" version_minor="0">\n'
                  f'<kolt4_data mat_wu="{mat}" mat_hu="{mat}" material_wu="{mat}" material_hu="{mat}">\n'
                  f'<pages><page id="1" name="Page 1"><objects>\n{objects}</objects></page></pages>\n'
                  '</kolt4_data>\n</koltwerk>\n</xml>\n')


def saved_bounds(tool, path):
    """The bounds (inches) of every object of a saved project, as the project reader reads them."""
    return sorted(value[2] for value in outline(tool, path).values())


def scenario_titlecrawl(session):
    project = os.path.join(session.folder, "tall.vrun4")
    write_tall_project(project)
    saved = os.path.join(session.folder, "after title crawl.vrun4")
    program = start(session, project, "titlecrawl")
    texts = strings(session.args.source)
    try:
        program.poll(lambda: ui.program_shows_rectangles(program), "the two rectangles on the mat",
                     xs.START_BOUND_SECONDS)
        program.menus.choose(("Edit", "Select All"))
        program.menus.choose(("Effects", "Title Crawl…"))
        dialog = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), "the Title Crawl dialog",
                              ui.DIALOG_BOUND)
        ui.focus_window(program, dialog, "the Title Crawl dialog")
        offered = dialog_texts(program, dialog)
        ui.trace(f"[titlecrawl] the dialog offers {offered}")
        ok = ui.dialog_button(program, dialog, ("OK",))
        if ok is None:
            raise xs.Failed("the Title Crawl dialog shows no OK button")
        xs.click(program.display, *program.a11y.centre(ok))

        def settled():
            shown = ui.open_dialogs(program)
            if dialog not in shown:
                return "closed"
            return next((w for w in shown if w != dialog), None)

        outcome = program.poll(settled, "the Title Crawl dialog closing or an alert over it", ui.OK_CLOSE_BOUND)
        if outcome == "closed":
            keep_screen(program)
            check(False, "[titlecrawl] OK with a selection past the vanishing line closed the dialog without a word")
        else:
            shown = dialog_texts(program, outcome)
            check(texts["5220"] in shown, f"[titlecrawl] the alert says {shown}, not {texts['5220']!r}")
            answer_alert(program, outcome, "the title crawl alert")
            check(dialog in ui.open_dialogs(program), "[titlecrawl] the Title Crawl dialog closed with the alert")
            if dialog in ui.open_dialogs(program):
                cancel_dialog(program, dialog, "the Title Crawl dialog")
        ui.canvas_takes_input(program, "Effects > Title Crawl…")
        ui.save_as_through_menu(program, program.menus, saved)
        before, after = saved_bounds(session.args.outline, project), saved_bounds(session.args.outline, saved)
        check(len(after) == len(before) and all(abs(a - b) <= 1e-6 for p, q in zip(after, before)
                                                for a, b in zip(p, q)),
              f"[titlecrawl] the saved project's shapes span {after} in, not {before} as before the dialog")
        ui.quit_through_menu(program, program.menus)
    finally:
        ui.stop(program)
    return saved


def status_zoom(program):
    """The zoom the status bar shows, as a percentage, or None."""
    a = program.a11y
    main = next((w for w in a.showing_windows() if a.find(w, role="menu bar") is not None), None)
    if main is None:
        return None
    for node in a.find_all(main, showing_only=True):
        role = a.role(node)
        if role not in ("text", "combo box"):
            continue
        try:
            text = a.Atspi.Text.get_text(node, 0, -1) if role == "text" else a.name(node)
        except Exception:
            continue
        m = re.fullmatch(r"\s*(\d+)\s*%\s*", text or "")
        if m:
            return int(m.group(1)), node
    return None


def scenario_reopenzoom(session):
    project = os.path.join(session.folder, "two rectangles.vrun4")
    write_project(project)
    saved = os.path.join(session.folder, "zoomed.vrun4")
    program = start(session, project, "reopenzoom")
    wanted = 33
    try:
        program.poll(lambda: ui.program_shows_rectangles(program), "the two rectangles on the mat",
                     xs.START_BOUND_SECONDS)
        shown = program.poll(lambda: status_zoom(program), "the status bar's zoom")
        ui.trace(f"[reopenzoom] the status bar shows {shown[0]} %")
        xs.click(program.display, *program.a11y.centre(shown[1]))
        xs.key(program.display, "ctrl+a")
        xs.xdotool(program.display, "type", "--delay", "50", str(wanted))
        xs.key(program.display, "Return")
        program.poll(lambda: (z := status_zoom(program)) is not None and z[0] == wanted,
                     f"the status bar showing {wanted} % after it was typed")
        ui.save_as_through_menu(program, program.menus, saved)
        ui.quit_through_menu(program, program.menus)
    finally:
        ui.stop(program)
    zoom = float(ElementTree.parse(saved).getroot().find(".//kolt4_data").get("mat_zoom"))
    check(abs(zoom * 100 - wanted) < 1, f"[reopenzoom] the saved project records mat_zoom {zoom}, not {wanted} %")
    program = start(session, saved, "reopenzoom")
    try:
        program.poll(lambda: ui.program_shows_rectangles(program), "the two rectangles on the mat",
                     xs.START_BOUND_SECONDS)
        shown = program.poll(lambda: status_zoom(program), "the status bar's zoom")
        check(shown[0] == int(zoom * 100 + 1e-6),
              f"[reopenzoom] the project saved at mat_zoom {zoom} opens at {shown[0]} %")
        ui.quit_through_menu(program, program.menus)
    finally:
        ui.stop(program)


def scenario_exportname(session):
    project = os.path.join(session.folder, "grapes.vrun4")
    write_project(project)
    program = start(session, project, "exportname")
    try:
        program.poll(lambda: ui.program_shows_rectangles(program), "the two rectangles on the mat",
                     xs.START_BOUND_SECONDS)
        program.menus.choose(("File", "Export…"))
        dialog = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), "the export dialog",
                              ui.DIALOG_BOUND)
        ui.focus_window(program, dialog, "the export dialog")
        a = program.a11y

        def offered():
            boxes = a.find_all(a.application(), role="text", showing_only=True)
            names = [a.text(b) for b in boxes]
            return [n for n in names if n and n.lower().endswith(".svg")] or None

        try:
            names = program.poll(offered, "a name ending in .svg in the export dialog", ui.DIALOG_BOUND)
            check("grapes.svg" in names, f"[exportname] File > Export… of grapes.vrun4 offers {names}, not grapes.svg")
        except xs.Failed as failure:
            check(False, f"[exportname] {failure}")
        xs.key(program.display, "Escape")
        program.poll(lambda: dialog not in ui.open_dialogs(program), "the export dialog closed by Escape",
                     ui.CLOSE_BOUND)
        ui.canvas_takes_input(program, "File > Export…")
        ui.quit_through_menu(program, program.menus)
    finally:
        ui.stop(program)


def root_screen(display):
    """Width, height and depth of the root window, as xwininfo reads them from the X server."""
    out = subprocess.run(["xwininfo", "-root", "-display", display], capture_output=True, text=True,
                         check=True, timeout=xs.STEP_BOUND_SECONDS).stdout
    values = {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in out.splitlines() if ":" in line)}
    return int(values["Width"]), int(values["Height"]), int(values["Depth"])


def scenario_systemreport(session):
    report = os.path.join(session.home.root, "Desktop", "KOLT_SysInfo.txt")
    # Shapes on the mat, for the check that the main window takes the mouse and the keys again.
    project = os.path.join(session.folder, "two rectangles.vrun4")
    write_project(project)
    program = start(session, project, "systemreport")
    try:
        program.poll(lambda: ui.program_shows_rectangles(program), "the two rectangles on the mat",
                     xs.START_BOUND_SECONDS)
        program.menus.choose(("Help", "Write System Report"))
        program.poll(lambda: os.path.isfile(report) and "[DRIVE]" in open(report, errors="replace").read(),
                     f"the system report {report}", ui.OK_CLOSE_BOUND)
        # A note may say where the report went.
        ui.close_leftovers(program, "Help > Write System Report")
        ui.canvas_takes_input(program, "Help > Write System Report")
        ui.quit_through_menu(program, program.menus)
    finally:
        ui.stop(program)
    with open(report, errors="replace") as text:
        content = text.read()
    size = re.search(r"^Screen: (-?\d+), (-?\d+)$", content, re.M)
    depth = re.search(r"^Screen Depth: (-?\d+)$", content, re.M)
    width, height, bits = root_screen(session.display)
    check(size is not None and (int(size.group(1)), int(size.group(2))) == (width, height),
          f"[systemreport] the report says {size.group(0) if size else 'no screen size'}; "
          f"the X server's screen is {width} x {height}")
    check(depth is not None and int(depth.group(1)) == bits,
          f"[systemreport] the report says {depth.group(0) if depth else 'no screen depth'}; "
          f"the X server's depth is {bits}")


SCENARIOS = {"nodemarks": scenario_nodemarks, "tracecount": scenario_tracecount, "titlecrawl": scenario_titlecrawl,
             "reopenzoom": scenario_reopenzoom, "exportname": scenario_exportname,
             "systemreport": scenario_systemreport}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--outline", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--scenario", choices=SCENARIOS, required=True)
    parser.add_argument("--evidence")
    args = parser.parse_args()
    args.wm = "none"
    if xs.missing_tool(("Xvfb", "xdotool", "convert", "import", "xwininfo")):
        return SKIPPED
    ui.EVIDENCE["folder"] = args.evidence
    with tempfile.TemporaryDirectory(prefix="results-") as folder, xs.XServer() as server:
        session = ui.Session(args, folder)
        session.display = server.display
        env = session.home.env(server.display, args.resources)
        try:
            with xs.AccessibilityBus(env) as bus:
                session.bus = bus
                SCENARIOS[args.scenario](session)
        except xs.Failed as failure:
            ui.failures.append(f"[{args.scenario}] {failure}")
        if ui.failures:
            ui.keep_evidence(args.evidence, server.display, session)
    return xs.report(ui.failures)


if __name__ == "__main__":
    sys.exit(main())
