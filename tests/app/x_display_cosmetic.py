#!/usr/bin/env python3
"""What a user sees on every use of the side bar and the dialogs, on a real X server, driven only by
synthetic input (XTest through xdotool) with the windows read over the accessibility bus.

  x_display_cosmetic.py --program KOLTBEAM [--resources DIR] [--evidence DIR] [--case NAME ...]

The program opens the two-rectangle project and Edit > Select All selects both; then, one case
after another in the same run:
  - miter-label: the side bar's Appearance tab; its boxes come with their little arrows, and the
    "Miter:" label is not covered by another control (the Width box's arrows once covered its
    first letters);
  - rotate-skew: Object > Transform > Rotate...; in the mode "Rotate" neither "Skew:" nor its box
    shows, after "Rotate and Skew" is chosen in the mode list both do; Cancel closes the dialog
    and the keyboard is back on the main window;
  - shadow-swatch: a click selects the cyan rectangle alone, Effects > Shadow Layer...: the first
    colour swatch shows three quarters of the rectangle's colour on the screen (read from the
    swatch's rectangle); Cancel;
  - trace-looks: File > Import Image... of a transparent picture with a blue square, Image >
    Trace Image...: the source is named "(selection)", the brightness threshold (0 to 255) is
    labelled "Threshold:", the four buttons over the preview show icons, and the thumbnail shows
    no black beside the square (read from the screen); Cancel;
  - greyed-toolbar: Edit > Deselect All with nothing copied: the tool bar's greyed Cut, Copy and
    Paste buttons show no white on the screen (their greyed icons once held white sheets);
  - grid-options: with the Appearance section in front, View > Grid Options... shows the grid's
    size and subdivisions boxes (the side bar's Document section comes forward);
  - puzzle-shown: Effects > Puzzle..., a column count and a width typed without Update, OK: the
    puzzle placed is the one the preview showed, as wide as the dialog's box said before the
    typing (read from the side bar's Width box);
  - library-trash: Window > Library, the user's My Designs folder (one design written there by
    the test): the mouse over its thumbnail names it in the information line; its menu's Move to
    Trash takes the file away, and the line no longer names it.
Every wait is a bounded poll of a condition. Exit status 0 passed, 1 failed, 77 skipped."""
import argparse
import os
import shutil
import struct
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_cut as cutting  # noqa: E402  (starting the program, the keyboard's return)
import x_display_cut_mats as mats  # noqa: E402  (a dialog's coming and its buttons)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence, the project)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)
import x_display_shadow as shadow  # noqa: E402  (the side bar's rows)

from x_display_drive import Failed, Skipped, check  # noqa: E402

# The side bar's tab strip runs down the window's right edge: tab i is centred 24 pixels in from
# it, 140 + 42 (i - 2) down from the window's top; Appearance is the third tab.
TAB_IN, APPEARANCE_TAB_DOWN = 24, 140
# A swatch's colour on the screen: the X server's 24-bit colour, nothing blended.
SWATCH_SLACK = 6
def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


def covering(program, root, caption):
    """The showing label caption in root and the showing controls that lie over a part of it (the
    windows and panes that hold it lie under all of it, and do not count)."""
    a = program.a11y
    label = a.find(root, role="label", name=caption, showing_only=True)
    if label is None:
        return None, []
    box = a.extents(label)
    over = []
    for node in a.walk(root):
        if node == label or not a.showing(node):
            continue
        other = a.extents(node)
        holds = other[0] <= box[0] and other[1] <= box[1] and other[2] >= box[2] and other[3] >= box[3]
        if not holds and other[2] > other[0] and other[3] > other[1] and overlap(box, other):
            over.append(f"{a.role(node)} {a.name(node)!r} at {other}")
    return box, over


def main_window_node(program):
    return shadow.main_node(program)


def select_all(program, menus):
    menus.choose(("Edit", "Select All"))
    cutting.keyboard_back(program, "Edit > Select All")


# The picture of the trace window: transparent, with an opaque blue square in its middle.
CLEAR_PICTURE_PIXELS, CLEAR_PICTURE_SQUARE, CLEAR_PICTURE_RGB = 120, (40, 80), (30, 60, 200)
# The trace window's thumbnail box in its layout (left, top, width, height).
THUMBNAIL = (22, 64, 124, 92)
# The row of buttons over its preview: their top and the first one's left.
PREVIEW_BUTTONS_TOP, PREVIEW_BUTTONS_LEFT = 28, 332
# An icon's pixels are dark against the button's face; a blank face has none.
DARK, ICON_PIXELS = 90, 6


# The tool bar: its square buttons, how many, and the greyed ones by their place (New, Open,
# Save, then Cut, Copy, Paste); a greyed icon has nothing near white or black.
QUICKBAR_SIDE, QUICKBAR_BUTTONS = 36, 14
GREYED_BUTTONS = (("Cut", 3), ("Copy", 4), ("Paste", 5))
WHITE = 235
# The design in the user's library folder: an orange rectangle, its title the file's name.
LIBRARY_FOLDER, LIBRARY_TITLE = "My Designs", "orange leaf"
LIBRARY_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in" viewBox="0 0 2 1">'
               '<rect width="2" height="1" fill="#f08020"/></svg>')
LIBRARY_DESIGN_IS = drive.LIBRARY_DESIGN["is"]
# Typed into the Puzzle dialog without Update; the placed puzzle's width (document units) may
# differ from the box's by its rounding.
PUZZLE_TYPED_COLUMNS, PUZZLE_TYPED_WIDTH, PUZZLE_SLACK = "3", "4", 0.02
# The grid's options: the boxes beside these labels.
GRID_LABELS = ("Grid size:", "Subdivisions:")


# ---- the cases ----

def case_miter_label(program, menus):
    _, x, y, w, _ = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                                 "the main window's place on the screen")
    xs.click(program.display, x + w - TAB_IN, y + APPEARANCE_TAB_DOWN)
    main = program.poll(lambda: (m := main_window_node(program)) and shadow.box_beside(program, m, "Miter:", "text")
                        and m, "the Appearance section with its Miter: box")
    a = program.a11y

    def arrows_shown():
        # The boxes' little arrows come with the section: the Miter: box's, right of it.
        box = a.extents(shadow.box_beside(program, main, "Miter:", "text"))
        return any(a.showing(n) and box[2] <= a.extents(n)[0] <= box[2] + 12
                   and a.extents(n)[1] < box[3] and a.extents(n)[3] > box[1] for n in a.walk(main))

    program.poll(arrows_shown, "the little arrows of the Miter: box")
    box, over = covering(program, main, "Miter:")
    check(not over, f"the Appearance section's \"Miter:\" label at {box} is covered by: {'; '.join(over)}")


def dialog_node(program, window):
    """The accessibility node of the X window: the showing window without a menu bar whose place
    on the screen is the window's."""
    a = program.a11y
    geometry = xs.window_geometry(program.display, window)
    if geometry is None:
        return None
    _, x, y, w, h = geometry
    for node in a.showing_windows():
        left, top, right, bottom = a.extents(node)
        if a.find(node, role="menu bar") is None and abs(left - x) <= 2 and abs(top - y) <= 2:
            return node
    return None


def skew_row(program, node):
    """Whether the dialog shows the label "Skew:" and whether it shows a box on that row."""
    a = program.a11y
    label = a.find(node, role="label", name="Skew:", showing_only=True)
    box = shadow.box_beside(program, node, "Skew:", "text") if label is not None else None
    if label is None:
        # A box alone on the row the label would have.
        angle = shadow.box_beside(program, node, "Angle:", "text")
        others = [n for n in a.find_all(node, role="text", showing_only=True) if n != angle]
        return False, bool(others)
    return True, box is not None


def case_rotate_skew(program, menus):
    menus.choose(("Object", "Transform", "Rotate…"))
    dialog = mats.dialog_after(program, [], "the Rotate dialog")
    menus_ui.focus_window(program, dialog, "the Rotate dialog")
    node = program.poll(lambda: dialog_node(program, dialog), "the Rotate dialog's window on the accessibility bus")
    combo = program.poll(lambda: next(iter(program.a11y.find_all(node, role="combo box", showing_only=True)), None),
                         "the Rotate dialog's mode list")
    program.poll(lambda: program.a11y.name(combo) == "Rotate", "the mode \"Rotate\" shown at the opening")
    shown = program.poll(lambda: skew_row(program, node) if shadow.box_beside(program, node, "Angle:", "text")
                         else None, "the Rotate dialog's Angle: box")
    check(shown == (False, False), f"in the mode \"Rotate\" the Skew row shows label {shown[0]}, box {shown[1]}; "
                                   "want neither")
    menus_ui.choose_in_combo(program, combo, lambda names: "Rotate and Skew" if "Rotate and Skew" in names else None,
                             "rotate modes")
    try:
        program.poll(lambda: skew_row(program, node) == (True, True),
                     "the label \"Skew:\" and its box in the mode \"Rotate and Skew\"", 20)
    except Failed as failure:
        check(False, f"{failure}: the row shows label and box {skew_row(program, node)}")
    mats.press(program, dialog, "Cancel", "the Rotate dialog")
    cutting.keyboard_back(program, "the Rotate dialog's Cancel")


def swatch_colour(program, node):
    """The colour the middle of the control's rectangle shows on the screen (a few pixels in from
    its frame), as the mean of that part."""
    left, top, right, bottom = program.a11y.extents(node)
    inner = (left + (right - left) // 3, top + (bottom - top) // 3, right - (right - left) // 3,
             bottom - (bottom - top) // 3)
    pixels = xs.grab(program.display, inner)
    count = len(pixels) // 3
    if count == 0:
        return None
    return tuple(sum(pixels[i::3]) // count for i in range(3))


def case_shadow_swatch(program, menus):
    # Only the cyan rectangle: its blue and red differ by far, so a swap of the two shows.
    _, still = program.poll(lambda: menus_ui.program_shows_rectangles(program), "the project's rectangles on the mat")
    menus.choose(("Edit", "Deselect All"))
    cutting.keyboard_back(program, "Edit > Deselect All")
    xs.click(program.display, (still[0] + still[2]) // 2, (still[1] + still[3]) // 2)
    cutting.keyboard_back(program, "the click on the cyan rectangle")
    menus.choose(("Effects", "Shadow Layer…"))
    dialog = mats.dialog_after(program, [], "the Shadow Layer dialog")
    menus_ui.focus_window(program, dialog, "the Shadow Layer dialog")
    node = program.poll(lambda: dialog_node(program, dialog), "the Shadow Layer dialog's window on the accessibility bus")
    swatch = program.poll(lambda: shadow.box_beside(program, node, "First colour:", "push button"),
                          "the Shadow Layer dialog's first colour swatch")
    # The first layer takes three quarters of the selection's fill colour.
    want = tuple(int(c * 0.75) for c in drive.STILL["rgb"])
    seen = []

    def shows():
        seen[:] = [swatch_colour(program, swatch)]
        return seen[0] is not None and all(abs(g - w) <= SWATCH_SLACK for g, w in zip(seen[0], want))

    try:
        program.poll(shows, f"the first colour swatch showing {want}", 20)
    except Failed:
        check(False, f"the Shadow Layer dialog's first colour swatch shows {seen[0]}, want {want} (three quarters "
                     f"of the selected rectangle's {drive.STILL['rgb']})")
    mats.press(program, dialog, "Cancel", "the Shadow Layer dialog")
    cutting.keyboard_back(program, "the Shadow Layer dialog's Cancel")


def write_clear_png(path):
    """A picture that is transparent but for an opaque blue square in its middle (RGBA), written
    with zlib alone."""
    size, (lo, hi) = CLEAR_PICTURE_PIXELS, CLEAR_PICTURE_SQUARE
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(CLEAR_PICTURE_RGB + (255,) if lo <= x < hi and lo <= y < hi else (0, 0, 0, 0))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def dark_pixels(program, box):
    """How many pixels of the screen's box (left, top, right, bottom) are dark."""
    pixels = xs.grab(program.display, box)
    return sum(1 for i in range(0, len(pixels), 3) if max(pixels[i:i + 3]) < DARK)


def check_preview_buttons(program, node, window):
    """The four buttons over the preview (crop, zoom in, zoom out, zoom to fit) each show an icon."""
    a = program.a11y
    _, x, y, _, _ = window
    buttons = sorted((a.extents(n) for n in a.find_all(node, role="push button", showing_only=True)
                      if not a.name(n) and abs(a.extents(n)[1] - y - PREVIEW_BUTTONS_TOP) <= 4
                      and a.extents(n)[0] >= x + PREVIEW_BUTTONS_LEFT - 4), key=lambda e: e[0])
    check(len(buttons) == 4, f"{len(buttons)} buttons over the trace preview, want 4: {buttons}")
    blank = []
    for box in buttons:
        inner = (box[0] + 4, box[1] + 4, box[2] - 4, box[3] - 4)
        try:
            program.poll(lambda: dark_pixels(program, inner) >= ICON_PIXELS, "", 5)
        except Failed:
            blank.append(box)
    check(not blank, f"buttons over the trace preview show no icon: {blank} of {buttons}")


def check_thumbnail(program, window):
    """The thumbnail box (its place in the window's layout) shows the picture on white: no black
    beside the blue square, where the picture is transparent or the box is wider than it."""
    _, x, y, _, _ = window
    left, top, right, bottom = (x + THUMBNAIL[0], y + THUMBNAIL[1], x + THUMBNAIL[0] + THUMBNAIL[2],
                                y + THUMBNAIL[1] + THUMBNAIL[3])
    blue = []

    def shows_blue():
        pixels = xs.grab(program.display, (left, top, right, bottom))
        blue[:] = [sum(1 for i in range(0, len(pixels), 3)
                       if all(abs(pixels[i + c] - CLEAR_PICTURE_RGB[c]) < 30 for c in range(3)))]
        return blue[0] > 0

    try:
        program.poll(shows_blue, "the trace window's thumbnail showing the blue square", 20)
    except Failed as failure:
        check(False, str(failure))
        return
    dark = dark_pixels(program, (left + 2, top + 2, right - 2, bottom - 2))
    check(dark == 0, f"the trace window's thumbnail of a transparent picture shows {dark} dark pixels beside its "
                     f"{blue[0]} blue ones")


def open_trace_dialog(program, menus, picture):
    """File > Import Image... of the picture (it comes in selected), Image > Trace Image...; answers
    the dialog's X window and its accessibility node."""
    menus.choose(("File", "Import Image…"))
    chooser = mats.dialog_after(program, [], "the file dialog of Import Image")
    menus_ui.focus_window(program, chooser, "the file dialog of Import Image")
    menus_ui.type_file_name(program, picture, "the file dialog of Import Image")
    xs.key(program.display, "Return")
    program.poll(lambda: chooser not in menus_ui.open_dialogs(program), "the file dialog of Import Image closed",
                 menus_ui.OK_CLOSE_BOUND)
    program.poll(lambda: menus.item(("Image", "Trace Image…"))["enabled"] or None,
                 "Image > Trace Image… enabled by the imported picture")
    menus.choose(("Image", "Trace Image…"))
    dialog = mats.dialog_after(program, [], "the trace window")
    node = program.poll(lambda: dialog_node(program, dialog), "the trace window on the accessibility bus")
    return dialog, node


def case_trace_looks(program, menus):
    picture = os.path.join(program.folder, "clear.png")
    write_clear_png(picture)
    dialog, node = open_trace_dialog(program, menus, picture)
    a = program.a11y
    window = xs.window_geometry(program.display, dialog)
    # The source's name: a picture of the page is "(selection)", its parenthesis closed.
    names = program.poll(lambda: [a.name(n) for n in a.find_all(node, role="label", showing_only=True)
                                  if a.name(n).startswith("(selection")], "the trace window naming its source")
    check(names == ["(selection)"], f"the trace window names its source {names}, want ['(selection)']")
    # The brightness threshold runs 0 to 255: no percent sign over its box.
    labels = program.poll(lambda: [a.name(n) for n in a.find_all(node, role="label", showing_only=True)
                                   if a.name(n).startswith("Threshold")], "the trace window's threshold label")
    check(labels == ["Threshold:"], f"the brightness threshold (0 to 255) is labelled {labels}, want ['Threshold:']")
    check_preview_buttons(program, node, window)
    check_thumbnail(program, window)
    mats.press(program, dialog, "Cancel", "the trace window")
    cutting.keyboard_back(program, "the trace window's Cancel")


def quickbar_buttons(program):
    """The tool bar's buttons along the main window's foot, left to right, as screen boxes: the
    showing nameless push buttons of its size on one row."""
    a = program.a11y
    main = main_window_node(program)
    if main is None:
        return []
    boxes = [a.extents(n) for n in a.find_all(main, role="push button", showing_only=True) if not a.name(n)]
    boxes = [b for b in boxes if b[2] - b[0] == QUICKBAR_SIDE and b[3] - b[1] == QUICKBAR_SIDE]
    if not boxes:
        return []
    row = max(b[1] for b in boxes)
    return sorted((b for b in boxes if b[1] == row), key=lambda b: b[0])


def white_pixels(program, box):
    pixels = xs.grab(program.display, box)
    return sum(1 for i in range(0, len(pixels), 3) if min(pixels[i:i + 3]) >= WHITE)


def case_greyed_toolbar(program, menus):
    # Nothing selected and nothing copied: Cut, Copy and Paste are greyed.
    menus.choose(("Edit", "Deselect All"))
    cutting.keyboard_back(program, "Edit > Deselect All")
    for path in (("Edit", "Cut"), ("Edit", "Copy"), ("Edit", "Paste")):
        program.poll(lambda: not menus.item(path)["enabled"], f"{' > '.join(path)} greyed")
    buttons = program.poll(lambda: (b := quickbar_buttons(program)) and len(b) >= QUICKBAR_BUTTONS and b,
                           "the tool bar's buttons")
    for name, index in GREYED_BUTTONS:
        box = buttons[index]
        white, dark = white_pixels(program, box), dark_pixels(program, box)
        check(white == 0 and dark == 0, f"the greyed {name} button at {box} shows {white} white and {dark} dark pixels")


def case_grid_options(program, menus):
    # Another section forward first, so that the Document section must come to the front.
    _, x, y, w, _ = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                                 "the main window's place on the screen")
    xs.click(program.display, x + w - TAB_IN, y + APPEARANCE_TAB_DOWN)
    program.poll(lambda: (m := main_window_node(program)) and shadow.box_beside(program, m, "Miter:", "text"),
                 "the Appearance section in front")
    menus.choose(("View", "Grid Options…"))

    def grid_boxes():
        main = main_window_node(program)
        return main is not None and all(shadow.box_beside(program, main, label, "text") for label in GRID_LABELS)

    try:
        program.poll(grid_boxes, f"the grid's boxes {GRID_LABELS} showing after View > Grid Options…", 20)
    except Failed as failure:
        names = [program.a11y.name(d) for d in program.a11y.showing_windows()]
        check(False, f"{failure}: the program shows the windows {names}")
    menus_ui.close_leftovers(program, "View > Grid Options…")
    cutting.keyboard_back(program, "View > Grid Options…")


def library_window(program):
    a = program.a11y
    return next((w for w in a.showing_windows() if a.name(w) == "Library"), None)


def library_node(program, role, name=None, test=None):
    window = library_window(program)
    if window is None:
        return None
    a = program.a11y
    for n in a.find_all(window, role=role, showing_only=True):
        if (name is None or a.name(n) == name) and (test is None or test(n)):
            return n
    return None


def info_line(program):
    """The library's information line: the label under its thumbnails, left of the size slider."""
    a = program.a11y
    slider = library_node(program, "slider")
    if slider is None:
        return None
    row = a.extents(slider)
    return library_node(program, "label", test=lambda n: abs(a.extents(n)[1] - row[1]) < 12
                        and a.extents(n)[2] <= row[0] + 2)


def case_library_trash(program, menus):
    menus.choose(("Window", "Library"))
    try:
        walk_library_trash(program)
    finally:
        # The library is a window of its own, not a dialog: Window > Library closes it again.
        if library_window(program) is not None:
            menus.choose(("Window", "Library"))
            program.poll(lambda: library_window(program) is None, "the library window closed")


def walk_library_trash(program):
    a = program.a11y
    try:
        folder = program.poll(lambda: library_node(program, "table cell",
                                                   test=lambda n: a.name(n).startswith(LIBRARY_FOLDER)),
                              f"the library's {LIBRARY_FOLDER} folder", 30)
    except Failed as failure:
        window = library_window(program)
        cells = [a.name(n) for n in a.find_all(window, role="table cell", showing_only=True)][:8] if window else None
        raise Failed(f"{failure}: the library shows {cells}")
    # The cell runs on past the tree's visible width: a click near its start.
    cell = a.extents(folder)
    folder_point = (cell[0] + 30, (cell[1] + cell[3]) // 2)
    xs.click(program.display, *folder_point)
    grid = program.poll(lambda: library_node(program, "filler", test=lambda n: a.extents(n)[1] > a.extents(folder)[1] - 40
                                             and a.extents(n)[0] > a.extents(folder)[0] + 150
                                             and a.extents(n)[3] - a.extents(n)[1] > 200
                                             and a.extents(n)[2] - a.extents(n)[0] > 200), "the library's thumbnails")
    area = a.extents(grid)

    def thumbnail():
        picture = (xs.SCREEN[0], xs.SCREEN[1],
                   [row for row in (lambda g: [g[y * xs.SCREEN[0] * 3:(y + 1) * xs.SCREEN[0] * 3]
                                               for y in range(xs.SCREEN[1])])(xs.grab(program.display))])
        return drive.colour_box_in(picture, LIBRARY_DESIGN_IS, area)

    def shown():
        # A click that came while the window was still being laid out is given again.
        found = thumbnail()
        if not found:
            xs.click(program.display, *folder_point)
        return found

    box = program.poll(shown, "the design's orange thumbnail in the library")
    centre = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
    xs.xdotool(program.display, "mousemove", str(centre[0]), str(centre[1]))
    program.poll(lambda: (line := info_line(program)) is not None and a.name(line) == LIBRARY_TITLE,
                 f"the information line naming {LIBRARY_TITLE!r} under the mouse")
    before = xs.visible_windows(program.display, program.process.pid)
    xs.click(program.display, *centre, button=3)
    program.poll(lambda: xs.visible_windows(program.display, program.process.pid) - before,
                 "the thumbnail's menu open")
    # Move to Trash is the menu's last item: Up from the top reaches it.
    xs.key(program.display, "Up")
    xs.key(program.display, "Return")
    program.poll(lambda: not os.path.exists(program.library_design), "the design moved out of its folder")
    try:
        program.poll(lambda: (line := info_line(program)) is not None and a.name(line) != LIBRARY_TITLE,
                     "the information line no longer naming the design", 20)
    except Failed as failure:
        check(False, f"{failure}: after Move to Trash it still reads {LIBRARY_TITLE!r}")


def number_in(text):
    try:
        return float((text or "").strip().split()[0])
    except (ValueError, IndexError):
        return None


def type_into(program, box, text):
    xs.click(program.display, *program.a11y.centre(box))
    xs.key(program.display, "ctrl+a")
    xs.xdotool(program.display, "type", "--delay", "20", text)


def case_puzzle_shown(program, menus):
    menus.choose(("Effects", "Puzzle…"))
    dialog = mats.dialog_after(program, [], "the Puzzle dialog")
    menus_ui.focus_window(program, dialog, "the Puzzle dialog")
    node = program.poll(lambda: dialog_node(program, dialog), "the Puzzle dialog on the accessibility bus")
    width_box = program.poll(lambda: shadow.box_beside(program, node, "Width:", "text"), "the Puzzle dialog's Width box")
    columns_box = program.poll(lambda: shadow.box_beside(program, node, "Columns:", "text"),
                               "the Puzzle dialog's Columns box")
    shown = program.poll(lambda: number_in(shadow.text_of(program, width_box)), "the width of the shown puzzle")
    # Typed, but no Update: the preview still shows the first pattern, and OK places that one.
    type_into(program, columns_box, PUZZLE_TYPED_COLUMNS)
    type_into(program, width_box, PUZZLE_TYPED_WIDTH)
    mats.press(program, dialog, "OK", "the Puzzle dialog")
    cutting.keyboard_back(program, "the Puzzle dialog's OK")

    def side_bar_width():
        main = main_window_node(program)
        box = shadow.box_beside(program, main, "Width:", "text") if main is not None else None
        if box is None:
            _, x, y, w, _ = xs.visible_main_window(program.display, program.process.pid)
            xs.click(program.display, x + w - TAB_IN, y + shadow.POSITION_TAB_DOWN)
            return None
        return number_in(shadow.text_of(program, box))

    placed = program.poll(side_bar_width, "the side bar's Width of the placed puzzle")
    check(abs(placed - shown) < PUZZLE_SLACK, f"the placed puzzle is {placed} wide, the preview showed one {shown} "
                                              f"wide (the typed {PUZZLE_TYPED_WIDTH} was not applied by Update)")


CASES = (("miter-label", case_miter_label), ("rotate-skew", case_rotate_skew),
         ("shadow-swatch", case_shadow_swatch), ("trace-looks", case_trace_looks),
         ("greyed-toolbar", case_greyed_toolbar), ("grid-options", case_grid_options),
         ("puzzle-shown", case_puzzle_shown), ("library-trash", case_library_trash))


# ---- the run ----

def run(args, display, bus, folder):
    home = xs.Home(os.path.join(folder, "home"))
    project = os.path.join(folder, "two rectangles.vrun4")
    drive.write_project(project)
    designs = os.path.join(home.root, "Documents", "Tarn Welde", LIBRARY_FOLDER)
    os.makedirs(designs)
    library_design = os.path.join(designs, f"{LIBRARY_TITLE}.svg")
    with open(library_design, "w", encoding="utf-8") as out:
        out.write(LIBRARY_SVG)
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
    output = "cosmetic.txt"
    program = cutting.start(args, env, home, args.program, [project], output)
    program.folder = folder
    program.library_design = library_design
    try:
        menus = menus_ui.Menus(program)
        menus.bar()
        program.poll(lambda: menus_ui.program_shows_rectangles(program), "the project's rectangles on the mat",
                     xs.START_BOUND_SECONDS)
        select_all(program, menus)
        for name, case in CASES:
            if args.case and name not in args.case:
                continue
            before = len(drive.failures)
            try:
                case(program, menus)
            except Failed as failure:
                drive.failures.append(f"{name}: {failure}")
            for i in range(before, len(drive.failures)):
                if not drive.failures[i].startswith(f"{name}: "):
                    drive.failures[i] = f"{name}: {drive.failures[i]}"
            if len(drive.failures) > before:
                drive.note_failure(args.evidence, drive.failures[-1], display,
                                   [os.path.join(home.root, output)], f"screen-{name}.png")
                # A dialog a failed case left open would stop the next one.
                menus_ui.close_leftovers(program, name)
            print(f"{name}: {'failed' if len(drive.failures) > before else 'passed'}", flush=True)
        cutting.quit_program(program, menus)
    finally:
        program.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    parser.add_argument("--case", action="append", help="run only this case (may be given more than once)")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)

    def body():
        if shutil.which("xdotool") is None:
            raise Skipped("xdotool is not installed (scripts/install-deps.sh installs it)")
        with tempfile.TemporaryDirectory(prefix="looks-") as folder, xs.XServer() as server:
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                run(args, server.display, bus, folder)

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
