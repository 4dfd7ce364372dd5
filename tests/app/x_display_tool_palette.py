#!/usr/bin/env python3
"""The tool palette on a real X server, driven only by synthetic input (XTest, through xdotool).

  x_display_tool_palette.py --program KOLTBEAM --outline PROJECT_OUTLINE [--resources DIR]
                            [--source DIR] [--evidence DIR]

Uses the harness of x_display_drive.py (the X server, the program's home, screen grabs, Save As,
Quit). The program opens the two-rectangle project, then:
  - the shapes button of the palette is held until its pop-up opens (the program's own 0.25 s
    timer), the pointer moves onto the star's row and is released there;
  - a level drag on an empty part of the mat draws a star, and Save As writes it: the saved project
    has the two rectangles and one more object, of the drag's size around where it began;
  - the node button is pressed and the star's point in the drag's direction (the middle of its
    right edge in the saved file) is dragged further right;
    saved again, the star reaches that much further and the rectangles did not move;
  - the undo key twice, saved once more: the project is the two rectangles alone, where they were.
Every wait is a bounded poll of a condition (a window, pixels, a file, the process's end).

Exit status 0 passed, 1 failed, 77 skipped: the source tree given has no tool palette yet."""
import os
import sys
import tempfile

# The harness is imported from the source tree, which is left without compiled copies.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_drive as drive  # noqa: E402  (the shared harness)

from x_display_drive import Failed, Skipped, check, poll, xdotool  # noqa: E402

# The palette pane's greys (80 % background, 50 % bevel edge) and its buttons: 30 pixels square,
# 3 from the pane's left edge, every 32 pixels from 4 down. Shapes is the 17th, node the 2nd.
PANE_GREY = 204
EDGE_GREY = 128
BUTTON_LEFT, BUTTON_TOP, BUTTON_STEP, BUTTON_SIZE = 3, 4, 32, 30
SHAPES_INDEX, NODE_INDEX = 16, 1
# The pop-up: rows of 28 pixels, 200 wide, the hovered one on a 120 grey; the star is the sixth.
ROW_HEIGHT, POPUP_WIDTH, HIGHLIGHT_GREY = 28, 200, 120
STAR_ROW = 5
# The star's drag on the mat, in inches and screen pixels: clear of the project's rectangles.
STAR_CENTRE = (8.0, 3.0)
STAR_DRAG = 80
# The node drag: the star's point at the drag's end, further right.
NODE_DRAG = 40
PIXEL_SLACK = drive.PIXEL_SLACK
# A drag moves in this many steps. The tools place what they drag at the last move they handled;
# the X server may merge the last move into the release, so a drag may come out one step short.
DRAG_STEPS = 8


def grey(pixel, level, slack=2):
    return all(abs(v - level) <= slack for v in pixel)


def pixel_at(picture, x, y):
    width, height, rows = picture
    if not (0 <= x < width and 0 <= y < height):
        return (-1, -1, -1)
    row = rows[y]
    return row[3 * x], row[3 * x + 1], row[3 * x + 2]


def find_palette(screen, window):
    """The screen point of the palette pane's top-left corner: its bevel's corner pixel with the
    bevel running right and down from it and the background inside."""
    _, wx, wy, ww, wh = window

    def corner():
        picture = screen.grab()
        for y in range(wy, min(wy + 120, wy + wh)):
            for x in range(wx, min(wx + 12, wx + ww)):
                if (grey(pixel_at(picture, x, y), EDGE_GREY) and grey(pixel_at(picture, x + 20, y), EDGE_GREY) and
                        grey(pixel_at(picture, x, y + 20), EDGE_GREY) and
                        grey(pixel_at(picture, x + 1, y + 1), PANE_GREY)):
                    return x - 1, y - 1
        return None

    return poll(corner, "the tool palette beside the canvas")


def button_centre(pane, index):
    return (pane[0] + BUTTON_LEFT + BUTTON_SIZE // 2, pane[1] + BUTTON_TOP + BUTTON_STEP * index + BUTTON_SIZE // 2)


def move_in_steps(display, start, end, steps=6):
    for i in range(1, steps + 1):
        xdotool(display, "mousemove", str(round(start[0] + (end[0] - start[0]) * i / steps)),
                str(round(start[1] + (end[1] - start[1]) * i / steps)))


def pick_star(program, screen, pane):
    """Holds the shapes button until its pop-up shows, moves onto the star's row until it shows
    highlighted, releases there and waits until the pop-up is gone."""
    display, pid = program.display, program.process.pid
    before = drive.visible_windows(display, pid)
    button = button_centre(pane, SHAPES_INDEX)
    xdotool(display, "mousemove", str(button[0]), str(button[1]))
    xdotool(display, "mousedown", "1")
    try:
        def pop_up():
            for window in drive.visible_windows(display, pid) - before:
                geometry = drive.window_geometry(display, window)
                if geometry is not None and geometry[3] == POPUP_WIDTH and geometry[4] >= ROW_HEIGHT * (STAR_ROW + 1):
                    return geometry
            return None

        geometry = poll(pop_up, "the shapes pop-up while the button is held", process=program.process)
        _, px, py, _, _ = geometry
        check(abs(px - (pane[0] + BUTTON_LEFT + 12)) <= 1 and abs(py - (pane[1] + BUTTON_TOP + BUTTON_STEP * SHAPES_INDEX)) <= 1,
              f"the pop-up opened at {px},{py}, not beside the shapes button of the pane at {pane}")
        row = (px + POPUP_WIDTH // 2, py + STAR_ROW * ROW_HEIGHT + ROW_HEIGHT // 2)
        move_in_steps(display, button, row)
        poll(lambda: grey(pixel_at(screen.grab(), px + POPUP_WIDTH - 10, row[1] - ROW_HEIGHT // 2 + 5), HIGHLIGHT_GREY),
             "the star's row highlighted under the pointer", process=program.process)
    finally:
        xdotool(display, "mouseup", "1")
    poll(lambda: not (drive.visible_windows(display, pid) - before), "the pop-up closing after the release",
         process=program.process)


def drag(program, screen, start, end):
    """Presses at start, waits until the canvas shows that it took the press (a tool reads the
    pointer when it handles the press: a move sent before would shift where the drag begins; a
    window busy with something else may show it only later, so the wait is bounded), moves to end
    in a few steps and releases."""
    display = program.display
    box = (start[0] - 12, start[1] - 12, start[0] + 12, start[1] + 12)
    xdotool(display, "mousemove", str(start[0]), str(start[1]))
    before = drive.region(screen.grab(), box, 0)
    xdotool(display, "mousedown", "1")
    try:
        try:
            poll(lambda: drive.region(screen.grab(), box, 0) != before, "the canvas taking the press",
                 drive.PRESS_BOUND_SECONDS, program.process)
        except Failed:
            pass
        move_in_steps(display, start, end, DRAG_STEPS)
    finally:
        xdotool(display, "mouseup", "1")


def save_as(program, window, path):
    """Save As from its key, the whole path typed into the dialog's name field; waits for the file.
    No window manager runs: the dialog gets the keyboard by name before anything is typed, or the
    first keys would reach the main window's tools."""
    display, pid = program.display, program.process.pid
    before = drive.visible_windows(display, pid)
    program.key("ctrl+shift+s")
    dialog = poll(lambda: drive.visible_windows(display, pid) - before, "save dialog", process=program.process)
    target = sorted(dialog)[0]
    xdotool(display, "windowfocus", target, check_status=False)
    poll(lambda: xdotool(display, "getwindowfocus", check_status=False).strip() in dialog,
         "keyboard focus on the save dialog", process=program.process)
    program.key("ctrl+a")
    xdotool(display, "type", "--delay", "20", path)
    program.key("Return")
    poll(lambda: os.path.isfile(path) and os.path.getsize(path) > 0, f"saved file {path}", process=program.process)
    poll(lambda: not (drive.visible_windows(display, pid) - before), "save dialog closing", process=program.process)
    drive.focus(program, window)


def inches(point, scale, origin):
    return (point[0] - origin[0]) / scale, (point[1] - origin[1]) / scale


def rectangles_in_place(objects, what):
    for item in (drive.MOVED, drive.STILL):
        check(any(all(abs(a - b) <= 1e-9 for a, b in zip(value[2], item["bounds"])) for value in objects.values()),
              f"{what}: {item['name']} is not where the project had it: {objects}")


def the_star(objects, what):
    others = [value for value in objects.values()
              if not any(all(abs(a - b) <= 1e-9 for a, b in zip(value[2], item["bounds"]))
                         for item in (drive.MOVED, drive.STILL))]
    if not check(len(objects) == 3 and len(others) == 1, f"{what}: not the rectangles and one star: {objects}"):
        return None
    return others[0][2]


def run(args, home, display, project, saves):
    program = drive.Program(args, home, display, project, "palette.txt")
    try:
        screen = drive.Screen(display, program.process.pid)
        boxes = poll(screen.design, "design on the mat", drive.START_BOUND_SECONDS, program.process)
        window = program.main_window()
        scale, origin = drive.check_design_on_mat(boxes, window, "start")
        drive.focus(program, window)
        pane = find_palette(screen, window)

        pick_star(program, screen, pane)
        # The pop-up may have taken the keyboard; a window manager would give it back.
        drive.focus(program, window)
        start = (round(origin[0] + STAR_CENTRE[0] * scale), round(origin[1] + STAR_CENTRE[1] * scale))
        end = (start[0] + STAR_DRAG, start[1])
        drag(program, screen, start, end)
        drive.focus(program, window)
        save_as(program, window, saves[0])

        # The star's first point lies in the direction of the drag from its centre: with a level
        # drag, at the middle of its right edge.
        star = the_star(drive.outline(args.outline, saves[0]), "after the star")
        if star is None:
            raise Failed("no star to move a point of")
        tip = (round(origin[0] + star[2] * scale), round(origin[1] + (star[1] + star[3]) / 2 * scale))
        xdotool(display, "mousemove", *map(str, button_centre(pane, NODE_INDEX)))
        xdotool(display, "click", "1")
        drag(program, screen, tip, (tip[0] + NODE_DRAG, tip[1]))
        drive.focus(program, window)
        save_as(program, window, saves[1])

        program.key("ctrl+z")
        program.key("ctrl+z")
        save_as(program, window, saves[2])
        drive.quit_program(program)
        return scale, origin, start, end
    finally:
        program.stop()


def check_saves(args, saves, scale, origin, start, end):
    star_file, moved_file, undone_file = (drive.outline(args.outline, path) for path in saves)
    rectangles_in_place(star_file, "after the star")
    star = the_star(star_file, "after the star")
    # The tools' cursors may put their point a pixel off the pointer.
    slack = (PIXEL_SLACK + 1) / scale
    step = max(STAR_DRAG, NODE_DRAG) / DRAG_STEPS / scale
    first = inches(start, scale, origin)
    if star is not None:
        left, top, right, bottom = star
        # A star of radius r spans between 1.5 r and 2 r whatever its points; its radius is the
        # drag's length (a step short at most), its centre where the drag began.
        span, radius = max(right - left, bottom - top), STAR_DRAG / scale
        check(1.5 * (radius - step) - slack <= span <= 2 * radius + slack,
              f"the star {star} is not of the size of a {STAR_DRAG} pixel drag")
        centre = ((left + right) / 2, (top + bottom) / 2)
        check(abs(centre[0] - first[0]) <= radius / 2 and abs(centre[1] - first[1]) <= radius / 2,
              f"the star {star} is not around the drag's start {first[0]:.3f},{first[1]:.3f} in")
    rectangles_in_place(moved_file, "after the node drag")
    moved = the_star(moved_file, "after the node drag")
    if star is not None and moved is not None:
        grown = moved[2] - star[2]
        check(NODE_DRAG / scale - NODE_DRAG / DRAG_STEPS / scale - slack <= grown <= NODE_DRAG / scale + slack,
              f"the node drag of {NODE_DRAG} pixels moved the star's right edge from {star[2]!r} to {moved[2]!r} in")
        check(abs(moved[0] - star[0]) <= 1e-9 and abs((moved[1] + moved[3]) - (star[1] + star[3])) <= 2 * slack,
              f"the node drag moved more of the star than its point: {star} / {moved}")
    rectangles_in_place(undone_file, "after two undos")
    check(len(undone_file) == 2, f"two undos left more than the rectangles: {undone_file}")


def main():
    args = drive.harness_arguments().parse_args()
    offers = drive.Offers(args.source)

    def body():
        if not (offers.offers(r"\bclass CDW_KoltToolsPanel\b") and offers.opening() and offers.save_dialog()):
            raise Skipped("the main window has no tool palette, project opening or save dialog yet")
        for tool in ("xdotool", "import"):
            drive.need_tool(tool)
        with tempfile.TemporaryDirectory() as folder, drive.XServer() as server:
            home = drive.Home(os.path.join(folder, "home"))
            project = os.path.join(folder, "two rectangles.vrun4")
            saves = [os.path.join(folder, f"{name}.vrun4") for name in ("star", "star moved", "undone")]
            drive.write_project(project)
            try:
                scale, origin, start, end = run(args, home, server.display, project, saves)
                check_saves(args, saves, scale, origin, start, end)
            except Failed as failure:
                drive.note_failure(args.evidence, failure, None, [os.path.join(home.root, "palette.txt")])
                raise

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
