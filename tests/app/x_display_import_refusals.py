#!/usr/bin/env python3
"""File > Import… of files past the program's bounds, on a real X server with synthetic input (XTest
through xdotool), the alerts' texts read over the accessibility bus.

  x_display_import_refusals.py --program KOLTBEAM [--resources DIR] [--wm none|openbox] [--evidence DIR]

The test writes, each in its own way:
  - a sound PNG of 30,000 x 30,000 grey pixels (pngcheck finds it sound and of that size), written
    row by row through zlib: the alert says the picture is larger than the program takes;
  - an SVGZ whose SVG inflates to 200 MB, mostly spaces (gzip -l reads its size): the alert says
    the drawing is larger than the program takes, and does not call it an image;
  - an SVG that holds plain text, no XML: the alert says the drawing could not be read, not the image;
  - a PDF whose one form draws itself: the square is placed and an alert says that parts of the
    drawing were left out.
After each alert Return closes it and the main window takes the mouse and the keys again. Every
wait is a bounded poll.

Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed."""
import gzip
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_drive as drive  # noqa: E402  (the two-rectangle project)
import x_display_menus as ui  # noqa: E402  (menus, dialogs, the canvas's input check)

SKIPPED = 77
PNG_SIDE = 30000
SVG_BYTES = 200 << 20
# (file, the alert's words that must be there, words that must not).
PICTURE_TOO_LARGE = ("The picture is larger than the program takes", "could not be read")
DRAWING_TOO_LARGE = ("The drawing is larger than the program takes", "image")
DRAWING_UNREADABLE = ("The drawing could not be read", "image")
CONTENT_LEFT_OUT = ("Parts of this drawing were not imported", "could not be read")


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_large_png(path):
    """8-bit grey, every row filter 0 and mid grey, deflated at level 9 one row at a time."""
    compressor = zlib.compressobj(9)
    row = b"\x00" + b"\x80" * PNG_SIDE
    parts = [compressor.compress(row) for _ in range(PNG_SIDE)]
    parts.append(compressor.flush())
    header = struct.pack(">IIBBBBB", PNG_SIDE, PNG_SIDE, 8, 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", b"".join(parts)) +
                  png_chunk(b"IEND", b""))
    report = subprocess.run(["pngcheck", path], capture_output=True, text=True, timeout=xs.STEP_BOUND_SECONDS).stdout
    ui.check(f"OK: {path} ({PNG_SIDE}x{PNG_SIDE}," in report, f"pngcheck reads the generated PNG as {report!r}")


def write_svgz_bomb(path):
    head = b'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="10" height="10"/>'
    chunk = b" " * (1 << 20)
    with gzip.open(path, "wb", compresslevel=9) as out:
        out.write(head)
        for _ in range(SVG_BYTES // len(chunk)):
            out.write(chunk)
        out.write(b"</svg>\n")
    listed = subprocess.run(["gzip", "-l", path], capture_output=True, text=True,
                            timeout=xs.STEP_BOUND_SECONDS).stdout.split()
    ui.check(len(listed) >= 6 and int(listed[5]) > SVG_BYTES, f"gzip -l lists the SVGZ as {listed}")


def write_self_drawing_pdf(path):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /F1 5 0 R >> >> "
               b"/Contents 4 0 R >>"]
    for entries, content in ((b"", b"q /F1 Do Q"),
                             (b"/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject "
                              b"<< /F1 5 0 R >> >> ", b"20 20 60 60 re f /F1 Do")):
        objects.append(b"<< " + entries + b"/Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as file:
        file.write(out)


def alert_texts(program):
    """The texts of the showing alert window (a window without the menu bar that has labels), or None."""
    a = program.a11y
    for window in a.showing_windows():
        if a.find(window, role="menu bar") is not None:
            continue
        texts = [a.name(n) for n in a.walk(window) if a.role(n) == "label" and a.showing(n)]
        if any(len(t) > 20 for t in texts):
            return "\n".join(texts)
    return None


def import_and_read_alert(program, path, words):
    name = os.path.basename(path)
    ui.trace(f"File > Import… of {name}")
    ui.focus_main(program)
    # The file dialog's Return and the reading: a large file takes its time under load.
    what = "the file dialog of Import…"
    program.menus.choose(("File", "Import…"))
    dialog = program.poll(lambda: next(iter(ui.open_dialogs(program)), None), what, ui.DIALOG_BOUND)
    ui.focus_window(program, dialog, what)
    ui.type_file_name(program, path, what)
    xs.key(program.display, "Return")
    text = program.poll(lambda: alert_texts(program), f"the alert after importing {name}", xs.START_BOUND_SECONDS)
    wanted, unwanted = words
    ui.check(wanted in text, f"[refusals] {name}: the alert says {text!r}, not {wanted!r}")
    ui.check(unwanted not in text, f"[refusals] {name}: the alert says {text!r}, with {unwanted!r}")
    alerts = program.poll(lambda: ui.open_dialogs(program), f"the alert's window after {name}")
    ui.focus_window(program, alerts[0], f"the alert after {name}")
    xs.key(program.display, "Return")
    program.poll(lambda: alert_texts(program) is None, f"the alert after {name} gone after Return", ui.DIALOG_BOUND)
    ui.canvas_takes_input(program, f"the alert after importing {name}")


def run(args, folder, files):
    project = os.path.join(folder, "two rectangles.vrun4")
    drive.write_project(project)
    with ui.menu_run(args, folder, "refusals", [project]) as program:
        program.menus.choose(("Edit", "Select All"))
        for path, words in files:
            import_and_read_alert(program, path, words)
        ui.quit_through_menu(program, program.menus)


def main():
    args = ui.run_arguments().parse_args()
    if xs.missing_tool(("Xvfb", "xdotool", "pngcheck", "gzip")):
        return SKIPPED
    # A folder of its own with a short name: the paths are typed into the file dialog.
    with tempfile.TemporaryDirectory(prefix="ref") as folder:
        try:
            png = os.path.join(folder, "large.png")
            svgz = os.path.join(folder, "bomb.svgz")
            broken = os.path.join(folder, "broken.svg")
            pdf = os.path.join(folder, "self.pdf")
            write_large_png(png)
            write_svgz_bomb(svgz)
            with open(broken, "w", encoding="ascii") as out:
                out.write("This is no drawing: a text file named as one.\n")
            write_self_drawing_pdf(pdf)
            run(args, folder, ((png, PICTURE_TOO_LARGE), (svgz, DRAWING_TOO_LARGE), (broken, DRAWING_UNREADABLE),
                               (pdf, CONTENT_LEFT_OUT)))
        except xs.Failed as failure:
            ui.failures.append(str(failure))
    return xs.report(ui.failures)


if __name__ == "__main__":
    sys.exit(main())
