#!/usr/bin/env python3
"""Roads of the main window a new user walks at once, on a real X server, driven only by synthetic
input (XTest through xdotool), with the window read over the accessibility bus and the saved
project read back by the project reader (the outline tool).

  x_display_window_roads.py --program KOLTBEAM --outline OUTLINE --scenario SCENARIO
                            [--resources DIR] [--wm none|openbox] [--evidence DIR]

Each start opens a generated project: two pages, the first holding a magenta rectangle behind a
cyan one, the second empty. Scenarios:
  sendtopage  Edit > Select All, Layer > Send to Page..., the other page and OK (a move); then the
              same with Copy ticked. The saved project has the rectangles on the other page in the
              order they had: the one in front stays in front. After the move Ctrl+Z puts them back
              on the first page and Ctrl+Shift+Z sends them again.
  keys        Edit > Select All, then keys pressed in side-bar controls that take them: the Document
              section's fill opacity slider (Left, Home, then BackSpace and Delete) and its Units
              list (Down). Each control takes its keys (the slider's value, the unit); the
              rectangles neither move nor go, as the saved project shows.
  preferences View > Units > Millimetres, Edit > Preferences... and OK: the side bar's Document
              section still says Mm and the Position and Size section measures in mm.
  printalert  File > Print... with no print service: the alert says that no print service was
              found; once Return has closed it, Ctrl+O brings the open dialog and Ctrl+A and Delete
              empty the page, as the saved project shows.
  selectall   Edit > Select All from an empty selection brings the Position and Size section forward
              with the selection's width; a click on the empty mat and one on a rectangle show that
              rectangle's width; Ctrl+A shows the whole selection's width again.
  sendlayers  Layer > Send to Page... moving every object away: the Layers section's list then looks as
              it does for a page without objects.
  palette     the window made 1280 x 690: the quick toolbar's New button shows as it did, not covered
              by the tool palette; with a window manager, a resize asked to 900 x 600 leaves the
              window tall enough that the palette's last tool shows as it did.
  pagebar     File > Open of a three-page project from a two-page one: the page bar then looks as it
              does when the program starts with the three-page project.
After every dialog the keyboard must be back on the main window. Every wait is a bounded poll of a
condition. Exit status 0 passed, 1 failed, 77 skipped: xdotool is missing."""
import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_cut as cutting  # noqa: E402  (starting the program, the keyboard's return)
import x_display_cut_mats as mats  # noqa: E402  (a dialog's coming and its buttons)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence, the project's rectangles)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

BACK, FRONT = drive.MOVED, drive.STILL
SCENARIOS = ("sendtopage", "keys", "preferences", "printalert", "selectall", "pagebar", "sendlayers", "palette")
# Bounds read back from the project are compared to this (inches).
SLACK_INCHES = 1e-6
# The side bar's tab strip runs down the window's right edge: tab i is centred 24 pixels in from it,
# 56 + 42 i down from the window's top: Document is the first, Position and Size the second.
TAB_IN = 24
DOCUMENT_TAB_DOWN, POSITION_TAB_DOWN = 56, 98
OPACITY_CAPTION, UNITS_CAPTION = "Fill opacity:", "Units:"
# One arrow key moves the selection this far.
NUDGE_INCHES = 0.1
MILLIMETRES = "Mm"
SLIDER_PRESSES = 12
NO_SERVICE_TEXT = "No print service was found"
# The Layers section's tab, and where its list's first rows lie: from the window's right edge and
# down from its top.
LAYERS_TAB_DOWN, LAYERS_ROWS = 266, (335, 55, 45, 300)
LAYERS_FIRST_ROW = (205, 77)
# A window smaller than the start size.
SMALLER_WINDOW = (1280, 690)
# A size asked for that would cut the palette off, and the palette's last button (the shapes) in
# the window: left, top, right, bottom from the menu bar's lower left corner.
SMALLEST_ASKED, LAST_TOOL = (900, 600), (3, 516, 33, 546)
# The page bar's top lies this far above the window's bottom edge, and it is this high.
CANVAS_BOTTOM_MARGIN, PAGE_BAR_HEIGHT = 122, 26


# ---- the project ----

def write_two_page_project(path, names=("Page 1", "Page 2"), with_objects=True):
    """The first page: the magenta rectangle, then the cyan one in front of it; the others empty."""
    mat = drive.MAT_INCHES * 1000
    objects = drive.rectangle_element(BACK, 1) + drive.rectangle_element(FRONT, 2) if with_objects else ""
    pages = "".join(f'<page id="{i + 1}" name="{name}"><objects>\n{objects if i == 0 else ""}</objects></page>\n'
                    for i, name in enumerate(names))
    text = ('<xml version="1.0" encoding="UTF-8">\n<koltwerk version_major="4" version_minor="0">\n'
            f'<kolt4_data mat_wu="{mat}" mat_hu="{mat}" material_wu="{mat}" material_hu="{mat}">\n'
            f'<pages>{pages}</pages>\n'
            '</kolt4_data>\n</koltwerk>\n</xml>\n')
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def page_layers(args, path):
    """{page number: [the names of its top-level objects, back to front]}, told by their bounds."""
    layers = {}
    for where, (_, _, bounds) in sorted(drive.outline(args.outline, path).items(),
                                        key=lambda item: (int(item[0].split(":")[0]),
                                                          [int(p) for p in item[0].split(":")[1].split("/")])):
        page, tree = where.split(":")
        if "/" in tree:
            continue
        name = next((item["name"] for item in (BACK, FRONT)
                     if all(abs(a - b) < SLACK_INCHES for a, b in zip(bounds, item["bounds"]))), str(bounds))
        layers.setdefault(int(page), []).append(name)
    return layers


# ---- the session ----

class Session:
    """The X server, the buses and a home of the scenario's own; one start of the program at a time."""

    def __init__(self, args, folder, display, bus):
        self.args, self.folder, self.display, self.bus = args, folder, display, bus
        self.home = xs.Home(os.path.join(folder, "home"))
        self.runs = 0

    def start(self, arguments, extra_env=None):
        self.runs += 1
        self.output = f"program-{self.runs}.txt"
        env = dict(self.home.env(self.display, self.args.resources), DBUS_SESSION_BUS_ADDRESS=self.bus.address)
        env.update(extra_env or {})
        program = cutting.start(self.args, env, self.home, self.args.program, arguments, self.output)
        program.managed = self.args.wm != "none"
        menus = menus_ui.Menus(program)
        menus.bar()
        return program, menus

    def note(self, program, label):
        if sys.exc_info()[0] is not None:
            drive.note_failure(self.args.evidence, f"{label}: {sys.exc_info()[1]}", program.display,
                               [os.path.join(self.home.root, self.output)], f"screen-{label}.png")

    def project(self, name, pages=("Page 1", "Page 2"), objects=True):
        path = os.path.join(self.folder, name)
        write_two_page_project(path, pages, objects)
        return path


def main_node(program):
    a = program.a11y
    return next((w for w in a.showing_windows() if a.find(w, role="menu bar") is not None), None)


def focus_main(program):
    xs.xdotool(program.display, "windowfocus", str(program.main_id), check_status=False)
    program.poll(lambda: xs.xdotool(program.display, "getwindowfocus", check_status=False).strip()
                 == str(program.main_id), "the keyboard on the main window")


def select_all(program, menus):
    menus.choose(("Edit", "Select All"))


def save(program, menus, path):
    menus_ui.save_as_through_menu(program, menus, path)
    cutting.keyboard_back(program, "Save As")


# ---- send to page ----

def send_to_page(program, menus, copy):
    menus.choose(("Layer", "Send to Page…"))
    dialog = mats.dialog_after(program, [], "the Send to Page dialog")
    menus_ui.focus_window(program, dialog, "the Send to Page dialog")
    if copy:
        a = program.a11y
        box = program.poll(lambda: next((b for w in a.showing_windows() if a.find(w, role="menu bar") is None
                                         for b in a.find_all(w, role="check box", showing_only=True)), None),
                           "the Send to Page dialog's Copy box")
        xs.click(program.display, *a.centre(box))
        program.poll(lambda: a.has(box, "CHECKED"), "the Copy box ticked")
    mats.press(program, dialog, "OK", "the Send to Page dialog")
    cutting.keyboard_back(program, "the Send to Page dialog")


def scenario_sendtopage(session):
    want = [BACK["name"], FRONT["name"]]
    for copy in (False, True):
        label = "copy" if copy else "move"
        program, menus = session.start([session.project(f"{label}.vrun4")])
        try:
            focus_main(program)
            select_all(program, menus)
            send_to_page(program, menus, copy)
            saved = os.path.join(session.folder, f"{label}-saved.vrun4")
            save(program, menus, saved)
            layers = page_layers(session.args, saved)
            check(layers.get(1) == want,
                  f"Send to Page ({label}): the other page holds {layers.get(1)} back to front, want {want} "
                  "(the front rectangle stays in front)")
            check((layers.get(0) or []) == (want if copy else []),
                  f"Send to Page ({label}): the first page holds {layers.get(0)} afterwards")
            # The move is one step: Ctrl+Z puts both pages back, Ctrl+Shift+Z makes it again.
            for keys, step, first, other in (("ctrl+z", "undone", want, []), ("ctrl+shift+z", "redone", [], want)):
                if copy:
                    break
                focus_main(program)
                xs.key(program.display, keys)
                saved = os.path.join(session.folder, f"{label}-{step}.vrun4")
                save(program, menus, saved)
                layers = page_layers(session.args, saved)
                check((layers.get(0) or []) == first and (layers.get(1) or []) == other,
                      f"{keys} after Send to Page: the pages hold {layers.get(0)} and {layers.get(1)} back to "
                      f"front, want {first} and {other}")
            cutting.quit_program(program, menus)
        finally:
            session.note(program, f"sendtopage-{label}")
            program.stop()


# ---- the side bar ----

def text_of(program, node):
    try:
        return program.a11y.Atspi.Text.get_text(node, 0, -1)
    except Exception:
        return None


def beside(program, caption, role):
    """The main window's showing control of role on the row of the label caption, right of it."""
    a = program.a11y
    main = main_node(program)
    label = a.find(main, role="label", name=caption, showing_only=True) if main is not None else None
    if label is None:
        return None
    left, top, right, bottom = a.extents(label)
    row = (top + bottom) / 2
    found = [n for n in a.find_all(main, role=role, showing_only=True)
             if abs((a.extents(n)[1] + a.extents(n)[3]) / 2 - row) < 12 and a.extents(n)[0] >= right - 2]
    return min(found, key=lambda n: a.extents(n)[0]) if found else None


def side_bar_tab(program, down):
    """A click on the side bar's tab strip, down pixels from the window's top."""
    _, x, y, w, _ = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                                 "the main window's place on the screen")
    xs.click(program.display, x + w - TAB_IN, y + down)


def section_control(program, caption, role, tab_down, what):
    """The control beside caption, its section brought forward by its tab when it does not show."""
    if beside(program, caption, role) is None:
        side_bar_tab(program, tab_down)
    return program.poll(lambda: beside(program, caption, role), what)


def value_of(program, node):
    try:
        return program.a11y.Atspi.Value.get_current_value(node)
    except Exception:
        return None


def bounds_after(session, program, menus, label):
    saved = os.path.join(session.folder, f"{label}-saved.vrun4")
    save(program, menus, saved)
    return named_bounds(session.args, saved)


def named_bounds(args, path):
    """{name: bounds} of the saved project's top-level objects, told by their size."""
    found = {}
    for where, (_, _, bounds) in drive.outline(args.outline, path).items():
        if "/" in where.split(":")[1]:
            continue
        for item in (BACK, FRONT):
            size = (item["bounds"][2] - item["bounds"][0], item["bounds"][3] - item["bounds"][1])
            if abs(bounds[2] - bounds[0] - size[0]) < 1e-6 and abs(bounds[3] - bounds[1] - size[1]) < 1e-6:
                found[item["name"]] = bounds
    return found


def check_unmoved(bounds, what):
    for item in (BACK, FRONT):
        got = bounds.get(item["name"])
        check(got is not None and all(abs(a - b) < SLACK_INCHES for a, b in zip(got, item["bounds"])),
              f"{what}: the {item['name']} rectangle is at {got}, want it where it was, {item['bounds']}")


def press_keys(program, keys, count=1):
    for _ in range(count):
        xs.key(program.display, *keys)


# ---- keys in side-bar controls ----

def scenario_keys(session):
    program, menus = session.start([session.project("keys.vrun4")])
    try:
        focus_main(program)
        select_all(program, menus)
        # The Document section's fill opacity slider: a click gives it the keyboard.
        slider = section_control(program, OPACITY_CAPTION, "slider", DOCUMENT_TAB_DOWN,
                                 "the Document section's fill opacity slider")
        xs.click(program.display, *program.a11y.centre(slider))
        program.poll(lambda: program.a11y.has(slider, "FOCUSED"), "the keyboard on the opacity slider")
        before = value_of(program, slider)
        press_keys(program, ("Left",), SLIDER_PRESSES)
        program.poll(lambda: value_of(program, slider) != before, "the slider's value changed by Left")
        press_keys(program, ("Home",))
        check_unmoved(bounds_after(session, program, menus, "keys-slider-arrows"),
                      f"{SLIDER_PRESSES} x Left and Home on the fill opacity slider")
        xs.click(program.display, *program.a11y.centre(slider))
        program.poll(lambda: program.a11y.has(slider, "FOCUSED"), "the keyboard on the opacity slider again")
        press_keys(program, ("BackSpace",))
        press_keys(program, ("Delete",))
        check_unmoved(bounds_after(session, program, menus, "keys-slider-erase"),
                      "BackSpace and Delete on the fill opacity slider")
        # A click on the pasteboard beside the mat gives the keys back to the page: Ctrl+A and Right
        # nudge both rectangles, though the slider had the keyboard.
        xs.click(program.display, *program.a11y.centre(slider))
        program.poll(lambda: program.a11y.has(slider, "FOCUSED"), "the keyboard on the opacity slider once more")
        _, wx, wy, ww, wh = program.main_window()
        xs.click(program.display, wx + int(ww * 0.6), wy + wh // 2)
        program.poll(lambda: not program.a11y.has(slider, "FOCUSED"), "the keyboard off the slider after a click beside the mat")
        press_keys(program, ("ctrl+a",))
        press_keys(program, ("Right",))
        nudged = bounds_after(session, program, menus, "keys-canvas-right")
        for item in (BACK, FRONT):
            got = nudged.get(item["name"])
            want = [item["bounds"][0] + NUDGE_INCHES, item["bounds"][1], item["bounds"][2] + NUDGE_INCHES, item["bounds"][3]]
            check(got is not None and all(abs(a - b) < SLACK_INCHES for a, b in zip(got, want)),
                  f"Right after a click beside the mat: the {item['name']} rectangle is at {got}, want {want}")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "keys-slider")
        program.stop()
    # The Document section's Units list: Down there chooses the next unit.
    program, menus = session.start([session.project("keys-units.vrun4")])
    try:
        focus_main(program)
        select_all(program, menus)
        units = section_control(program, UNITS_CAPTION, "combo box", DOCUMENT_TAB_DOWN,
                                "the Document section's Units list")
        unit = program.a11y.name(units)
        # The list opened by a click and its own unit clicked again: the list keeps the keyboard.
        a = program.a11y
        menus_ui.choose_in_combo(program, units, lambda names: unit if unit in names else None, "units")
        program.poll(lambda: a.has(units, "FOCUSED"), "the keyboard on the Units list")
        press_keys(program, ("Down",))
        program.poll(lambda: program.a11y.name(units) != unit, f"the Units list on another unit than {unit!r}")
        check_unmoved(bounds_after(session, program, menus, "keys-units-down"), "Down in the Units list")
        # The Layers list: a click on its first row selects that rectangle; Down there is the list's.
        layers_list_box(program)
        _, x, y, w, _ = xs.visible_main_window(program.display, program.process.pid)
        xs.click(program.display, x + w - LAYERS_FIRST_ROW[0], y + LAYERS_FIRST_ROW[1])
        press_keys(program, ("Down",), 3)
        check_unmoved(bounds_after(session, program, menus, "keys-layers-down"), "Down in the Layers list")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "keys-units")
        program.stop()


# ---- preferences in a millimetre document ----

def scenario_preferences(session):
    program, menus = session.start([session.project("preferences.vrun4")])
    try:
        focus_main(program)
        menus.choose(("View", "Units", "Millimetres"))
        units = program.poll(lambda: (u := beside(program, UNITS_CAPTION, "combo box")) is not None
                             and program.a11y.name(u) == MILLIMETRES and u, "the Document section saying Mm")
        menus.choose(("Edit", "Preferences…"))
        dialog = mats.dialog_after(program, [], "the Preferences dialog")
        menus_ui.focus_window(program, dialog, "the Preferences dialog")
        mats.press(program, dialog, "OK", "the Preferences dialog")
        cutting.keyboard_back(program, "the Preferences dialog")
        check(program.a11y.name(units) == MILLIMETRES,
              f"after Preferences OK the Document section says {program.a11y.name(units)!r}, want {MILLIMETRES!r}")
        select_all(program, menus)
        width = section_control(program, "Width:", "text", POSITION_TAB_DOWN, "the Position and Size Width box")
        shown = program.poll(lambda: text_of(program, width), "the Width box's text")
        want = (FRONT["bounds"][2] - BACK["bounds"][0]) * 25.4
        try:
            number = float(shown.split()[0])
        except (ValueError, IndexError):
            number = None
        check(number is not None and abs(number - want) < 0.05,
              f"after Preferences OK the Width box shows {shown!r}, want {want:.2f} mm")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "preferences")
        program.stop()


# ---- the print alert without a print service ----

def scenario_printalert(session):
    # A CUPS socket nobody listens on: there is no print service.
    absent = {"CUPS_SERVER": os.path.join(session.folder, "no-cups.sock")}
    program, menus = session.start([session.project("print.vrun4")], absent)
    try:
        focus_main(program)
        menus.choose(("File", "Print…"))
        alert = mats.dialog_after(program, [], "the alert of File > Print… without a print service")
        texts = program.poll(lambda: [t for t in cutting.window_texts(program) if "print" in t.lower()],
                             "the alert's text")
        check(any(NO_SERVICE_TEXT in t for t in texts),
              f"the print alert says {texts}, want it to say {NO_SERVICE_TEXT!r}")
        check(not any("Bad file descriptor" in t for t in texts), f"the print alert says {texts}")
        # Return, not a click: a click on the main window would give it the keyboard by itself.
        menus_ui.focus_window(program, alert, "the print alert")
        xs.key(program.display, "Return")
        program.poll(lambda: alert not in menus_ui.open_dialogs(program), "the print alert closed by Return",
                     menus_ui.OK_CLOSE_BOUND)
        cutting.keyboard_back(program, "the print alert")
        # The window's shortcuts work again: Ctrl+O brings the open dialog, Escape closes it.
        xs.key(program.display, "ctrl+o")
        chooser = mats.dialog_after(program, [], "the open dialog after Ctrl+O")
        menus_ui.focus_window(program, chooser, "the open dialog")
        xs.key(program.display, "Escape")
        program.poll(lambda: chooser not in menus_ui.open_dialogs(program), "the open dialog closed by Escape",
                     menus_ui.OK_CLOSE_BOUND)
        cutting.keyboard_back(program, "the open dialog")
        # The keys reach the window: Ctrl+A selects both rectangles and Delete deletes them.
        xs.key(program.display, "ctrl+a")
        xs.key(program.display, "Delete")
        saved = os.path.join(session.folder, "print-deleted.vrun4")
        save(program, menus, saved)
        check(not named_bounds(session.args, saved),
              f"Ctrl+A and Delete after the print alert left {sorted(named_bounds(session.args, saved))}")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "printalert")
        program.stop()


# ---- Position and Size after Select All ----

def inches_in(program, box):
    text = (text_of(program, box) or "").strip()
    try:
        return float(text.split()[0])
    except (ValueError, IndexError):
        return None


def width_shows(program, want, what):
    """Waits for the Position and Size section's Width box (showing by itself) to read want inches."""
    read = []

    def shown():
        box = beside(program, "Width:", "text")
        value = inches_in(program, box) if box is not None else None
        read[:] = [value]
        return value is not None and abs(value - want) < 1e-3

    try:
        program.poll(shown, f"the Width box reading {want} in {what}", 20)
    except Failed:
        check(False, f"{what} the Position and Size section's Width box reads {read[0] if read else None}, "
                     f"want {want} in" + ("" if read and read[0] is not None else " (the section does not show)"))


def scenario_selectall(session):
    union = FRONT["bounds"][2] - BACK["bounds"][0]
    front = FRONT["bounds"][2] - FRONT["bounds"][0]
    program, menus = session.start([session.project("select.vrun4")])
    try:
        focus_main(program)
        screen = drive.Screen(program.display, program.process.pid)
        _, still = program.poll(screen.design, "both rectangles on the mat")
        # From an empty selection the section comes forward by itself.
        select_all(program, menus)
        width_shows(program, union, "after Edit > Select All from an empty selection")
        # A click on the empty mat beside the cyan rectangle clears the selection; one on the
        # rectangle selects it; then the select all key: the numbers are each selection's.
        xs.click(program.display, still[0] - 40, still[3] - 5)
        program.poll(lambda: beside(program, "Width:", "text") is None, "the Position and Size section gone "
                     "with the selection", 20)
        xs.click(program.display, (still[0] + still[2]) // 2, (still[1] + still[3]) // 2)
        width_shows(program, front, "after a click on the cyan rectangle")
        xs.key(program.display, "ctrl+a")
        width_shows(program, union, "after Ctrl+A")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "selectall")
        program.stop()


# ---- the Layers list after a Send to Page move ----

def layers_list_box(program):
    """The Layers section brought forward by its tab: the place of its list's first rows on the
    screen (the list draws itself; the accessibility tree holds no rows)."""
    side_bar_tab(program, LAYERS_TAB_DOWN)
    _, x, y, w, _ = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                                 "the main window's place on the screen")
    left, top, right, bottom = LAYERS_ROWS
    return x + w - left, y + top, x + w - right, y + bottom


def scenario_sendlayers(session):
    # What the list shows for a page without objects: a start on such a page.
    program, menus = session.start([session.project("empty first.vrun4", objects=False)])
    try:
        box = layers_list_box(program)
        empty = program.poll(lambda: menus_ui.stable_grab(program, box), "the Layers list at rest")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "sendlayers-reference")
        program.stop()
    program, menus = session.start([session.project("send layers.vrun4")])
    try:
        focus_main(program)
        box = layers_list_box(program)
        select_all(program, menus)
        listed = program.poll(lambda: (g := menus_ui.stable_grab(program, box)) is not None and g != empty and g,
                              "the Layers list showing the rectangles")
        send_to_page(program, menus, False)
        try:
            program.poll(lambda: menus_ui.stable_grab(program, box) == empty, "the Layers list emptied", 20)
        except Failed:
            shown = "the rows of the rectangles sent away" if menus_ui.stable_grab(program, box) == listed else "rows"
            check(False, f"after Send to Page moved every object away the Layers list still shows {shown}, not the "
                         "empty list of a page without objects")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "sendlayers")
        program.stop()


# ---- the page bar after File > Open ----

OTHER_PAGES = ("Front", "Inside", "Back")


def page_bar_box(program):
    """The strip of page tabs under the canvas, on the screen (left, top, right, bottom)."""
    _, x, y, w, h = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                                 "the main window's place on the screen")
    top = y + h - CANVAS_BOTTOM_MARGIN
    return x + 36, top, x + w - 347, top + PAGE_BAR_HEIGHT


def settled_page_bar(program):
    box = page_bar_box(program)
    return program.poll(lambda: menus_ui.stable_grab(program, box), "the page bar at rest")


def open_through_menu(program, menus, path):
    menus.choose(("File", "Open…"))
    chooser = mats.dialog_after(program, [], "the file dialog of Open")
    menus_ui.focus_window(program, chooser, "the file dialog of Open")
    menus_ui.type_file_name(program, path, "the file dialog of Open")
    xs.key(program.display, "Return")
    program.poll(lambda: chooser not in menus_ui.open_dialogs(program), "the file dialog of Open closed",
                 menus_ui.OK_CLOSE_BOUND)
    cutting.keyboard_back(program, "File > Open")


def scenario_pagebar(session):
    first = session.project("two pages.vrun4")
    other = session.project("three pages.vrun4", OTHER_PAGES)
    # The page bar as a start with the other project shows it: the outside reading to compare with.
    program, menus = session.start([other])
    try:
        program.poll(lambda: drive.Screen(program.display, program.process.pid).design(), "the rectangles on the mat")
        wanted = settled_page_bar(program)
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "pagebar-reference")
        program.stop()
    program, menus = session.start([first])
    try:
        program.poll(lambda: drive.Screen(program.display, program.process.pid).design(), "the rectangles on the mat")
        before = settled_page_bar(program)
        check(before != wanted, "the page bars of a two-page and a three-page project look alike: no reading")
        open_through_menu(program, menus, other)
        try:
            program.poll(lambda: menus_ui.stable_grab(program, page_bar_box(program)) == wanted,
                         "the page bar showing the opened project's three pages", 20)
        except Failed:
            shown = "the first project's tabs" if settled_page_bar(program) == before else "other tabs"
            check(False, f"after File > Open of a project with the pages {OTHER_PAGES} the page bar shows {shown}, "
                         "not what a start with that project shows")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "pagebar")
        program.stop()


# ---- the tool palette in a smaller window ----

def new_button(program):
    """The quick toolbar's first button (New): the leftmost of the window's lowest row of buttons."""
    a = program.a11y
    main = main_node(program)
    buttons = a.find_all(main, role="push button", showing_only=True) if main is not None else []
    if not buttons:
        return None
    lowest = max(a.extents(n)[1] for n in buttons)
    return min((n for n in buttons if a.extents(n)[1] == lowest), key=lambda n: a.extents(n)[0])


def palette_bottom_box(program):
    """The palette's lowest tool button as the window's start lays it out, on the screen: the
    palette keeps to the window's top-left corner."""
    a = program.a11y
    bar = a.find(main_node(program), role="menu bar")
    x, y = a.extents(bar)[0], a.extents(bar)[3]
    left, top, right, bottom = LAST_TOOL
    return x + left, y + top, x + right, y + bottom


def scenario_palette(session):
    program, menus = session.start([session.project("palette.vrun4")])
    try:
        program.poll(lambda: drive.Screen(program.display, program.process.pid).design(), "the rectangles on the mat")
        button = program.poll(lambda: new_button(program), "the quick toolbar's New button")
        shown = program.poll(lambda: menus_ui.stable_grab(program, program.a11y.extents(button)),
                             "the New button at rest")
        # Its place is found once (the palette keeps to the window's corner): a walk of the window's
        # nodes on each look would space the looks too far apart for a picture at rest.
        tool_box = program.poll(lambda: palette_bottom_box(program), "the palette's last tool")
        last_tool = program.poll(lambda: menus_ui.stable_grab(program, tool_box), "the palette's last tool at rest")
        width, height = SMALLER_WINDOW
        xs.xdotool(program.display, "windowsize", str(program.main_id), str(width), str(height))
        program.poll(lambda: (g := xs.window_geometry(program.display, program.main_id)) and g[3:] == (width, height),
                     f"the main window at {width} x {height}")

        # Found once: a walk of every button on each look would space the looks too far apart for a
        # picture at rest.
        moved = program.poll(lambda: new_button(program), f"the New button in the window of {width} x {height}")

        def uncovered():
            return menus_ui.stable_grab(program, program.a11y.extents(moved)) == shown

        try:
            program.poll(uncovered, f"the New button drawn whole in the window of {width} x {height}", 20)
        except Failed:
            check(False, f"in a window of {width} x {height} the quick toolbar's New button does not show as it did "
                         "(the tool palette covers it)")
        if program.managed:
            # Smaller still: the window manager keeps the window tall enough for every tool.
            width, height = SMALLEST_ASKED
            xs.xdotool(program.display, "windowsize", str(program.main_id), str(width), str(height))
            program.poll(lambda: (g := xs.window_geometry(program.display, program.main_id)) and g[3] == width,
                         f"the main window {width} wide")
            try:
                program.poll(lambda: menus_ui.stable_grab(program, tool_box) == last_tool,
                             f"the palette's last tool drawn whole after a resize to {width} x {height}", 20)
            except Failed:
                check(False, f"after a resize to {width} x {height} the tool palette's last tool (the shapes) does "
                             f"not show as it did: the window is {xs.window_geometry(program.display, program.main_id)}")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "palette")
        program.stop()


# ---- the run ----

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--scenario", choices=SCENARIOS, required=True)
    parser.add_argument("--wm", choices=xs.WINDOW_MANAGERS, default="none")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)

    def body():
        if shutil.which("xdotool") is None:
            raise Skipped("xdotool is not installed (scripts/install-deps.sh installs it)")
        # A short folder of its own: the bus and the print service keep socket paths in it.
        with tempfile.TemporaryDirectory(prefix="roads-") as folder, xs.XServer() as server:
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.WindowManager(args.wm, server.display, bus_home.root), \
                    xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                session = Session(args, folder, server.display, bus)
                globals()[f"scenario_{args.scenario}"](session)

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
