#!/usr/bin/env python3
"""A project with a damaged picture opened from the command line, on a real X server, driven only
by synthetic input (XTest, through xdotool) and read back over the accessibility bus.

  x_display_blank_picture.py --program KOLTBEAM [--resources DIR]

The project holds one image of the oldest form that states 16384 x 16384 pixels over 12 bytes.
Once the project is open an alert says that a picture in it is damaged and names the project; its
text is read from the accessibility tree. Return closes it, and the X server reports the keyboard
back on the main window. Every wait is a bounded poll.

Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed."""
import argparse
import base64
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

ALERT_TEXT = "is damaged and could not be read"


def check(condition, message):
    if not condition:
        raise xs.Failed(message)


def blank_picture_project(path):
    """The oldest image element: raw pixels that are far fewer than its size asks for."""
    data = base64.b64encode(b"\x7f" * 12).decode("ascii")
    text = ("<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n"
            "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\"><pages><page id=\"1\" name=\"P\"><objects>\n"
            f"<image img_src=\"old.pict\" img_w=\"16384\" img_h=\"16384\" img_d=\"24\" img_data=\"{data}\" id=\"3\">"
            "<outlines /></image>\n</objects></page></pages></kolt4_data>\n</koltwerk>\n</xml>\n")
    with open(path, "w", encoding="ascii") as out:
        out.write(text)


def alert_label(program):
    """The showing label whose text is the damaged-picture alert's, or None."""
    a = program.a11y
    for window in a.showing_windows():
        for node in a.find_all(window, role="label", showing_only=True):
            if ALERT_TEXT in a.name(node):
                return a.name(node)
    return None


def run(args, folder):
    with xs.XServer() as server:
        home = xs.Home(os.path.join(folder, "home"))
        env = home.env(server.display, args.resources)
        project = os.path.join(folder, "damaged picture.vrun4")
        blank_picture_project(project)
        with xs.AccessibilityBus(env) as bus:
            program = xs.Program(args.program, [project], dict(bus.env), home.root,
                                 os.path.join(home.root, "program.txt"))
            try:
                main = program.main_window()[0]
                text = program.poll(lambda: alert_label(program), "the alert that a picture is damaged")
                check("damaged picture" in text,
                         f"the alert does not name the project: {text!r}")
                alerts = program.poll(lambda: xs.dialog_windows(server.display, program.process.pid, main),
                                      "the alert's window on the display")
                # The alert has the keyboard when it comes up.
                program.poll(lambda: xs.xdotool(server.display, "getwindowfocus", check_status=False).strip()
                             in {str(w) for w in alerts}, "the keyboard on the alert")
                xs.key(server.display, "Return")
                program.poll(lambda: not (set(alerts) & {int(w) for w in
                                                         xs.visible_windows(server.display, program.process.pid)}),
                             "the alert gone after Return")
                program.poll(lambda: xs.xdotool(server.display, "getwindowfocus", check_status=False).strip()
                             == str(main), "the keyboard back on the main window")
                check(program.process.poll() is None, "the program ended")
            finally:
                program.stop()
            output = program.output()
            check("ERROR: AddressSanitizer" not in output and "runtime error" not in output,
                     f"the program reported an error:\n{output[-3000:]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--resources")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xprop"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 77
    try:
        with tempfile.TemporaryDirectory(prefix="blk") as folder:
            run(args, folder)
    except xs.Failed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
