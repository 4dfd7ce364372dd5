#!/usr/bin/env python3
"""Undo steps on a disk that fills up, on a real X server, driven only by synthetic input (XTest,
through xdotool).

  x_display_undo_room.py --program KOLTBEAM --outline PROJECT_OUTLINE [--resources DIR] [--source DIR]
                         [--evidence DIR]

Uses the harness of x_display_drive.py (the X server, the program's home, Save As, Quit). A first
run opens the two-rectangle project, selects both with the select-all key and nudges them with the
right-arrow key once: the sizes of its step file and autosave files give the room for the second
run, which has its history folder on a disk with room for the autosave and three and a half step
files (KOLT_HISTORY_ROOM: a step file that would take the folder beyond that many bytes fails with
ENOSPC, as on a full disk). There the right-arrow key nudges the rectangles seven times: the fourth
nudge finds the disk full, older steps are dropped and an alert says so, closed by Return; the
keyboard is the main window's again and the next nudges are taken with no further alert. The
project saved with Save As holds the rectangles seven nudges to the right; the undo key twice
takes the last two back (the project saved again holds them five nudges to the right). Every wait
is a bounded poll of a condition (a window, a file, the process's end).

Exit status 0 passed, 1 failed, 77 skipped: xdotool is missing."""
import argparse
import glob
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_drive as drive  # noqa: E402  (the shared harness)

from x_display_drive import Failed, check, poll, xdotool  # noqa: E402

NUDGES = 7
FULL_AT = 4  # the nudge that finds the disk full
NUDGE_INCHES = 0.1  # the arrow key's step at a first start
# An empty part of the desk, right of the mat, from the window's top-left corner.
DESK = (900, 400)
AUTOSAVE_PREFIXES = ("_koltauto", "_sa_")


class RoomHome(drive.Home):
    """A home whose program sees its history folder's disk with room for that many bytes."""

    def __init__(self, root, room=None):
        super().__init__(root)
        self.room = room

    def env(self, display, resources):
        env = super().env(display, resources)
        if self.room is not None:
            env["KOLT_HISTORY_ROOM"] = str(self.room)
        return env


def history_folder(home):
    found = glob.glob(os.path.join(home.root, "run", "koltbeam", "_koltbeam", "ru", "*", "doc*"))
    return found[0] if len(found) == 1 else None


def folder_files(home):
    """{name: size} of the history folder's files."""
    folder = history_folder(home)
    if folder is None:
        return {}
    files = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path):
            files[name] = os.path.getsize(path)
    return files


def newest_step(home):
    """The tick of the newest undo file: every nudge writes one with a higher tick."""
    ticks = [int(name[5:]) for name in folder_files(home) if name.startswith("_undo") and name[5:].isdigit()]
    return max(ticks) if ticks else 0


def start(args, home, display, project, output):
    program = drive.Program(args, home, display, project, output)
    screen = drive.Screen(display, program.process.pid)
    poll(screen.design, "design on the mat", drive.START_BOUND_SECONDS, program.process)
    window = program.main_window()
    drive.focus(program, window)
    _, wx, wy, _, _ = window
    xdotool(display, "mousemove", str(wx + DESK[0]), str(wy + DESK[1]))
    xdotool(display, "click", "1")
    program.key("ctrl+a")
    return program, window


def nudge(program, home):
    before = newest_step(home)
    program.key("Right")
    poll(lambda: newest_step(home) > before, "the nudge's step file", process=program.process)


def measure(args, home, display, project):
    """The room for the second run: the autosave files and three and a half step files."""
    program, _ = start(args, home, display, project, "measure.txt")
    try:
        nudge(program, home)

        def sizes():
            files = folder_files(home)
            steps = [size for name, size in files.items() if name.startswith("_undo")]
            autosave = [size for name, size in files.items() if name.startswith(AUTOSAVE_PREFIXES)]
            return (steps, autosave) if len(steps) == 1 and len(autosave) >= 2 else None

        steps, autosave = poll(sizes, "the step file and the autosave of the first nudge", process=program.process)
    finally:
        program.stop()
    return sum(autosave) + steps[0] * 7 // 2


def full_run(args, home, display, project, saves):
    program, window = start(args, home, display, project, "room.txt")
    try:
        shown = drive.visible_windows(display, program.process.pid)
        for number in range(1, NUDGES + 1):
            if number != FULL_AT:
                nudge(program, home)
                continue
            program.key("Right")
            alert = poll(lambda: drive.visible_windows(display, program.process.pid) - shown,
                         "the alert that older undo steps were dropped", process=program.process)
            program.key("Return")
            poll(lambda: not (drive.visible_windows(display, program.process.pid) & alert), "the alert closing",
                 process=program.process)
            # No window manager runs: the program itself gives the keyboard back to its window.
            poll(lambda: xdotool(display, "getwindowfocus", check_status=False).strip() == str(window[0]),
                 "keyboard focus back on the main window after the alert", process=program.process)
        extra = drive.visible_windows(display, program.process.pid) - shown
        check(not extra, f"windows besides the main window after the nudges (a second alert?): {extra}")
        used = sum(folder_files(home).values())
        check(used <= home.room, f"the history folder holds {used} bytes, more than its room of {home.room}")
        drive.save_as(program, window, saves[0], True)
        program.key("ctrl+z")
        program.key("ctrl+z")
        drive.save_as(program, window, saves[1], True)
        extra = drive.visible_windows(display, program.process.pid) - shown
        check(not extra, f"windows besides the main window after the undo key: {extra}")
        drive.quit_program(program)
    finally:
        program.stop()


def lefts(args, path):
    """The left edges of the two rectangles, in inches, by name order of the project's objects."""
    objects = drive.outline(args.outline, path)
    return sorted(bounds[0] for kind, _, bounds in objects.values() if kind != 0)


def check_saves(args, project, saves):
    original = lefts(args, project)
    check(len(original) == 2, f"the project's rectangles were not read back: {original}")
    for path, nudges in ((saves[0], NUDGES), (saves[1], NUDGES - 2)):
        moved = lefts(args, path)
        expected = [left + nudges * NUDGE_INCHES for left in original]
        check(len(moved) == 2 and all(abs(a - b) < 1e-3 for a, b in zip(moved, expected)),
              f"{os.path.basename(path)}: the rectangles' left edges are {moved}, not {expected} "
              f"({nudges} nudges of {NUDGE_INCHES} inch)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the program's output at a failure")
    args = parser.parse_args()

    def body():
        drive.need_tool("xdotool")
        with tempfile.TemporaryDirectory() as folder, drive.XServer() as server:
            project = os.path.join(folder, "two rectangles.vrun4")
            drive.write_project(project)
            first = RoomHome(os.path.join(folder, "first"))
            home = RoomHome(os.path.join(folder, "home"))
            saves = [os.path.join(folder, f"{name}.vrun4") for name in ("nudged", "undone")]
            try:
                home.room = measure(args, first, server.display, project)
                full_run(args, home, server.display, project, saves)
                check_saves(args, project, saves)
            except Failed as failure:
                drive.note_failure(args.evidence, failure, None,
                                   [os.path.join(h.root, n) for h, n in ((first, "measure.txt"), (home, "room.txt"))])
                raise

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
