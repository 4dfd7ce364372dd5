#!/usr/bin/env python3
"""Text copied in another program pasted with the paste key, on a real X server, driven only by
synthetic input (XTest, through xdotool).

  x_display_paste.py --program KOLTBEAM [--resources DIR] [--source DIR] [--evidence DIR]

Uses the harness of x_display_drive.py (the X server, the program's home, Save As, Quit). Another
program (a Tk window kept hidden) owns the X clipboard with the text "Hi" while the program opens
the two-rectangle project; then a click on the empty desk gives the canvas the keyboard and clears
the selection, the paste key pastes: the project saved with Save As holds a text reading "Hi"; the
undo key takes it back, and the project saved once more holds no text. Every wait is a bounded poll
of a condition (a window, a line of output, a file, the process's end).

Exit status 0 passed, 1 failed, 77 skipped: Tk or xdotool is missing."""
import argparse
import os
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_drive as drive  # noqa: E402  (the shared harness)

from x_display_drive import Failed, Skipped, check  # noqa: E402

PASTED = "Hi"
# An empty part of the desk, right of the mat, from the window's top-left corner.
DESK = (900, 400)

# Owns the clipboard with the text until its input closes.
CLIPBOARD_OWNER = r"""
import sys, tkinter
root = tkinter.Tk()
root.withdraw()
root.clipboard_clear()
root.clipboard_append(sys.argv[1])
root.update()
print("owner ready", flush=True)
root.createfilehandler(sys.stdin, tkinter.READABLE, lambda *a: root.quit())
root.mainloop()
"""


def glyph_texts(path):
    """The characters of every text of a saved project, one string per text."""
    with open(path, "rb") as source:
        root = ElementTree.fromstring(source.read())
    texts = []
    for element in root.iter():
        glyphs = [g for g in element if g.tag == "glyph"]
        if glyphs:
            texts.append("".join(chr(int(g.get("glyph_id", "0"))) for g in glyphs))
    return texts


def run(args, home, display, project, saves):
    owner = subprocess.Popen([sys.executable, "-c", CLIPBOARD_OWNER, PASTED], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, env=dict(os.environ, DISPLAY=display), text=True)
    try:
        line = owner.stdout.readline()
        check(line.strip() == "owner ready", f"the clipboard owner did not start: {line!r}")
        program = drive.Program(args, home, display, project, "paste.txt")
        try:
            window = drive.click_desk(program, display, DESK)
            program.key("ctrl+v")
            drive.save_as(program, window, saves[0], True)
            program.key("ctrl+z")
            drive.save_as(program, window, saves[1], True)
            drive.quit_program(program)
        finally:
            program.stop()
    finally:
        owner.stdin.close()
        try:
            owner.wait(timeout=drive.STEP_BOUND_SECONDS)
        except subprocess.TimeoutExpired:
            owner.kill()
            owner.wait()


def check_saves(saves):
    pasted, undone = (glyph_texts(path) for path in saves)
    check(pasted == [PASTED], f"the paste key did not make one text reading {PASTED!r}: {pasted}")
    check(undone == [], f"the undo key left texts behind: {undone}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the program's output at a failure")
    args = parser.parse_args()

    def body():
        drive.need_tool("xdotool")
        try:
            import tkinter  # noqa: F401  (the other program that owns the clipboard)
        except ImportError:
            raise Skipped("Tk is not installed")
        with tempfile.TemporaryDirectory() as folder, drive.XServer() as server:
            home = drive.Home(os.path.join(folder, "home"))
            project = os.path.join(folder, "two rectangles.vrun4")
            saves = [os.path.join(folder, f"{name}.vrun4") for name in ("pasted", "undone")]
            drive.write_project(project)
            try:
                run(args, home, server.display, project, saves)
                check_saves(saves)
            except Failed as failure:
                drive.note_failure(args.evidence, failure, None, [os.path.join(home.root, "paste.txt")])
                raise

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
