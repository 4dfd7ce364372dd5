#!/usr/bin/env python3
"""Alerts and message boxes on a real X server, driven only by synthetic input (XTest, through
xdotool), with no window manager and with a small one (openbox).

  x_display_alerts.py --program KOLTBEAM [--resources DIR] [--source DIR] [--evidence DIR]
                      [--window-manager none|openbox|all]

Uses the harness of x_display_drive.py (the X server, the program's home, screen grabs). The
program opens the two-rectangle project with the laser engraver as its configured machine; then,
through the menu bar, buttons and keys only:
  - File > Import Image... of a damaged JPEG: the "could not be read" alert, closed by Return;
  - the Select All and Delete keys empty the page, Device > Engrave... and its Engrave button: the
    "nothing to send" alert over the Engrave dialog, closed by a click on OK; the dialog beneath
    still takes Escape and closes; the undo key brings the rectangles back;
  - Device > Engrave..., "Save to File...", Save with no folder: "Please choose a folder", closed
    by Return; Choose... picks a folder; Save with no name: "Please enter a name", closed by a
    click on OK; a name typed into the dialog beneath and Save write the job file; the alert after
    the successful save is closed by Return.
After every alert an arrow-tool drag on the canvas must move a rectangle (the main window takes
the mouse) and the undo key must move it back (the keyboard). Every wait is a bounded poll of a
condition (a window, pixels, a file, the process's end).

Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed. Without
openbox only the run with no window manager is made (and said so)."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_drive as drive  # noqa: E402  (the shared harness)

from x_display_drive import Failed, Skipped, check, poll, xdotool  # noqa: E402

# Menus of the menu bar, opened by a click on their title (x from the window's left edge, in the
# bar's font), then walked down with the keys from no active item (separators and disabled items
# are passed over).
FILE_TITLE_X = 18
DEVICE_TITLE_X = 341
IMPORT_IMAGE_DOWNS = 6  # New, Open, Save, Save As, Import, Import Image (the keys pass the disabled Close by)
ENGRAVE_DOWNS = 3  # Mat Size, Orientation, Engrave (the edition leaves the other items out)
# Buttons of the dialogs, in their content (interface-file frames, middle points).
ENGRAVE_BUTTON = (876 + 46, 560 + 14)
ENGRAVE_SAVE_TO_FILE = (494 + 70, 560 + 14)
SAVE_CHOOSE = (332 + 44, 14 + 14)
SAVE_NAME = (96 + 162, 56 + 12)
SAVE_SAVE = (332 + 44, 136 + 14)
# Alerts are this wide; their OK button sits at the lower right corner.
ALERT_WIDTH = 440
ALERT_OK_FROM_CORNER = (20 + 44, 20 + 14)
JOB_NAME = "alert job"
# An empty part of the desk, right of the mat, from the main window's top-left corner.
DESK = (900, 400)
WINDOW_MANAGERS = ("none", "openbox")


def preferences(home):
    """The engraver as the configured, current machine (the preferences file's own line format)."""
    folder = os.path.join(home.root, "config", "koltbeam")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "com.tarnwelde.koltbeam.prefs"), "w", encoding="utf-8") as out:
        out.write("koltbeam-preferences 1\ni total_cutters 1\ns cutter0_company qelengraver\n"
                  "s cutter_current qelengraver\n")


def damaged_jpeg(path):
    # A JPEG's start-of-image and a frame header that breaks off: no decoder can read a picture.
    with open(path, "wb") as out:
        out.write(b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xc0\x00\x11\x08\x01")


class WindowManager:
    """A window manager on the display for the run, or none."""

    def __init__(self, name, display, home):
        self.name, self.display, self.home = name, display, home
        self.process = None

    def __enter__(self):
        if self.name == "none":
            return self
        drive.need_tool("xprop")
        env = dict(os.environ, DISPLAY=self.display, HOME=self.home)
        self.process = subprocess.Popen([self.name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def managing():
            if self.process.poll() is not None:
                raise Failed(f"{self.name} ended at start (status {self.process.returncode})")
            result = subprocess.run(["xprop", "-display", self.display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                                    capture_output=True, text=True, timeout=drive.STEP_BOUND_SECONDS)
            return "window id" in result.stdout

        poll(managing, f"{self.name} managing the display")
        return self

    def __exit__(self, *exception):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=drive.STEP_BOUND_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Screen(drive.Screen):
    """The harness's screen, taking only whole grabs: one made while the screen changes size may
    come short."""

    def grab(self):
        def whole():
            width, height, rows = drive.Screen.grab(self)
            return (width, height, rows) if len(rows) == height and all(len(r) == 3 * width for r in rows) else None
        return poll(whole, "a whole grab of the screen")


def placed(display, window):
    """A window's (id, x, y, width, height) on the screen: where its own content lies, also when a
    window manager has put it into a frame (xdotool reports the frame's place then)."""
    result = subprocess.run(["xwininfo", "-display", display, "-id", str(window)], capture_output=True, text=True,
                            timeout=drive.STEP_BOUND_SECONDS)
    values = {}
    for line in result.stdout.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    try:
        return (int(window), int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))
    except (KeyError, ValueError):
        return None


class Run:
    def __init__(self, program, screen, window, label):
        self.program, self.screen, self.window, self.label = program, screen, window, label
        self.display, self.pid = program.display, program.process.pid

    def windows(self):
        return drive.visible_windows(self.display, self.pid)

    def new_window(self, before, what):
        """The geometry of the largest window shown since before, once it has stopped moving. The
        largest is looked for again at every look: a pop-up shown first (a progress window under
        load) may close before the window that was asked for is up."""
        seen = []

        def largest():
            best = None
            for window in self.windows() - before:
                geometry = placed(self.display, window)
                if geometry is not None and (best is None or geometry[3] * geometry[4] > best[3] * best[4]):
                    best = geometry
            seen.append(best)
            return best if best is not None and len(seen) >= 3 and seen[-3] == seen[-2] == best else None

        return poll(largest, f"{what} in its place ({self.label})", process=self.program.process)

    def settled(self, window, what):
        """The window's geometry once it has stopped moving: a window manager places a new window
        after it is shown, and a click sent before lands beside it."""
        seen = []

        def still():
            now = placed(self.display, window[0])
            seen.append(now)
            return now if now is not None and len(seen) >= 3 and seen[-3] == seen[-2] == now else None

        return poll(still, f"{what} in its place ({self.label})", process=self.program.process)

    def gone(self, window, what):
        poll(lambda: str(window[0]) not in self.windows(), f"{what} closing ({self.label})",
             process=self.program.process)

    def click(self, window, point):
        xdotool(self.display, "mousemove", str(window[1] + point[0]), str(window[2] + point[1]))
        xdotool(self.display, "click", "1")

    def key(self, keys):
        self.program.key(keys)

    def menu(self, title_x, downs, what):
        """Opens the menu under the bar title at title_x by a click, walks down to the item with
        the keys and chooses it with Return."""
        before = self.windows()

        def menu_open():
            # A menu drops from the bar under its title (a tooltip somewhere else is not one).
            for window in self.windows() - before:
                geometry = placed(self.display, window)
                if geometry is not None and 0 <= geometry[2] - self.window[2] <= 60 and \
                        abs(geometry[1] - (self.window[1] + title_x)) <= 60:
                    return {window}
            return None

        self.click(self.window, (title_x, 10))
        menu = poll(menu_open, f"the menu of {what} open ({self.label})", process=self.program.process)
        xdotool(self.display, "key", *(["Down"] * downs), "Return")
        poll(lambda: not (menu & self.windows()), f"the menu closing after {what} ({self.label})",
             process=self.program.process)

    def alert(self, before, what):
        """The alert shown since before: a titled window of an alert's width (a file dialog's
        completion list, which may linger, has no title)."""
        def shown():
            for window in self.windows() - before:
                geometry = placed(self.display, window)
                if geometry is None or abs(geometry[3] - ALERT_WIDTH) > 2 or geometry[4] > 400:
                    continue
                if xdotool(self.display, "getwindowname", window, check_status=False).strip():
                    return geometry
            return None
        return self.settled(poll(shown, f"the alert {what} ({self.label})", process=self.program.process),
                            f"the alert {what}")

    def close_by_return(self, alert, what):
        # The alert has the keyboard when it comes up, with or without a window manager.
        self.key("Return")
        self.gone(alert, f"the alert {what} after Return")

    def close_by_click(self, alert, what):
        self.click(alert, (alert[3] - ALERT_OK_FROM_CORNER[0], alert[4] - ALERT_OK_FROM_CORNER[1]))
        self.gone(alert, f"the alert {what} after a click on OK")

    def design(self, what):
        return poll(self.screen.design, f"{what} ({self.label})", process=self.program.process)

    def main_window_takes_input(self, after):
        """A drag on the canvas moves the magenta rectangle; the undo key moves it back."""
        boxes = self.design(f"the design on the mat after {after}")
        # A click on the empty desk first: the drag then moves the one rectangle it starts on.
        self.click(self.window, DESK)
        drive.drag(self.screen, boxes[0], drive.DRAG, self.program.process)
        try:
            drive.moved_by(self.screen, boxes, self.program.process)
        except Failed as failure:
            raise Failed(f"{self.label}: after {after} the canvas does not take a drag ({failure})")
        drive.focus(self.program, self.window)
        self.key("ctrl+z")
        try:
            drive.boxes_at(self.screen, (0, 0), boxes, f"the rectangle back after the undo key", self.program.process)
        except Failed as failure:
            raise Failed(f"{self.label}: after {after} the main window does not take the undo key ({failure})")


def import_damaged_image(run, jpeg):
    drive.focus(run.program, run.window)
    before = run.windows()
    run.menu(FILE_TITLE_X, IMPORT_IMAGE_DOWNS, "File > Import Image...")
    chooser = run.new_window(before, "the file dialog of Import Image")
    run.key("ctrl+a")
    xdotool(run.display, "type", "--delay", "20", jpeg)
    run.key("Return")
    run.gone(chooser, "the file dialog of Import Image")
    alert = run.alert(before, "that the image could not be read")
    run.close_by_return(alert, "that the image could not be read")
    run.main_window_takes_input("the alert of Import Image")


def open_engrave_dialog(run):
    drive.focus(run.program, run.window)
    before = run.windows()
    run.menu(DEVICE_TITLE_X, ENGRAVE_DOWNS, "Device > Engrave...")
    dialog = run.new_window(before, "the Engrave dialog")
    check(dialog[3] >= 900, f"{run.label}: Device > Engrave... showed a window {dialog[3]}x{dialog[4]}, "
                            "not the Engrave dialog")
    return dialog


def engrave_nothing_to_send(run):
    drive.focus(run.program, run.window)
    run.key("ctrl+a")
    run.key("Delete")
    poll(lambda: run.screen.design() is None, f"the page emptied ({run.label})", process=run.program.process)
    dialog = open_engrave_dialog(run)
    before = run.windows()
    run.click(dialog, ENGRAVE_BUTTON)
    alert = run.alert(before, "that there is nothing to send")
    run.close_by_click(alert, "that there is nothing to send")
    # The dialog beneath still has the keyboard: Escape is its Cancel.
    run.key("Escape")
    run.gone(dialog, "the Engrave dialog after Escape")
    drive.focus(run.program, run.window)
    run.key("ctrl+z")
    run.design("the rectangles back after the undo key")
    run.main_window_takes_input("the alert that there is nothing to send")


def engrave_save_to_file(run, folder):
    dialog = open_engrave_dialog(run)
    before = run.windows()
    run.click(dialog, ENGRAVE_SAVE_TO_FILE)
    save = run.new_window(before, "the Save to File dialog")
    check(save[3] < 600, f"{run.label}: Save to File... showed a window {save[3]}x{save[4]}")

    known = run.windows()
    run.click(save, SAVE_SAVE)
    alert = run.alert(known, "asking for a folder")
    run.close_by_return(alert, "asking for a folder")

    # The dialog beneath takes the mouse: Choose... opens the folder chooser.
    known = run.windows()
    run.click(save, SAVE_CHOOSE)
    chooser = run.new_window(known, "the folder chooser after Choose...")
    run.key("ctrl+a")
    xdotool(run.display, "type", "--delay", "20", folder)
    run.key("Return")
    run.gone(chooser, "the folder chooser")
    poll(lambda: not (run.windows() - known), f"the folder chooser's windows closing ({run.label})",
         process=run.program.process)

    known = run.windows()
    run.click(save, SAVE_SAVE)
    alert = run.alert(known, "asking for a name")
    run.close_by_click(alert, "asking for a name")

    # Typing reaches the dialog beneath: the typed name is the job file's.
    run.click(save, SAVE_NAME)
    xdotool(run.display, "type", "--delay", "20", JOB_NAME)
    known = run.windows() - {str(save[0]), str(dialog[0])}
    run.click(save, SAVE_SAVE)
    job = os.path.join(folder, JOB_NAME + ".engrave")
    poll(lambda: os.path.isfile(job) and os.path.getsize(job) > 0, f"the job file {job} ({run.label})",
         process=run.program.process)
    run.gone(dialog, "the Engrave dialog after the save")

    alert = run.alert(known, "after the job was saved")
    run.close_by_return(alert, "after the job was saved")
    run.main_window_takes_input("the alert after the job was saved")


def run_with(args, folder, manager):
    label = f"window manager {manager}"
    with drive.XServer() as server:
        home = drive.Home(os.path.join(folder, f"home-{manager}"))
        preferences(home)
        project = os.path.join(folder, "two rectangles.vrun4")
        drive.write_project(project)
        jpeg = os.path.join(folder, "damaged.jpg")
        damaged_jpeg(jpeg)
        jobs = os.path.join(folder, f"jobs-{manager}")
        os.makedirs(jobs, exist_ok=True)
        with WindowManager(manager, server.display, home.root):
            program = drive.Program(args, home, server.display, project, f"alerts-{manager}.txt")
            try:
                screen = Screen(server.display, program.process.pid)
                poll(screen.design, f"design on the mat ({label})", drive.START_BOUND_SECONDS, program.process)
                window = placed(server.display, program.main_window()[0])
                run = Run(program, screen, window, label)
                import_damaged_image(run, jpeg)
                engrave_nothing_to_send(run)
                engrave_save_to_file(run, jobs)
                drive.focus(program, window)
                drive.quit_program(program)
            except Failed as failure:
                drive.note_failure(args.evidence, f"{manager}: {failure}", server.display, [program.output_path],
                                   f"screen-{manager}.png")
                raise
            finally:
                program.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    parser.add_argument("--window-manager", default="all", choices=("all",) + WINDOW_MANAGERS)
    args = parser.parse_args()
    managers = WINDOW_MANAGERS if args.window_manager == "all" else (args.window_manager,)
    skipped = []
    try:
        for tool in ("Xvfb", "xdotool", "import", "xwininfo"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        with tempfile.TemporaryDirectory() as folder:
            for manager in managers:
                if manager != "none" and shutil.which(manager) is None:
                    skipped.append(manager)
                    continue
                try:
                    run_with(args, folder, manager)
                except Failed as failure:
                    drive.failures.append(f"{manager}: {failure}")
    except Skipped as skip:
        print(f"SKIPPED: {skip}")
        return drive.SKIPPED
    for failure in drive.failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if drive.failures:
        return 1
    if skipped:
        print(f"SKIPPED (part): {', '.join(skipped)} is not installed")
        if len(skipped) == len(managers):
            return drive.SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
