#!/usr/bin/env python3
"""Text > Font on a real X server, driven only by synthetic input (XTest, through xdotool).

  x_display_font.py --program KOLTBEAM [--resources DIR] [--source DIR] [--evidence DIR]

Uses the harness of x_display_drive.py (the X server, the program's home, screen grabs, Save As,
Quit). The program opens the two-rectangle project, then:
  - the text tool of the palette and a click on the mat start a text, typed from the keyboard;
    the arrow tool and a click on the text select it; Save As writes the project;
  - the menu bar's Text menu is opened from the keyboard, the pointer opens its Font submenu and a click
    chooses the submenu's first item: the text's pixels change, and the project saved once more names another font for
    every glyph, one fontconfig lists as installed.
Every wait is a bounded poll of a condition (a window, pixels, a file, the process's end).

Exit status 0 passed, 1 failed, 77 skipped: the source tree given has no font menu or save dialog."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_drive as drive  # noqa: E402  (the shared harness)
import x_display_tool_palette as palette  # noqa: E402  (the palette's geometry)

from x_display_drive import Failed, Skipped, check, poll, xdotool  # noqa: E402

ARROW_INDEX, TEXT_INDEX = 0, 2
# The Text menu is the fourth from the right of the menu bar (Effects, Window and Help follow);
# Font is its first item.
TEXT_MENU_LEFTS = 4
TYPED = "Hi"
# A point on a menu's first item, from the menu's top-left corner.
FIRST_ITEM = (40, 12)
# Where the text starts: right of the magenta rectangle, clear of the other one.
TEXT_OFFSET = (150, 20)
# Around the text start, the region whose pixels show the text (screen pixels).
TEXT_REGION = (-10, -60, 160, 40)


def click(display, point):
    xdotool(display, "mousemove", str(point[0]), str(point[1]))
    xdotool(display, "click", "1")


def button(pane, index):
    return (pane[0] + palette.BUTTON_LEFT + palette.BUTTON_SIZE // 2,
            pane[1] + palette.BUTTON_TOP + index * palette.BUTTON_STEP + palette.BUTTON_SIZE // 2)


def region_pixels(picture, start):
    width, height, rows = picture
    left, top = max(0, start[0] + TEXT_REGION[0]), max(0, start[1] + TEXT_REGION[1])
    right, bottom = min(width, start[0] + TEXT_REGION[2]), min(height, start[1] + TEXT_REGION[3])
    return [bytes(rows[y][3 * left:3 * right]) for y in range(top, bottom)]


def dark_box(picture, start):
    """The box of the near-black pixels (the text's fill) around the start point, or None."""
    width, height, rows = picture
    found = None
    for y in range(max(0, start[1] + TEXT_REGION[1]), min(height, start[1] + TEXT_REGION[3])):
        row = rows[y]
        for x in range(max(0, start[0] + TEXT_REGION[0]), min(width, start[0] + TEXT_REGION[2])):
            if row[3 * x] < 60 and row[3 * x + 1] < 60 and row[3 * x + 2] < 60:
                found = [x, y, x + 1, y + 1] if found is None else \
                    [min(found[0], x), min(found[1], y), max(found[2], x + 1), max(found[3], y + 1)]
    return found


def glyph_fonts(path):
    """The attributes of every glyph's font element in a saved project."""
    with open(path, "rb") as source:
        root = ElementTree.fromstring(source.read())
    return [dict(font.attrib) for glyph in root.iter("glyph") for font in glyph.iter("font")]


def installed_full_names():
    out = subprocess.run(["fc-list", "-f", "%{fullname}\n", ":scalable=true"], capture_output=True, text=True,
                         timeout=drive.STEP_BOUND_SECONDS).stdout
    names = set()
    for line in out.splitlines():
        names.update(name for name in line.split(",") if name)
    return names


def run(args, home, display, project, saves):
    program = drive.Program(args, home, display, project, "font.txt")
    try:
        screen = drive.Screen(display, program.process.pid)
        boxes = poll(screen.design, "design on the mat", drive.START_BOUND_SECONDS, program.process)
        window = program.main_window()
        drive.focus(program, window)
        pane = palette.find_palette(screen, window)
        moved = boxes[0]
        start = (moved[2] + TEXT_OFFSET[0], moved[1] + TEXT_OFFSET[1])
        empty = region_pixels(screen.grab(), start)

        click(display, button(pane, TEXT_INDEX))
        click(display, start)
        xdotool(display, "type", "--delay", "40", TYPED)
        text_box = poll(lambda: dark_box(screen.grab(), start), "the typed text on the mat", process=program.process)
        click(display, button(pane, ARROW_INDEX))
        click(display, ((text_box[0] + text_box[2]) // 2, (text_box[1] + text_box[3]) // 2))
        drive.focus(program, window)
        drive.save_as(program, window, saves[0], True)
        typed = region_pixels(screen.grab(), start)
        check(typed != empty, "the typed text did not show")

        # Text > Font from the keyboard: the bar's first menu, across to Text, into Font, its first item.
        pid = program.process.pid
        before = drive.visible_windows(display, pid)
        xdotool(display, "mousemove", str(window[1] + 18), str(window[2] + 10))
        xdotool(display, "click", "1")
        first = poll(lambda: drive.visible_windows(display, pid) - before, "the first menu of the menu bar open",
                     process=program.process)
        xdotool(display, "key", *(["Left"] * TEXT_MENU_LEFTS))
        text_menu = poll(lambda: (drive.visible_windows(display, pid) - before) - first, "the Text menu open",
                         process=program.process)
        # The pointer on Font opens its submenu; a click on the submenu's first item chooses it.
        text_place = poll(lambda: drive.window_geometry(display, next(iter(text_menu))), "the Text menu's place",
                          process=program.process)
        xdotool(display, "mousemove", str(text_place[1] + FIRST_ITEM[0]), str(text_place[2] + FIRST_ITEM[1]))
        fonts = poll(lambda: (drive.visible_windows(display, pid) - before) - first - text_menu,
                     "the Font submenu open", process=program.process)
        def laid_out():
            # The submenu is shown before it has taken the size of its many items.
            geometry = drive.window_geometry(display, next(iter(fonts)))
            return geometry if geometry is not None and geometry[3] > 300 and geometry[4] > 300 else None

        submenu = poll(laid_out, "the Font submenu at the size of its fonts", process=program.process)
        click(display, (submenu[1] + FIRST_ITEM[0], submenu[2] + FIRST_ITEM[1]))
        poll(lambda: not (drive.visible_windows(display, pid) - before), "the menus closing", process=program.process)
        poll(lambda: region_pixels(screen.grab(), start) != typed, "the text drawn in the chosen font",
             process=program.process)
        drive.focus(program, window)
        drive.save_as(program, window, saves[1], True)
        drive.quit_program(program)
    finally:
        program.stop()


def check_saves(saves):
    typed, chosen = (glyph_fonts(path) for path in saves)
    check(len(typed) == len(TYPED) and len(chosen) == len(TYPED),
          f"the saved text does not have {len(TYPED)} glyphs with a font each: {typed} / {chosen}")
    check(all(font == chosen[0] for font in chosen), f"the glyphs do not share the chosen font: {chosen}")
    check(chosen[0] != typed[0], f"the chosen font did not reach the text: {typed[0]} / {chosen[0]}")
    names = installed_full_names()
    check(any(value in names for value in chosen[0].values()),
          f"the chosen font {chosen[0]} is not one fontconfig lists")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    offers = drive.Offers(args.source)
    try:
        if not (offers.opening() and offers.save_dialog()):
            raise Skipped("the main window has no project opening or save dialog yet")
        for tool in ("xdotool", "import", "fc-list"):
            drive.need_tool(tool)
        with tempfile.TemporaryDirectory() as folder, drive.XServer() as server:
            home = drive.Home(os.path.join(folder, "home"))
            project = os.path.join(folder, "two rectangles.vrun4")
            saves = [os.path.join(folder, f"{name}.vrun4") for name in ("typed", "font chosen")]
            drive.write_project(project)
            try:
                run(args, home, server.display, project, saves)
                check_saves(saves)
            except Failed as failure:
                if args.evidence:
                    os.makedirs(args.evidence, exist_ok=True)
                    with open(os.path.join(args.evidence, "failures.txt"), "a", encoding="utf-8") as out:
                        out.write(f"{failure}\n")
                    subprocess.run(["import", "-display", server.display, "-window", "root",
                                    os.path.join(args.evidence, "screen.png")], capture_output=True,
                                   timeout=drive.STEP_BOUND_SECONDS)
                    output = os.path.join(home.root, "font.txt")
                    if os.path.exists(output):
                        shutil.copy(output, os.path.join(args.evidence, "program-font.txt"))
                raise
    except Skipped as skipped:
        print(f"SKIPPED: {skipped}")
        return 1 if drive.failures else drive.SKIPPED
    except Failed as failure:
        drive.failures.append(str(failure))
    for failure in drive.failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    return 1 if drive.failures else 0


if __name__ == "__main__":
    sys.exit(main())
