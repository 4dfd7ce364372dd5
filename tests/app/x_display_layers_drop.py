#!/usr/bin/env python3
"""Send to Layer through the real window on an X server: the Layers list's row dragged to another
place and dropped, then Ctrl+Z and Ctrl+Shift+Z, driven only by synthetic input (XTest through
xdotool), with the saved project read back by the project reader (the outline tool).

  x_display_layers_drop.py --program KOLTBEAM --outline OUTLINE [--resources DIR]
                           [--evidence DIR] [--keep DIR]

The project holds, back to front, a layer (closed in the list) with a turned and scaled group of
two rectangles, one of them hidden, then a magenta rectangle and a cyan one; the Layers list shows
the cyan one first (the list runs front to back). Its row pressed and dropped between the magenta
one's row and the layer's moves it right above the layer, behind the magenta one: the saved
project has the rectangles the other way round, the layer still at the back. Ctrl+Z gives the first
order back, Ctrl+Shift+Z the moved one again, each saved and read back; the keyboard stays on the
main window throughout. --keep copies the three saved projects into DIR (for comparing the files
two builds write). Every wait is a bounded poll of a condition. Exit status 0 passed, 1 failed,
77 skipped: xdotool is missing."""
import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_cut as cutting  # noqa: E402  (the keyboard's return, quitting)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence, the project's rectangles)
import x_display_window_roads as roads  # noqa: E402  (the session, the Layers tab, saving, the order read back)

from x_display_drive import Failed, Skipped, check  # noqa: E402

BACK, FRONT = drive.MOVED, drive.STILL
# The Layers list's rows are 32 pixels high; a press moved further than 6 pixels is a drag. The
# release lies in the lower half of the second row: the place between it and the third.
ROW_HEIGHT, DROP_DOWN = 32, 32 + 12
LAYER_MEMBERS = ({"name": "Kept", "bounds": (7.0, 1.0, 9.0, 2.0), "rgb": (40, 160, 40)},
                 {"name": "Hidden", "bounds": (7.5, 3.0, 8.5, 4.5), "rgb": (200, 120, 30)})


def write_project(path):
    """The layer at the back, then the two rectangles: the layer's group carries its own matrix."""
    kept, hidden = (drive.rectangle_element(item, 10 + i) for i, item in enumerate(LAYER_MEMBERS))
    hidden = hidden.replace("<shape ", '<shape visible="false" ', 1)
    layer = ('<group_folder id="3" name="Layer" visible="true" expanded="false">\n'
             '<group id="4" name="Group" visible="true">\n'
             '<transform a="0.96" b="0.28" c="0" d="-0.21" e="0.72" f="0" g="30.5" h="-12.25" i="1" />\n'
             f'{kept}{hidden}</group>\n</group_folder>\n')
    drive.write_page_project(path, layer + drive.rectangle_element(BACK, 1) + drive.rectangle_element(FRONT, 2))


def drag_first_row_down(program):
    roads.layers_list_box(program)
    _, x, y, w, _ = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                                 "the main window's place on the screen")
    px, py = x + w - roads.LAYERS_FIRST_ROW[0], y + roads.LAYERS_FIRST_ROW[1]
    display = program.display
    xs.xdotool(display, "mousemove", str(px), str(py))
    xs.xdotool(display, "mousedown", "1")
    steps = 8
    for i in range(1, steps + 1):
        xs.xdotool(display, "mousemove", str(px), str(py + round(DROP_DOWN * i / steps)))
    xs.xdotool(display, "mouseup", "1")


def saved_order(session, program, menus, label, keep):
    path = os.path.join(session.folder, f"{label}.vrun4")
    roads.save(program, menus, path)
    if keep:
        shutil.copyfile(path, os.path.join(keep, f"{label}.vrun4"))
    layers = roads.page_layers(session.args, path).get(0) or []
    # The layer is told by its bounds: it stays at the back.
    check(len(layers) == 3 and layers[0] not in (BACK["name"], FRONT["name"]),
          f"{label}: the page holds {layers} back to front, want the layer at the back and the two rectangles")
    return layers[1:]


def scenario(session, keep):
    first, moved = [BACK["name"], FRONT["name"]], [FRONT["name"], BACK["name"]]
    project = os.path.join(session.folder, "layers drop.vrun4")
    write_project(project)
    program, menus = session.start([project])
    try:
        roads.focus_main(program)
        drag_first_row_down(program)
        cutting.keyboard_back(program, "the drop in the Layers list")
        got = saved_order(session, program, menus, "dropped", keep)
        check(got == moved, f"the drop in the Layers list: the page holds {got} back to front, want {moved} "
                            "(the cyan rectangle moved behind the magenta one)")
        for keys, label, want in (("ctrl+z", "undone", first), ("ctrl+shift+z", "redone", moved)):
            roads.focus_main(program)
            xs.key(program.display, keys)
            got = saved_order(session, program, menus, label, keep)
            check(got == want, f"{keys} after the drop: the page holds {got} back to front, want {want}")
        cutting.quit_program(program, menus)
    finally:
        session.note(program, "layers-drop")
        program.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    parser.add_argument("--keep", help="folder the saved projects are copied into")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.wm = "none"

    def body():
        if shutil.which("xdotool") is None:
            raise Skipped("xdotool is not installed (scripts/install-deps.sh installs it)")
        with tempfile.TemporaryDirectory(prefix="drop-") as folder, xs.XServer() as server:
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                session = roads.Session(args, folder, server.display, bus)
                scenario(session, args.keep)

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
