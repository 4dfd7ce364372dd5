#!/usr/bin/env python3
"""Texts of the other layouts on a real X server, driven only by synthetic input (XTest, through
xdotool): the text tool's pop-up in the palette, clicks on the canvas, typing, and the project
saved through Save As and read back.

  x_display_text_layouts.py --program KOLTBEAM [--resources DIR] --scenario NAME [--evidence DIR]

Scenarios:
  path   the program opens a project with one ellipse; Text on Path is picked from the text
         button's pop-up, the ellipse's outline clicked at its topmost point and a line typed:
         the saved text holds the typed letters in their order, and it starts where the outline
         was clicked (its start offset is the outline's length up to there), not at the outline's
         first point.
  vertical  a vertical text typed with the vertical text tool, a family chosen from Text > Font
         (Liberation Mono, which the dependency script installs): in the saved project every glyph's
         ink is in one column, the middles within a fraction of an inch of each other, running
         down, and every glyph is in the chosen family.
  arched an arched text typed with the arched text tool, 0 typed into the footer's radius box and
         Return: the box shows the old radius again, and a second arched text typed after it
         takes the old default too; the saved project has both at that radius.
  handover  the text on the ellipse as in path, then File > Send to Older Version while a program
         named as the older version runs: the hand-over file holds the ellipse the text follows,
         before the text's glyphs.
  missing  a text typed and saved, the font its glyphs name renamed in the file to one no font
         list holds, the file opened: the missing-font dialog names that font, Replace takes the
         font it offers, the main window takes the mouse and the keys again, and the project saved
         then names the offered font on every glyph.
Every wait is a bounded poll of a condition (a window, pixels, a file, the process's end).

Exit status 0 passed, 1 failed."""
import argparse
import math
import os
import sys
import tempfile
from xml.etree import ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402  (the X session, the buses and the accessibility tree)

xs.ensure_gi()

import x_display_drive as drive  # noqa: E402  (the project's shapes, the screen)
import x_display_menus as menus_walk  # noqa: E402  (the menu bar, Save As and Quit by menu)
import x_display_tool_palette as palette  # noqa: E402  (the palette's buttons and pop-ups)

from xsession import Failed, poll, xdotool  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition

# The text button is the palette's third; its pop-up rows: text, vertical, on a path, arched.
TEXT_INDEX = 2
TEXT_ROWS = {"horizontal": 0, "vertical": 1, "path": 2, "arched": 3}
UNITS = 96
# How far right and down of the pointer a text tool takes its point: the middle of its cursor.
CURSOR_MIDDLE = {"path": 8}

# The ellipse (inches): centre and radii, a closed polygon of many sides that starts at its
# leftmost point and runs over the top to the right.
ELLIPSE = {"name": "Ellipse", "centre": (6.0, 5.0), "radii": (4.0, 2.0), "sides": 180,
           "rgb": (226, 31, 197), "is": lambda r, g, b: r - g >= 100 and b - g >= 80}
TYPED_ON_PATH = "APPLE CIDER HARVEST"


def ellipse_points():
    (cx, cy), (a, b) = ELLIPSE["centre"], ELLIPSE["radii"]
    n = ELLIPSE["sides"]
    return [(cx + a * math.cos(math.pi - 2 * math.pi * k / n), cy - b * math.sin(math.pi - 2 * math.pi * k / n))
            for k in range(n)]


def write_ellipse_project(path):
    corners = [(x * UNITS, y * UNITS) for x, y in ellipse_points()]
    emx, s = 37, 11
    shape = (f'<shape name="{ELLIPSE["name"]}" id="1" fill_type="color" '
             f'fill_color="{drive.colour_word(ELLIPSE["rgb"])}" fill_alpha="1" stroke_type="none" >\n'
             f'<path_list emx="{emx}" >\n<path i="1" s="{s}" pts="{drive.masked_points(corners, emx, 1, s)}" />\n'
             f'</path_list>\n</shape>\n')
    mat = drive.MAT_INCHES * 1000
    with open(path, "w", encoding="utf-8") as out:
        out.write('<xml version="1.0" encoding="UTF-8">\n<koltwerk version_major="4" version_minor="0">\n'
                  f'<kolt4_data mat_wu="{mat}" mat_hu="{mat}" material_wu="{mat}" material_hu="{mat}">\n'
                  f'<pages><page id="1" name="Page 1"><objects>\n{shape}</objects></page></pages>\n'
                  '</kolt4_data>\n</koltwerk>\n</xml>\n')


def pick_text_tool(program, screen, window, layout):
    """Holds the text button until its pop-up shows, moves onto the layout's row until it shows
    highlighted, releases there and waits until the pop-up is gone."""
    display, pid = program.display, program.process.pid
    pane = palette.find_palette(screen, window)
    row_index = TEXT_ROWS[layout]
    before = drive.visible_windows(display, pid)
    button = palette.button_centre(pane, TEXT_INDEX)
    xdotool(display, "mousemove", str(button[0]), str(button[1]))
    xdotool(display, "mousedown", "1")
    try:
        def pop_up():
            for shown in drive.visible_windows(display, pid) - before:
                geometry = drive.window_geometry(display, shown)
                if (geometry is not None and geometry[3] == palette.POPUP_WIDTH and
                        geometry[4] >= palette.ROW_HEIGHT * len(TEXT_ROWS)):
                    return geometry
            return None

        _, px, py, _, _ = poll(pop_up, "the text tools' pop-up while the button is held", process=program.process)
        row = (px + palette.POPUP_WIDTH // 2, py + row_index * palette.ROW_HEIGHT + palette.ROW_HEIGHT // 2)
        palette.move_in_steps(display, button, row)
        poll(lambda: palette.grey(palette.pixel_at(screen.grab(), px + palette.POPUP_WIDTH - 10,
                                                   row[1] - palette.ROW_HEIGHT // 2 + 5), palette.HIGHLIGHT_GREY),
             f"the {layout} text tool's row highlighted under the pointer", process=program.process)
    finally:
        xdotool(display, "mouseup", "1")
    poll(lambda: not (drive.visible_windows(display, pid) - before), "the pop-up closing after the release",
         process=program.process)


def click(display, point):
    xdotool(display, "mousemove", str(int(point[0])), str(int(point[1])))
    xdotool(display, "click", "--delay", "0", "1")


def settled(screen, box, program, what):
    """The box's pixels once two looks in a row agree."""
    looks = []

    def still():
        picture = drive.region(screen.grab(), box, 0)
        looks.append(picture)
        return len(looks) >= 2 and looks[-1] == looks[-2] and picture
    return poll(still, what, process=program.process)


def type_after_click(program, screen, point, typed):
    """Clicks the point, waits until the canvas shows the click taken (the caret and the selection
    drawn there), types the text and waits until the canvas is at rest again."""
    display = program.display
    box = (point[0] - 30, point[1] - 90, point[0] + 30, point[1] + 30)
    before = drive.region(screen.grab(), box, 0)
    click(display, point)
    poll(lambda: drive.region(screen.grab(), box, 0) != before, "the canvas taking the click",
         process=program.process)
    area = screen.canvas_area()
    clicked = settled(screen, area, program, "the canvas at rest after the click")
    xdotool(display, "type", "--delay", "40", typed)
    poll(lambda: drive.region(screen.grab(), area, 0) != clicked, "the typed text drawn", process=program.process)
    settled(screen, area, program, "the canvas at rest after the typing")


def saved_root(path):
    with open(path, "rb") as source:
        return ElementTree.fromstring(source.read())


def glyph_text(element):
    return "".join(chr(int(glyph.get("glyph_id", "0"))) for glyph in element.iter("glyph"))


# ---- scenarios ----

class Run:
    """The program on a project, in the session's home, with the accessibility bus."""

    def __init__(self, session, project, name):
        self.session, self.name = session, name
        self.program = xs.Program(session.args.program, [project], dict(session.bus.env), session.home.root,
                                  os.path.join(session.home.root, f"program-{name}.txt"))
        session.outputs.append(self.program.output_path)
        self.screen = drive.Screen(self.program.display, self.program.process.pid)
        self.menus = menus_walk.Menus(self.program)

    def window(self):
        window = self.program.main_window()
        # What the menu walks read: the main window's id, and no window manager.
        self.program.main_id, self.program.managed = window[0], False
        drive.focus(self.program, window)
        return window

    def save_as(self, path):
        menus_walk.save_as_through_menu(self.program, self.menus, path)
        self.window()

    def quit(self):
        menus_walk.quit_through_menu(self.program, self.menus)

    def stop(self):
        # A failing walk keeps the screen as it was before the program goes.
        evidence = self.session.args.evidence
        if sys.exc_info()[0] is not None and evidence and self.program.process.poll() is None:
            os.makedirs(evidence, exist_ok=True)
            drive.grab_screen(self.program.display, os.path.join(evidence, f"screen-{self.name}.png"))
        self.program.stop()


def text_on_ellipse(run):
    """Text on Path from the palette, a click on the ellipse's topmost point, the line typed."""
    program, screen = run.program, run.screen
    box = program.poll(lambda: (a := screen.canvas_area()) and drive.colour_box_in(screen.grab(), ELLIPSE["is"], a),
                       "the ellipse on the mat", xs.START_BOUND_SECONDS)
    window = run.window()
    pick_text_tool(program, screen, window, "path")
    # The topmost point of the outline: the fill's first pixel there, aimed at with the middle of
    # the tool's cursor picture, which the canvas takes as the point (8 pixels right and down of
    # the pointer's own place).
    left, top, right, bottom = box
    aim = CURSOR_MIDDLE["path"]
    type_after_click(program, screen, ((left + right) // 2 - aim, top + 1 - aim), TYPED_ON_PATH)


def scenario_path(session):
    folder = session.folder
    project = os.path.join(folder, "ellipse.vrun4")
    saved = os.path.join(folder, "on path.vrun4")
    write_ellipse_project(project)
    run = Run(session, project, "path")
    try:
        text_on_ellipse(run)
        run.save_as(saved)
        run.quit()
    finally:
        run.stop()

    root = saved_root(saved)
    texts = list(root.iter("group_text_path"))
    if not check(len(texts) == 1, f"the saved project holds {len(texts)} texts on a path, expected one"):
        return
    got = glyph_text(texts[0])
    check(got == TYPED_ON_PATH, f"the text on the path reads {got!r}, typed was {TYPED_ON_PATH!r}")
    groups = [g for g in root.iter("group_path") if g.find(".//group_text_path") is not None]
    start = float(groups[0].get("start_length", "nan")) if groups else float("nan")
    # The outline's length from its first point (the leftmost) up to the topmost one.
    points = ellipse_points()
    quarter = ELLIPSE["sides"] // 4
    want = sum(math.dist(points[k], points[k + 1]) for k in range(quarter)) * UNITS
    # The click lands within a few pixels of the topmost point: a tenth of an inch along the outline.
    check(abs(start - want) <= 0.1 * UNITS,
          f"the text on the path starts {start} units along the outline, expected about {want:.0f} (the clicked point)")


def hand_over_file(session):
    return os.path.join(session.home.root, "data", "Tarn Welde", "Import", "kolt2.vrun2")


def complete_xml(path):
    try:
        return saved_root(path)
    except (OSError, ElementTree.ParseError):
        return None


def scenario_handover(session):
    """A text on the ellipse, then File > Send to Older Version while a program of the older
    version's name runs: the hand-over file holds the ellipse as well as the glyphs."""
    import shutil
    import subprocess
    folder = session.folder
    project = os.path.join(folder, "ellipse.vrun4")
    write_ellipse_project(project)
    # The older program is known by its executable's name: a copy of sleep under that name.
    older = os.path.join(folder, "kolt2")
    shutil.copy("/bin/sleep", older)
    stand_in = subprocess.Popen([older, "3600"])
    run = Run(session, project, "handover")
    try:
        text_on_ellipse(run)
        run.menus.choose(("File", "Send to Older Version"))
        root = run.program.poll(lambda: complete_xml(hand_over_file(session)), "the hand-over file written")
        alerts = menus_walk.open_dialogs(run.program)
        if not check(not alerts, "an alert came up after File > Send to Older Version"):
            xs.key(run.program.display, "Return")
        run.quit()
    finally:
        run.stop()
        xs.stop_process(stand_in)

    names = [layer.get("name") for layer in root.iter("layer")]
    check(ELLIPSE["name"] in names, f"the hand-over file's layers are {names}: the ellipse the text follows is missing")
    glyphs = [n for n in names if n != ELLIPSE["name"]]
    check(len(glyphs) == len(TYPED_ON_PATH.replace(" ", "")),
          f"the hand-over file has {len(glyphs)} glyph layers, typed were {len(TYPED_ON_PATH.replace(' ', ''))} letters")
    if ELLIPSE["name"] in names:
        check(names.index(ELLIPSE["name"]) == 0, f"the ellipse is not written before its text: {names}")


def write_empty_project(path):
    mat = drive.MAT_INCHES * 1000
    with open(path, "w", encoding="utf-8") as out:
        out.write('<xml version="1.0" encoding="UTF-8">\n<koltwerk version_major="4" version_minor="0">\n'
                  f'<kolt4_data mat_wu="{mat}" mat_hu="{mat}" material_wu="{mat}" material_hu="{mat}">\n'
                  '<pages><page id="1" name="Page 1"><objects>\n</objects></page></pages>\n'
                  '</kolt4_data>\n</koltwerk>\n</xml>\n')


def canvas_point(program, fx, fy):
    """A point of the canvas at fractions of its width and height."""
    left, top, right, bottom = menus_walk.canvas_box(program)
    return left + int((right - left) * fx), top + int((bottom - top) * fy)


TYPED_VERTICAL = "COLUMN"
# A family of the dependency script's fonts, chosen by its name in Text > Font.
VERTICAL_FAMILY = "Liberation Mono"
# Glyph middles of one column lie within this of each other (inches): the glyphs' own widths differ
# by less; each step of a staircase is a glyph's width, over half an inch at the default size.
COLUMN_SLACK = 0.3


def glyph_places(path):
    """Each glyph of the saved project's vertical texts as (middle of its ink across, its place
    down), in inches: its transform's translation plus the middle of its ink box in the em."""
    places = []
    for text in saved_root(path).iter("group_text_vert"):
        for glyph in text.iter("glyph"):
            move = glyph.find("transform")
            em, size = float(glyph.get("em", "1024")), float(glyph.get("font_size", "1"))
            middle = (float(glyph.get("em_xmin", "0")) + float(glyph.get("em_xmax", "0"))) / 2 / em * size
            places.append((float(move.get("g", "0")) / UNITS + middle, float(move.get("h", "0")) / UNITS))
    return places


def scenario_vertical(session):
    folder = session.folder
    project = os.path.join(folder, "empty.vrun4")
    saved = os.path.join(folder, "vertical.vrun4")
    write_empty_project(project)
    run = Run(session, project, "vertical")
    try:
        program, screen = run.program, run.screen
        window = run.window()
        run.menus.bar()
        pick_text_tool(program, screen, window, "vertical")
        type_after_click(program, screen, canvas_point(program, 0.3, 0.15), TYPED_VERTICAL)
        families = [p for p, e in menus_walk.font_families(run.menus) if p[-1] == VERTICAL_FAMILY]
        if not check(families, f"Text > Font does not list {VERTICAL_FAMILY}, which the dependency script installs"):
            return
        area = screen.canvas_area()
        before = settled(screen, area, program, "the vertical text at rest")
        run.menus.choose(families[0])
        program.poll(lambda: drive.region(screen.grab(), area, 0) != before,
                     f"the vertical text redrawn in {VERTICAL_FAMILY}")
        settled(screen, area, program, "the vertical text at rest in its new font")
        run.save_as(saved)
        run.quit()
    finally:
        run.stop()

    places = glyph_places(saved)
    if not check(len(places) == len(TYPED_VERTICAL),
                 f"the saved project has {len(places)} vertical glyphs, typed were {len(TYPED_VERTICAL)}"):
        return
    middles = [round(x, 3) for x, _ in places]
    check(max(middles) - min(middles) <= COLUMN_SLACK,
          f"after the font change the glyphs' middles lie at {middles} in across: not one column")
    downs = [round(y, 3) for _, y in places]
    check(all(b > a for a, b in zip(downs, downs[1:])), f"the glyphs' places {downs} in do not run down the column")
    fonts = menus_walk.saved_font_names(saved)
    check(fonts and all(any(VERTICAL_FAMILY.lower() in v.lower() for v in f) for f in fonts),
          f"the saved glyph fonts are {sorted({' / '.join(f) for f in fonts})}, expected {VERTICAL_FAMILY}")


def footer_box(program, caption):
    """The footer's edit box right of the label caption, on its row; None while it does not show."""
    a = program.a11y
    app = a.application()
    if app is None:
        return None
    label = a.find(app, role="label", name=caption, showing_only=True)
    if label is None:
        return None
    left, top, right, bottom = a.extents(label)
    row = (top + bottom) / 2
    beside = [n for n in a.find_all(app, role="text", showing_only=True)
              if abs((a.extents(n)[1] + a.extents(n)[3]) / 2 - row) < 12 and a.extents(n)[0] >= right - 2]
    return min(beside, key=lambda n: a.extents(n)[0]) if beside else None


def box_text(program, box):
    return program.a11y.Atspi.Text.get_text(box, 0, -1)


def leading_number(text):
    import re
    found = re.match(r"\s*(-?\d+(?:\.\d*)?)", text or "")
    return float(found.group(1)) if found else None


DEFAULT_RADIUS = 3.0


def scenario_arched(session):
    folder = session.folder
    project = os.path.join(folder, "empty.vrun4")
    saved = os.path.join(folder, "arched.vrun4")
    write_empty_project(project)
    run = Run(session, project, "arched")
    try:
        program, screen = run.program, run.screen
        window = run.window()
        pick_text_tool(program, screen, window, "arched")
        type_after_click(program, screen, canvas_point(program, 0.3, 0.35), "ARCH")
        radius = program.poll(lambda: footer_box(program, "Radius:"), "the arched text tool's radius box")
        shown = program.poll(lambda: leading_number(box_text(program, radius)), "a radius in the radius box")
        check(abs(shown - DEFAULT_RADIUS) < 1e-6, f"the radius box shows {shown}, expected the default {DEFAULT_RADIUS}")
        xs.click(program.display, *program.a11y.centre(radius))
        xs.key(program.display, "ctrl+a")
        xs.xdotool(program.display, "type", "--delay", "20", "0")
        program.poll(lambda: leading_number(box_text(program, radius)) == 0.0, "0 typed into the radius box")
        xs.key(program.display, "Return")
        area = screen.canvas_area()
        settled(screen, area, program, "the canvas at rest after Return")
        try:
            program.poll(lambda: leading_number(box_text(program, radius)) not in (None, 0.0),
                         "the radius box showing a radius again after Return", 10)
        except Failed:
            pass
        shown = box_text(program, radius)
        check(leading_number(shown) is not None and abs(leading_number(shown) - DEFAULT_RADIUS) < 1e-6,
              f"after 0 and Return the radius box shows {shown!r}, expected the old radius {DEFAULT_RADIUS}")
        # A second arched text takes the default radius.
        type_after_click(program, screen, canvas_point(program, 0.6, 0.75), "NEW")
        run.save_as(saved)
        run.quit()
    finally:
        run.stop()

    root = saved_root(saved)
    radii = {glyph_text(t): t.get("arch_radius") for t in root.iter("group_text_arch")}
    check(len(radii) == 2, f"the saved project holds the arched texts {sorted(radii)}, typed were ARCH and NEW")
    for text, value in radii.items():
        check(value is not None and abs(float(value) - DEFAULT_RADIUS) < 1e-6,
              f"the arched text {text!r} was saved with the radius {value}, expected {DEFAULT_RADIUS} (0 refused)")


# A family no font list holds: the saved text is made to name it.
MISSING_FAMILY = "Koltish Missing Sans"


def name_missing_font(source, target):
    """The saved project with every glyph's font, and the font it was drawn with, renamed."""
    tree = ElementTree.parse(source)
    for glyph in tree.getroot().iter("glyph"):
        glyph.set("library", MISSING_FAMILY)
        for font in glyph.iter("font"):
            font.set("name", MISSING_FAMILY)
    tree.write(target, encoding="UTF-8")


def shown_label(program, window, text):
    a = program.a11y
    return any(a.name(n) == text for top in a.showing_windows() for n in a.walk(top) if a.role(n) == "label")


def scenario_missing(session):
    """A text typed and saved; its font renamed to one no list holds in the file; the file opened:
    the missing-font dialog names the font, Replace takes the font it offers, the keyboard is back
    on the main window, and the project saved then has that font on every glyph."""
    folder = session.folder
    empty, typed, renamed, replaced = (os.path.join(folder, f"{n}.vrun4") for n in ("empty", "typed", "renamed",
                                                                                     "replaced"))
    write_empty_project(empty)
    run = Run(session, empty, "missing-1")
    try:
        run.window()
        run.program.main_id = run.program.main_window()[0]
        menus_walk.make_text(run.program)
        run.save_as(typed)
        run.quit()
    finally:
        run.stop()
    name_missing_font(typed, renamed)

    run = Run(session, renamed, "missing-2")
    chosen = None
    try:
        program = run.program
        program.main_id = program.main_window()[0]
        program.managed = False
        program.menus = run.menus
        dialog = program.poll(lambda: next(iter(menus_walk.open_dialogs(program)), None),
                              "the missing-font dialog after the project opened", menus_walk.DIALOG_BOUND)
        program.poll(lambda: shown_label(program, dialog, MISSING_FAMILY), f"the dialog naming {MISSING_FAMILY}")
        a = program.a11y
        combo = program.poll(lambda: next((c for top in a.showing_windows() for c in a.find_all(top, "combo box", True)
                                           if a.find(top, role="menu bar") is None), None),
                             "the dialog's list of fonts")
        chosen = program.poll(lambda: a.name(combo) or None, "the font the dialog offers")
        button = program.poll(lambda: menus_walk.dialog_button(program, dialog, ("Replace",)), "the Replace button")
        xs.click(program.display, *a.centre(button))
        program.poll(lambda: dialog not in menus_walk.open_dialogs(program), "the dialog closed after Replace")
        run.menus.choose(("Edit", "Select All"))
        menus_walk.canvas_takes_input(program, "the missing-font dialog")
        run.save_as(replaced)
        run.quit()
    finally:
        run.stop()

    fonts = menus_walk.saved_font_names(replaced)
    check(len(fonts) == len(menus_walk.TYPED),
          f"the saved text has {len(fonts)} glyphs with a font, typed were {len(menus_walk.TYPED)}")
    check(fonts and all(chosen in f for f in fonts),
          f"after Replace the glyphs' fonts are {sorted({' / '.join(f) for f in fonts})}, expected {chosen!r}, "
          "the font the dialog offered")


SCENARIOS = {"path": scenario_path, "vertical": scenario_vertical, "arched": scenario_arched,
             "handover": scenario_handover, "missing": scenario_missing}


class Session:
    def __init__(self, args, folder):
        self.args, self.folder = args, folder
        self.home = xs.Home(os.path.join(folder, "home"))
        self.outputs = []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--scenario", choices=tuple(SCENARIOS), required=True)
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    if args.resources:
        args.resources = os.path.abspath(args.resources)
    try:
        for tool in ("xdotool", "import"):
            xs.need_tool(tool)
        with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
            session = Session(args, folder)
            env = session.home.env(server.display, args.resources)
            with xs.AccessibilityBus(env) as bus:
                session.bus = bus
                try:
                    SCENARIOS[args.scenario](session)
                except Failed as failure:
                    failures.append(str(failure))
                failures.extend(menus_walk.failures)
                if failures:
                    drive.note_failure(args.evidence, "; ".join(failures), server.display, session.outputs)
    except Failed as failure:
        failures.append(str(failure))
    return xs.report(failures)


if __name__ == "__main__":
    sys.exit(main())
