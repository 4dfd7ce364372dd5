#!/usr/bin/env python3
"""The Appearance section of the side bar on a real X server, driven only by synthetic input
(XTest, through xdotool).

  x_display_appearance.py --program KOLTBEAM [--resources DIR] [--source DIR] [--evidence DIR]

Uses the harness of x_display_drive.py (the X server, the program's home, screen grabs, Save As,
Quit). The program opens the two-rectangle project, then:
  - a click selects the magenta rectangle, a click on the side bar's Appearance tab brings the
    section forward: its fill swatch shows the rectangle's magenta;
  - a stroke width is typed into the section's width box and Tab finishes it; Save As writes the
    project: the rectangle has that stroke width, the other one its old width;
  - a click on the empty desk gives the keyboard back to the canvas, the undo key undoes the edit,
    and the project saved once more has the old width again.
Every wait is a bounded poll of a condition (a window, pixels, a file, the process's end).

Exit status 0 passed, 1 failed, 77 skipped: the source tree given has no Appearance section yet."""
import argparse
import os
import sys
import tempfile
from xml.etree import ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_drive as drive  # noqa: E402  (the shared harness)

from x_display_drive import Failed, Skipped, check, poll, xdotool  # noqa: E402

# The side bar's tab strip runs down the window's right edge: tab i is centred 24 pixels in from
# it, 140 + 42 (i - 2) down from the window's top; Appearance is the third tab.
TAB_IN, TAB_DOWN = 24, 140
# The front pane's top-left corner, from the window's right edge and top.
PANE_IN, PANE_DOWN = 339, 41
# Points of the pane (its interface-file layout): the fill swatch's middle and the width box's.
FILL_SWATCH = (196, 19)
WIDTH_BOX = (90, 133)
# An empty part of the desk, right of the mat, from the window's top-left corner.
DESK = (900, 400)
TYPED_WIDTH = "3.5"
SLACK = 40


def near(pixel, rgb, slack=SLACK):
    return all(abs(a - b) <= slack for a, b in zip(pixel, rgb))


def pixel_at(picture, point):
    width, height, rows = picture
    x, y = point
    if not (0 <= x < width and 0 <= y < height):
        return (-1, -1, -1)
    row = rows[y]
    return row[3 * x], row[3 * x + 1], row[3 * x + 2]


def click(display, point):
    xdotool(display, "mousemove", str(point[0]), str(point[1]))
    xdotool(display, "click", "1")


def stroke_widths(path):
    """The stroke width of every shape of a saved project, by the shape's name."""
    with open(path, "rb") as source:
        root = ElementTree.fromstring(source.read())
    return {shape.get("name"): shape.get("stroke_width") for shape in root.iter("shape")}


def run(args, home, display, project, saves):
    program = drive.Program(args, home, display, project, "appearance.txt")
    try:
        screen = drive.Screen(display, program.process.pid)
        boxes = poll(screen.design, "design on the mat", drive.START_BOUND_SECONDS, program.process)
        window = program.main_window()
        drive.focus(program, window)
        _, wx, wy, ww, _ = window
        moved = boxes[0]
        click(display, ((moved[0] + moved[2]) // 2, (moved[1] + moved[3]) // 2))

        click(display, (wx + ww - TAB_IN, wy + TAB_DOWN))
        pane = (wx + ww - PANE_IN, wy + PANE_DOWN)
        swatch = (pane[0] + FILL_SWATCH[0], pane[1] + FILL_SWATCH[1])
        poll(lambda: near(pixel_at(screen.grab(), swatch), drive.MOVED["rgb"]),
             "the Appearance section showing the selected rectangle's fill", process=program.process)

        box = (pane[0] + WIDTH_BOX[0], pane[1] + WIDTH_BOX[1])
        click(display, box)
        program.key("ctrl+a")
        xdotool(display, "type", "--delay", "20", TYPED_WIDTH)
        program.key("Tab")
        drive.save_as(program, window, saves[0], True)

        # The Tab left the keyboard in the section; the undo key belongs to the canvas.
        click(display, (wx + DESK[0], wy + DESK[1]))
        program.key("ctrl+z")
        drive.save_as(program, window, saves[1], True)
        drive.quit_program(program)
    finally:
        program.stop()


def check_saves(project, saves):
    before = stroke_widths(project)
    edited, undone = (stroke_widths(path) for path in saves)
    moved, still = drive.MOVED["name"], drive.STILL["name"]
    check(edited.get(moved) is not None and abs(float(edited[moved]) - float(TYPED_WIDTH)) < 1e-9,
          f"the typed width {TYPED_WIDTH} did not reach the selected rectangle: {edited}")
    check(edited.get(still) == undone.get(still), f"the edit reached the rectangle that was not selected: {edited}")
    old = before.get(moved) or undone.get(still)
    check(undone.get(moved) is not None and abs(float(undone[moved]) - float(old)) < 1e-9,
          f"the undo key left the width at {undone.get(moved)}, not {old}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    offers = drive.Offers(args.source)

    def body():
        section = os.path.join(args.source or "", "properties", "CDW_KoltPropertiesSectionUI4Appearance.h")
        if args.source and not os.path.exists(section):
            raise Skipped("the side bar has no Appearance section yet")
        if not (offers.opening() and offers.save_dialog()):
            raise Skipped("the main window has no project opening or save dialog yet")
        for tool in ("xdotool", "import"):
            drive.need_tool(tool)
        with tempfile.TemporaryDirectory() as folder, drive.XServer() as server:
            home = drive.Home(os.path.join(folder, "home"))
            project = os.path.join(folder, "two rectangles.vrun4")
            saves = [os.path.join(folder, f"{name}.vrun4") for name in ("wider stroke", "undone")]
            drive.write_project(project)
            try:
                run(args, home, server.display, project, saves)
                check_saves(project, saves)
            except Failed as failure:
                drive.note_failure(args.evidence, failure, server.display, [os.path.join(home.root, "appearance.txt")])
                raise

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
