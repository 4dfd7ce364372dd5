#!/usr/bin/env python3
"""File > Import Image… of pictures from another program, on a real X server with synthetic input
(XTest through xdotool) and the program's accessibility tree (AT-SPI on a private D-Bus session
bus) as the outside reading of what the side bar shows.

  x_display_image_import.py --program KOLTBEAM [--resources DIR] [--wm none|openbox] [--evidence DIR]

ImageMagick writes three pictures of 150 x 90 pixels: a PNG at 300 dots per inch, an 8-bit BMP
(colour table) at 150 and a TIFF at 600. Each is imported through File > Import Image…, its path
typed into the file dialog; the side bar's Position and Size then shows the width and height the
resolution ImageMagick reads from the file gives (pixels / dots per inch), and the main window
takes the mouse and the keys again (a click on the empty mat clears the selection, Ctrl+A brings it
back). File > Import… of the PNG then places it with its traced outline for print and cut: the pair
measures the picture's size too. File > Save As… writes the project, whose pictures say the same
resolutions (img_dpix and img_dpiy). Every wait is a bounded poll.

Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed."""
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

SKIPPED = 77
PIXELS = (150, 90)
# (file name, convert options): each its own kind and resolution.
PICTURES = (("picture 300 dpi.png", ["-density", "300", "-units", "PixelsPerInch"]),
            ("palette 150 dpi.bmp", ["-type", "Palette", "-compress", "None", "-density", "150",
                                     "-units", "PixelsPerInch"]),
            ("scan 600 dpi.tiff", ["-density", "600", "-units", "PixelsPerInch"]))
# The side bar shows three decimals.
SIZE_SLACK_INCHES = 0.0015
UNITS = {"in": 1.0, "\"": 1.0, "mm": 25.4, "cm": 2.54}


def make_pictures(folder):
    base = os.path.join(folder, "base.png")
    subprocess.run(["convert", "-size", f"{PIXELS[0]}x{PIXELS[1]}", "-depth", "8", "gradient:#ff0000-#0000ff",
                    "-fill", "#20c040", "-draw", "rectangle 20,10 70,50", base], check=True,
                   timeout=xs.STEP_BOUND_SECONDS)
    made = []
    for name, options in PICTURES:
        path = os.path.join(folder, name)
        subprocess.run(["convert", base, *options, path], check=True, timeout=xs.STEP_BOUND_SECONDS)
        made.append((path, oracle_resolution(path)))
    return made


def oracle_resolution(path):
    """The resolution identify reads from the file, in dots per inch (72 where it states none)."""
    report = subprocess.run(["identify", "-verbose", path], capture_output=True, text=True, check=True,
                            timeout=xs.STEP_BOUND_SECONDS).stdout
    found = re.search(r"\n  Resolution: ([0-9.]+)x([0-9.]+)", report)
    if found is None:
        return 72.0, 72.0
    x, y = float(found.group(1)), float(found.group(2))
    if "\n  Units: PixelsPerCentimeter" in report:
        x, y = x * 2.54, y * 2.54
    return x, y


def side_bar_length(program, caption):
    """The length (inches) the side bar's edit box beside the label caption shows, or None."""
    a = program.a11y
    main = next((w for w in a.showing_windows() if a.find(w, role="menu bar") is not None), None)
    if main is None:
        return None
    label = a.find(main, role="label", name=caption, showing_only=True)
    if label is None:
        return None
    left, top, right, bottom = a.extents(label)
    row = (top + bottom) / 2
    beside = [t for t in a.find_all(main, role="text", showing_only=True)
              if abs((a.extents(t)[1] + a.extents(t)[3]) / 2 - row) < 12 and a.extents(t)[0] >= right - 2]
    if not beside:
        return None
    box = min(beside, key=lambda t: a.extents(t)[0])
    text = a.Atspi.Text.get_text(box, 0, -1).strip()
    number = re.match(r"(-?[0-9]+(?:\.[0-9]*)?)\s*(\S*)", text)
    if number is None:
        return None
    unit = UNITS.get(number.group(2), 1.0 if not number.group(2) else None)
    return float(number.group(1)) / unit if unit else None


def import_through(program, menus, item, path):
    """File > item, the path typed into its file dialog, Return."""
    what = f"the file dialog of {item}"
    menus.choose(("File", item))
    dialog = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), what, ui.DIALOG_BOUND)
    ui.focus_window(program, dialog, what)
    ui.type_file_name(program, path, what)
    xs.key(program.display, "Return")
    program.poll(lambda: dialog not in ui.open_dialogs(program), f"{what} closed", ui.OK_CLOSE_BOUND)


def check_size(program, path, resolution, item):
    name = f"{os.path.basename(path)} through File > {item}"
    wanted = (PIXELS[0] / resolution[0], PIXELS[1] / resolution[1])

    def shown():
        size = (side_bar_length(program, "Width:"), side_bar_length(program, "Height:"))
        # The side bar follows the new selection: its size once it is this picture's.
        if None in size or any(abs(s - w) > SIZE_SLACK_INCHES for s, w in zip(size, wanted)):
            return None
        return size

    try:
        size = program.poll(shown, f"the side bar's Position and Size showing {name} at {wanted[0]:.3f} x {wanted[1]:.3f} in",
                     ui.DIALOG_BOUND)
        ui.trace(f"{name}: the side bar shows {size[0]:.3f} x {size[1]:.3f} in")
    except xs.Failed as failure:
        last = (side_bar_length(program, "Width:"), side_bar_length(program, "Height:"))
        windows = [xs.window_name(program.display, w) for w in ui.open_dialogs(program)]
        ui.check(False, f"[image import] {name}: {failure}; it shows {last} in (a picture at 72 dots per inch "
                        f"would measure {PIXELS[0] / 72:.3f} x {PIXELS[1] / 72:.3f} in)"
                        + (f", with the windows {windows} over the main window" if windows else ""))


def check_saved(path, imports):
    root = ElementTree.parse(path).getroot()
    saved = sorted((int(e.get("img_dpix")), int(e.get("img_dpiy"))) for e in root.iter() if e.get("img_dpix"))
    wanted = sorted((round(x), round(y)) for _, _, (x, y) in imports)
    ui.check(saved == wanted, f"[image import] the saved project's pictures say img_dpix/img_dpiy {saved}, "
                              f"want {wanted}")


def run(args, folder, pictures):
    with ui.menu_run(args, folder, "image import", check_errors=False) as program:
        # Each picture through Import Image, then the PNG through Import (its print-and-cut pair).
        imports = [("Import Image…", path, resolution) for path, resolution in pictures]
        imports.append(("Import…", *pictures[0]))
        for item, path, resolution in imports:
            ui.trace(f"File > {item} of {os.path.basename(path)}")
            import_through(program, program.menus, item, path)
            check_size(program, path, resolution, item)
            ui.canvas_takes_input(program, f"File > {item} of {os.path.basename(path)}")
        saved = os.path.join(folder, "pictures.vrun4")
        ui.save_as_through_menu(program, program.menus, saved)
        check_saved(saved, imports)
        ui.quit_through_menu(program, program.menus)


def main():
    args = ui.run_arguments().parse_args()
    if xs.missing_tool(("Xvfb", "xdotool", "convert", "identify", "import")):
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="imgimp-") as folder:
        try:
            run(args, folder, make_pictures(folder))
        except xs.Failed as failure:
            ui.failures.append(str(failure))
    return xs.report(ui.failures)


if __name__ == "__main__":
    sys.exit(main())
