#!/usr/bin/env python3
"""Undo steps on a disk that fills up, on a real X server, driven only by synthetic input (XTest,
through xdotool).

  x_display_undo_room.py --program KOLTBEAM --outline PROJECT_OUTLINE [--resources DIR] [--source DIR]
                         [--evidence DIR]

Uses the harness of x_display_drive.py (the X server, the program's home, Save As, Quit). Each run
starts the program in a private user and mount namespace of its own (unshare) whose runtime folder,
where the undo history and the autosave are written, is a tmpfs of a chosen size; the program runs
there under the user's own id, so that it reaches the X server and the accessibility bus of a
private session bus as any other client (a client that claims to be root is refused by the bus,
which sees the user's real id). The test reads that folder from outside through /proc/<pid>/root. A
first run on a tmpfs with ample room opens the two-rectangle project, selects both with the
select-all key and nudges them with the right-arrow key once: the disk's use then and the size of
the step file give the size of the tmpfs for the second run, with room for what the first run used
and two and a half step files more, counted in whole pages as tmpfs counts them. There the
right-arrow key nudges the rectangles seven times: the fourth nudge finds the disk full, older steps
are dropped and an alert says so (its text read over the accessibility bus), closed by Return; the
keyboard is the main window's again and the next nudges are taken with no further alert. The project
saved with Save As holds the rectangles seven nudges to the right; the undo key twice takes the last
two back (the project saved again holds them five nudges to the right). Every wait is a bounded poll
of a condition (a window, a file, the process's end).

A machine where an unprivileged user cannot make a user namespace and mount a tmpfs in it fails
the test, saying so.

Exit status 0 passed, 1 failed."""
import glob
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_drive as drive  # noqa: E402  (the shared harness)
import xsession as xs  # noqa: E402  (the accessibility bus and tree)

from x_display_drive import Failed, check, poll, xdotool  # noqa: E402

NUDGES = 7
FULL_AT = 4  # the nudge that finds the disk full
NUDGE_INCHES = 0.1  # the arrow key's step at a first start
# An empty part of the desk, right of the mat, from the window's top-left corner.
DESK = (900, 400)
AUTOSAVE_PREFIXES = ("_koltauto", "_sa_")
DROPPED_TEXT = "5101"  # the alert's text in the string table


# The first run's tmpfs: far more than one nudge of two rectangles needs.
AMPLE_DISK = 64 << 20
PAGE = os.sysconf("SC_PAGE_SIZE")
# Inside the namespace, where the user is root: mounts the tmpfs on the runtime folder, then runs
# the program in a nested user namespace under the user's own ids ($3, $4). A client that names
# itself root would be refused by the session bus, which sees the user's real id on the socket.
MOUNT_AND_RUN = ('mount -t tmpfs -o "size=$1,mode=0700,nosuid,nodev" koltrun "$2" || exit 125; '
                 'uid=$3 gid=$4; shift 4; exec unshare --map-user="$uid" --map-group="$gid" -- "$@"')


def pages(size):
    return -(-size // PAGE) * PAGE


class RoomHome(drive.Home):
    """A home whose runtime folder is a tmpfs of disk bytes, private to the program's run."""

    def __init__(self, root, disk, bus):
        super().__init__(root)
        self.disk = disk
        self.bus = bus
        self.pid = None

    def env(self, display, resources):
        env = super().env(display, resources)
        # The accessibility bridge keeps a few bytes to the end of the process too.
        with open(os.path.join(self.root, "leaks.supp"), "a") as out:
            out.write("leak:libQt6DBus.so\nleak:libatspi.so\n")
        env.update(DBUS_SESSION_BUS_ADDRESS=self.bus.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        return env

    def runtime(self):
        return os.path.join(self.root, "run")

    def command(self, program, project):
        return ["unshare", "--map-root-user", "--mount", "sh", "-c", MOUNT_AND_RUN, "sh", str(self.disk),
                self.runtime(), str(os.getuid()), str(os.getgid()), program, project]

    def seen(self, path):
        """The path as the running program sees it, inside its mount namespace."""
        return f"/proc/{self.pid}/root{path}"

    def disk_use(self):
        """(size, bytes in use) of the program's runtime folder's file system."""
        stat = os.statvfs(self.seen(self.runtime()))
        return stat.f_blocks * stat.f_frsize, (stat.f_blocks - stat.f_bfree) * stat.f_frsize


def check_namespaces(folder):
    """Fails, saying why, when this user cannot mount a tmpfs in a user and mount namespace."""
    if subprocess.run(["sh", "-c", "command -v unshare"], stdout=subprocess.DEVNULL).returncode != 0:
        raise Failed("unshare (util-linux) is not installed")
    point = os.path.join(folder, "probe")
    os.makedirs(point, exist_ok=True)
    tried = subprocess.run(["unshare", "--map-root-user", "--mount", "sh", "-c",
                            'mount -t tmpfs -o size=1m koltprobe "$1" && mount | grep -q koltprobe', "sh", point],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=drive.STEP_BOUND_SECONDS)
    if tried.returncode != 0:
        raise Failed("this test needs a tmpfs mounted in an unprivileged user and mount namespace (unshare "
                     f"--user --map-root-user --mount), which this machine refused: {tried.stdout.strip()}")


def string_text(args, key):
    """The text of the string table's entry."""
    resources = args.resources or os.path.join(args.source or "", "resources")
    path = os.path.join(resources, "English.lproj", "Localizable.strings")
    with open(path, encoding="utf-8") as table:
        found = re.search(r'^"%s" = "(.*)";$' % key, table.read(), re.MULTILINE)
    if found is None:
        raise Failed(f"no entry {key} in {path}")
    return found.group(1)


def alert_texts(a11y):
    """The texts of the labels of the first of the program's showing windows over the accessibility
    bus that is not the main window (has no menu bar)."""
    for window in a11y.showing_windows():
        if a11y.find(window, role="menu bar") is None:
            return [a11y.name(node) for node in a11y.walk(window) if a11y.role(node) == "label"]
    return None


def history_folder(home):
    found = glob.glob(home.seen(os.path.join(home.runtime(), "koltbeam", "_koltbeam", "ru", "*", "doc*")))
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
    home.pid = program.process.pid
    window = drive.click_desk(program, display, DESK)
    program.key("ctrl+a")
    return program, window


def nudge(program, home):
    before = newest_step(home)
    program.key("Right")
    poll(lambda: newest_step(home) > before, "the nudge's step file", process=program.process)


def measure(args, home, display, project):
    """The size of the second run's tmpfs: what the first nudge used and two and a half step files
    more, in whole pages (room for three step files and not for four, as a step file takes one
    page or more)."""
    program, _ = start(args, home, display, project, "measure.txt")
    try:
        nudge(program, home)

        def sizes():
            files = folder_files(home)
            steps = [size for name, size in files.items() if name.startswith("_undo")]
            autosave = [name for name in files if name.startswith(AUTOSAVE_PREFIXES)]
            return (steps, home.disk_use()[1]) if len(steps) == 1 and len(autosave) >= 2 else None

        steps, used = poll(sizes, "the step file and the autosave of the first nudge", process=program.process)
    finally:
        program.stop()
    step = pages(steps[0])
    return used + 2 * step + step // PAGE // 2 * PAGE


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
            # Read over the accessibility bus: the program reaches it from inside its namespace.
            a11y = xs.Accessible(program.process.pid)
            texts = poll(lambda: alert_texts(a11y), "the alert in the accessibility tree",
                         process=program.process)
            told = string_text(args, DROPPED_TEXT)
            check(told in texts, f"the alert says {texts}, not {told!r}")
            program.key("Return")
            poll(lambda: not (drive.visible_windows(display, program.process.pid) & alert), "the alert closing",
                 process=program.process)
            # No window manager runs: the program itself gives the keyboard back to its window.
            poll(lambda: xdotool(display, "getwindowfocus", check_status=False).strip() == str(window[0]),
                 "keyboard focus back on the main window after the alert", process=program.process)
        extra = drive.visible_windows(display, program.process.pid) - shown
        check(not extra, f"windows besides the main window after the nudges (a second alert?): {extra}")
        size, used = home.disk_use()
        check(size == home.disk, f"the program's runtime folder is on a disk of {size} bytes, not the tmpfs "
              f"of {home.disk}")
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
    args = drive.harness_arguments(evidence_help="folder for the program's output at a failure").parse_args()

    def body():
        drive.need_tool("xdotool")
        with tempfile.TemporaryDirectory() as folder, drive.XServer() as server:
            check_namespaces(folder)
            # The buses keep their folders outside the homes, whose runtime folders the tmpfs covers.
            bus_run = os.path.join(folder, "bus")
            os.makedirs(bus_run, mode=0o700)
            with xs.AccessibilityBus(dict(os.environ, XDG_RUNTIME_DIR=bus_run)) as bus:
                project = os.path.join(folder, "two rectangles.vrun4")
                drive.write_project(project)
                first = RoomHome(os.path.join(folder, "first"), AMPLE_DISK, bus)
                home = RoomHome(os.path.join(folder, "home"), None, bus)
                saves = [os.path.join(folder, f"{name}.vrun4") for name in ("nudged", "undone")]
                try:
                    home.disk = measure(args, first, server.display, project)
                    full_run(args, home, server.display, project, saves)
                    check_saves(args, project, saves)
                except Failed as failure:
                    drive.note_failure(args.evidence, failure, None,
                                       [os.path.join(h.root, n) for h, n in ((first, "measure.txt"),
                                                                             (home, "room.txt"))])
                    raise

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
