#!/usr/bin/env python3
"""Work that outlives a killed program, and saves that fail, on a real X server: the program is
driven by synthetic input only (XTest through xdotool), its alerts read over the accessibility
bus of a private session bus, its files looked at where it keeps them.

  x_display_autosave.py --program KOLTBEAM --outline PROJECT_OUTLINE --scenario NAME
                        [--resources DIR] [--evidence DIR]

Scenarios:
  kill      a page of a few thousand rectangles opened from the command line; Select All and an
            arrow key move them all, which autosaves the page; the program is killed (SIGKILL)
            while that autosave is written (as its temporary appears, half-way and near its end,
            one run each). The next start asks whether to recover; Yes, and the page saved
            through Save As holds every rectangle, all where they were or all moved.
  damaged   the autosave's page file of a killed run cut short: Yes to recovery says what could
            not be recovered; while it asks, and after No, the run's folder stays as it was; a
            further start asks again, and Yes to discarding removes the folder.
  stale     temporaries of killed saves beside a recent project go at the next start and beside
            another project at its Save As; one that a running save holds (its lock) stays.
  pending   Save (Ctrl+S) and Quit at once after a move of the large page, while its autosave is
            still written between the events: the project saved holds the moved page, the
            autosave in place after the save holds it too (a kill then recovers it), and Quit
            ends cleanly and leaves no file in the run's folder.
  savefail  Save into a read-only folder and onto a full small disk: the alert says why in words
            and that the file before is kept, which is kept byte for byte; the keyboard is back
            on the main window after the alert (Save As from its key then writes elsewhere).

Every wait is a bounded poll of a condition. Exit status 0 passed, 1 failed, 77 skipped."""
import argparse
import ctypes
import fcntl
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_drive as drive  # noqa: E402  (the project writer and Save As of the shared harness)

SKIPPED = 77
failures = []
STARTED = time.monotonic()
# The rectangles of the large page: a grid on the 12 inch mat.
LARGE_PAGE = 3000
COLUMNS = 60
CELL = 0.18
SIDE = 0.1
NUDGE = 0.1  # inches: the arrow key's step at a first start
# How often a kill point is tried when the kill comes after the write.
KILL_ATTEMPTS = 4
# The kill points: the share of the page file's previous size its temporary has reached.
KILL_POINTS = (("as the write starts", 0.0), ("half-way", 0.5), ("near the end", 0.9))
# An empty part of the desk, right of the mat, from the main window's top-left corner.
DESK = (900, 400)
# A fast poll for the write in progress: the page file takes a second or so to write.
WRITE_POLL_SECONDS = 0.0005


def trace(message):
    print(f"[{time.monotonic() - STARTED:7.1f} s] {message}", flush=True)


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


# ---- the project ----

def grid_bounds(n):
    return [(c * CELL + 0.2, r * CELL + 0.2, c * CELL + 0.2 + SIDE, r * CELL + 0.2 + SIDE)
            for r, c in ((i // COLUMNS, i % COLUMNS) for i in range(n))]


def write_grid_project(path, n):
    mat = drive.MAT_INCHES * 1000
    items = [{"name": f"R{i}", "bounds": b, "rgb": (226, 31, 197)} for i, b in enumerate(grid_bounds(n))]
    objects = "".join(drive.rectangle_element(item, i + 1) for i, item in enumerate(items))
    with open(path, "w", encoding="utf-8") as out:
        out.write('<xml version="1.0" encoding="UTF-8">\n<koltwerk version_major="4" version_minor="0">\n'
                  f'<kolt4_data mat_wu="{mat}" mat_hu="{mat}" material_wu="{mat}" material_hu="{mat}">\n'
                  f'<pages><page id="1" name="Page 1"><objects>\n{objects}</objects></page></pages>\n'
                  '</kolt4_data>\n</koltwerk>\n</xml>\n')


def saved_shift(tool, path, n):
    """The one shift (dx, dy) in inches of every rectangle of a saved project from its place in the
    grid; fails unless the file holds exactly the n rectangles, all shifted alike."""
    objects = drive.outline(tool, path)
    # Rounded before they are sorted: the last digits of a coordinate would change the order.
    boxes = sorted(tuple(round(v, 4) for v in b) for _, _, b in objects.values())
    expected = sorted(tuple(round(v, 4) for v in b) for b in grid_bounds(n))
    if len(boxes) != n:
        raise xs.Failed(f"{path}: {len(boxes)} objects where the page had {n}")
    shifts = {(round(b[0] - e[0], 4), round(b[1] - e[1], 4)) for b, e in zip(boxes, expected)}
    if len(shifts) != 1:
        raise xs.Failed(f"{path}: the rectangles are not all where one state of the page had them: shifts {shifts}")
    return shifts.pop()


# ---- the program's files ----

def run_folders(home):
    """The folders of the program's runs ("ru/<pid>_<start>"), by process id."""
    found = {}
    for base, folders, _ in os.walk(os.path.join(home.root, "run")):
        if os.path.basename(base) == "ru":
            for name in folders:
                m = re.fullmatch(r"(\d+)(?:_\d+)?", name)
                if m:
                    found[int(m.group(1))] = os.path.join(base, name)
            folders[:] = []
    return found


def autosave_files(home, pid):
    """{name: path} of the autosave's index, page files and temporaries of a run."""
    folder = run_folders(home).get(pid)
    files = {}
    if folder:
        for base, _, names in os.walk(folder):
            for name in names:
                if name.startswith(("_koltauto_", "_sa_")) or ".saving-" in name:
                    files[name] = os.path.join(base, name)
    return files


def whole_autosave(home, pid, minimum):
    """The page file's path and size once the run's autosave is at rest: an index, one page file of
    at least minimum bytes, and no temporary being written."""
    files = autosave_files(home, pid)
    pages = [p for n, p in files.items() if n.startswith("_sa_")]
    if any(n.startswith(".") for n in files) or not any(n.startswith("_koltauto_") for n in files) or \
            len(pages) != 1:
        return None
    size = os.path.getsize(pages[0])
    return (pages[0], size) if size >= minimum else None


def bytes_being_written(page_file, size):
    """The bytes the write of the page file has put down: its temporary's, or the file's own when it
    is rewritten in place (shorter than the whole page of size bytes); None while neither."""
    written = temporary_bytes(page_file)
    if written is None:
        try:
            own = os.path.getsize(page_file)
        except FileNotFoundError:
            return 0
        written = own if own < size else None
    return written


def temporary_bytes(page_file):
    """The size of the page file's temporary while it is written, else None."""
    folder, name = os.path.split(page_file)
    try:
        names = os.listdir(folder)
    except FileNotFoundError:
        return None
    for other in names:
        if other.startswith(f".{name}.saving-"):
            try:
                return os.path.getsize(os.path.join(folder, other))
            except FileNotFoundError:
                return None
    return None


def folder_bytes(folder):
    """{relative path: bytes} of everything in folder."""
    found = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as source:
                found[os.path.relpath(path, folder)] = source.read()
    return found


# ---- the session ----

def without_permission_override():
    """For a program started as root: without the capabilities that pass over file permissions, so
    that a read-only folder is one for it too. Runs in the child before exec."""
    libc = ctypes.CDLL(None, use_errno=True)
    for cap in (1, 2, 3):  # CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER
        libc.prctl(24, cap, 0, 0, 0)  # PR_CAPBSET_DROP
    libc.prctl(47, 4, 0, 0, 0)  # PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL

    class Header(ctypes.Structure):
        _fields_ = [("version", ctypes.c_uint32), ("pid", ctypes.c_int)]

    class Data(ctypes.Structure):
        _fields_ = [("effective", ctypes.c_uint32), ("permitted", ctypes.c_uint32),
                    ("inheritable", ctypes.c_uint32)]

    header, data = Header(0x20080522, 0), (Data * 2)()
    if libc.capget(ctypes.byref(header), data) == 0:
        data[0].inheritable &= ~0b1110
        libc.capset(ctypes.byref(header), data)


class Program(xs.Program):
    """xs.Program with a hook run in the child before exec, and keys for the shared Save As."""

    def key(self, keys):
        xs.key(self.display, keys)

    def __init__(self, program, arguments, env, cwd, output_path, preexec=None):
        if preexec is None:
            super().__init__(program, arguments, env, cwd, output_path)
            return
        self.output_path = output_path
        self.display = env["DISPLAY"]
        env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        with open(output_path, "w") as output:
            self.process = subprocess.Popen([program, *arguments], env=env, cwd=cwd, stdout=output,
                                            stderr=subprocess.STDOUT, preexec_fn=preexec, restore_signals=False)
        self.a11y = xs.Accessible(self.process.pid)


class Session:
    def __init__(self, args, folder, display):
        self.args, self.folder, self.display = args, folder, display
        self.home = xs.Home(os.path.join(folder, "home"))
        self.runs = 0
        self.programs = []

    def start(self, arguments=(), preexec=None):
        self.runs += 1
        trace(f"start {self.runs} {list(arguments)}")
        program = Program(self.args.program, list(arguments), dict(self.bus.env), self.home.root,
                          os.path.join(self.home.root, f"program-{self.runs}.txt"), preexec)
        self.programs.append(program)
        return program

    def stop_all(self):
        for program in self.programs:
            program.stop()


def alert_with(program, fragment, what):
    """The showing alert window whose texts hold fragment: (node, its texts joined)."""
    a = program.a11y

    def shown():
        for window in a.showing_windows():
            texts = [a.name(n) for n in a.walk(window) if a.role(n) == "label" and a.showing(n)]
            joined = "\n".join(texts)
            if fragment in joined and a.find(window, role="menu bar") is None:
                return window, joined
        return None

    return program.poll(shown, what, xs.START_BOUND_SECONDS)


def press_button(program, window, name, what):
    a = program.a11y
    button = program.poll(lambda: a.find(window, role="push button", name=name, showing_only=True),
                          f"the {name} button of {what}")
    xs.click(program.display, *a.centre(button))
    program.poll(lambda: not a.showing(window) or window not in a.showing_windows(), f"{what} closing")


def main_window(program):
    window = program.main_window()
    return window


def focus_main(program, window):
    xs.xdotool(program.display, "windowfocus", str(window[0]), check_status=False)
    program.poll(lambda: xs.xdotool(program.display, "getwindowfocus", check_status=False).strip() == str(window[0]),
                 "keyboard focus on the main window")


def nudge_all(program, window):
    """Select All and one press of the right arrow key: one step that moves every object."""
    focus_main(program, window)
    xs.click(program.display, window[1] + DESK[0], window[2] + DESK[1])
    xs.key(program.display, "ctrl+a")
    xs.key(program.display, "Right")


def kill_during_write(program, page_file, size, share, what):
    """Kills the program once the page file's temporary holds share of size bytes; answers whether
    it was killed while the temporary was still being written."""
    deadline = time.monotonic() + xs.STEP_BOUND_SECONDS
    want = int(share * size)
    while time.monotonic() < deadline:
        written = bytes_being_written(page_file, size)
        if written is not None and written >= want:
            program.process.send_signal(signal.SIGKILL)
            program.process.wait()
            during = bytes_being_written(page_file, size) is not None
            trace(f"killed {what} at {written} of {size} bytes ({'during' if during else 'after'} the write)")
            return during
        if program.process.poll() is not None:
            raise xs.Failed(f"the program ended while waiting for its autosave {what}")
        time.sleep(WRITE_POLL_SECONDS)  # polling interval
    raise xs.Failed(f"the autosave of the moved page never reached {what} ({want} of {size} bytes)")


def recover(session, what, more=None):
    """A start without a project; Yes to the recovery question. Answers the program and its main window."""
    program = session.start()
    alert, _ = alert_with(program, "Recover documents?", f"the recovery question {what}")
    press_button(program, alert, "Yes", f"the recovery question {what}")
    if more is not None:
        more(program)
    return program, main_window(program)


def save_as(program, window, path):
    drive.save_as(program, window, path, True)


def quit_program(program):
    a = program.a11y
    xs.key(program.display, "ctrl+q")

    def ended():
        if program.process.poll() is not None:
            return True
        app = a.application()
        for name in ("Don't Save", "Don’t Save", "Discard", "No"):
            button = a.find(app, role="push button", name=name, showing_only=True) if app else None
            if button is not None:
                xs.click(program.display, *a.centre(button))
                break
        return False

    # The program's own end is what is waited for: a plain poll, not one that fails when it ends.
    xs.poll(ended, "the end of the program after Quit")
    check(program.process.returncode == 0, f"Quit ended the program with status {program.process.returncode}")


# ---- the scenarios ----

def scenario_kill(session):
    project = os.path.join(session.folder, "large.vrun4")
    write_grid_project(project, LARGE_PAGE)
    program = session.start([project])
    window = main_window(program)
    nudges = 0
    # A kill that a loaded machine delivers only after the write has ended proves nothing of the
    # kill point: the page is checked all the same and the point tried again, a few times.
    attempts = [(what, share) for what, share in KILL_POINTS for _ in range(KILL_ATTEMPTS)]
    landed = set()
    for index, (what, share) in enumerate(attempts):
        if what in landed:
            continue
        page_file, size = program.poll(lambda: whole_autosave(session.home, program.process.pid, 100 * LARGE_PAGE),
                                       "the autosave of the large page at rest", xs.START_BOUND_SECONDS)
        nudge_all(program, window)
        nudges += 1
        if kill_during_write(program, page_file, size, share, what):
            landed.add(what)
        program, window = recover(session, f"after the kill {what}")
        saved = os.path.join(session.folder, f"recovered-{index + 1}.vrun4")
        save_as(program, window, saved)
        dx, dy = saved_shift(session.args.outline, saved, LARGE_PAGE)
        steps = round(dx / NUDGE)
        check(dy == 0 and abs(dx - steps * NUDGE) < 1e-3 and nudges - 1 <= steps <= nudges,
              f"{what}: the recovered page is neither the page before the last move nor after it "
              f"(shifted by {dx}, {dy} in after {nudges} moves)")
        trace(f"{what}: the page came back {'moved' if steps == nudges else 'as before the move'} ({steps} moves)")
        nudges = steps
    quit_program(program)
    missed = [what for what, _ in KILL_POINTS if what not in landed]
    check(not missed, f"the write of the autosave ended before the program was killed, {KILL_ATTEMPTS} times "
                      f"each, {missed}")


def scenario_damaged(session):
    project = os.path.join(session.folder, "small.vrun4")
    write_grid_project(project, 200)
    program = session.start([project])
    window = main_window(program)
    page_file, size = program.poll(lambda: whole_autosave(session.home, program.process.pid, 20000),
                                   "the autosave of the page at rest", xs.START_BOUND_SECONDS)
    with open(page_file, "rb") as source:
        before = source.read()

    def moved_at_rest():
        if not whole_autosave(session.home, program.process.pid, 20000):
            return False
        with open(page_file, "rb") as source:
            return source.read() != before

    nudge_all(program, window)
    # The move's autosave written whole, then a kill while nothing is written.
    program.poll(moved_at_rest, "the move's autosave at rest")
    run_folder = run_folders(session.home)[program.process.pid]
    program.process.send_signal(signal.SIGKILL)
    program.process.wait()
    with open(page_file, "rb") as source:
        whole = source.read()
    with open(page_file, "wb") as out:
        out.write(whole[:len(whole) // 2])
    left = folder_bytes(run_folder)
    check(len(left) > 2, f"the ended run's folder holds only {sorted(left)}: no undo snapshots beside the autosave")

    def keep(program):
        alert, said = alert_with(program, "Not everything could be recovered", "the alert of what could not be recovered")
        trace(f"the alert says: {said!r}")
        check("Nothing could be recovered: the autosave files are missing or damaged." in said,
              f"the alert does not say what could not be recovered: {said!r}")
        check(folder_bytes(run_folder) == left, "the ended run's folder changed while the alert asks")
        press_button(program, alert, "No", "the alert of what could not be recovered")

    program, window = recover(session, "of the damaged autosave", keep)
    check(folder_bytes(run_folder) == left, "the ended run's folder did not stay as it was after No")
    # The keyboard is the main window's again: Save As from its key writes the (empty) page.
    save_as(program, window, os.path.join(session.folder, "after-keep.vrun4"))
    quit_program(program)

    def discard(program):
        alert, _ = alert_with(program, "Not everything could be recovered", "the alert of what could not be recovered again")
        check(os.path.isdir(run_folder), "the kept folder went before the second answer")
        press_button(program, alert, "Yes", "the alert of what could not be recovered again")

    program, window = recover(session, "of the kept autosave", discard)
    program.poll(lambda: not os.path.exists(run_folder), "the ended run's folder removed after Yes to discarding")
    quit_program(program)


def stale_temporary(folder, name, age=3600, size=1 << 20):
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        out.write(b"<xml" + b"x" * size)
    then = time.time() - age
    os.utime(path, (then, then))
    return path


def scenario_stale(session):
    known = os.path.join(session.folder, "known")
    other = os.path.join(session.folder, "other")
    os.makedirs(known)
    os.makedirs(other)
    project = os.path.join(known, "card.vrun4")
    write_grid_project(project, 4)
    # A first run saves the project: it is a recent project from then on.
    program = session.start([project])
    window = main_window(program)
    nudge_all(program, window)
    xs.key(program.display, "ctrl+s")
    program.poll(lambda: saved_shift(session.args.outline, project, 4)[0] > 0, "the moved project saved by Save")
    quit_program(program)

    stale = stale_temporary(known, ".card.vrun4.saving-Ab12Cd")
    stale_other = stale_temporary(other, ".plan.vrun4.saving-Zz09qQ")
    held = stale_temporary(known, ".card.vrun4.saving-HeLd01")
    not_ours = stale_temporary(known, "card.vrun4.saving-Ab12Cd")
    holder = open(held, "rb")
    try:
        # Another instance's save in progress holds its temporary's lock.
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        program = session.start()
        window = main_window(program)
        program.poll(lambda: not os.path.exists(stale), "the stale temporary beside the recent project removed")
        check(os.path.exists(held), "the temporary of a save in progress (its lock held) was removed at start-up")
        check(os.path.exists(not_ours), "a file of another pattern was removed at start-up")
        check(os.path.exists(stale_other), "a temporary beside a project the program does not know went at start-up")
        save_as(program, window, os.path.join(other, "plan.vrun4"))
        check(not os.path.exists(stale_other), "the stale temporary beside the saved project is still there")
        check(os.path.exists(held), "the temporary of a save in progress was removed")
        quit_program(program)
    finally:
        holder.close()


def check_failed_save(session, program, window, old_file, old_bytes, words, what, elsewhere_writable=True):
    """Save from its key fails: the alert's words, the old file, and the keyboard back on the main window."""
    focus_main(program, window)
    nudge_all(program, window)
    xs.key(program.display, "ctrl+s")
    alert, said = alert_with(program, "could not be saved", f"the alert of the save {what}")
    trace(f"the alert says: {said!r}")
    for word in words:
        check(word in said, f"the alert of the save {what} does not say {word!r}: {said!r}")
    check("error 7" not in said and "(error" not in said, f"the alert of the save {what} gives a number: {said!r}")
    press_button(program, alert, "OK", f"the alert of the save {what}")
    with open(old_file, "rb") as source:
        check(source.read() == old_bytes, f"the file before the save {what} was not kept byte for byte")
    check(not any(".saving-" in n for n in os.listdir(os.path.dirname(old_file))),
          f"the save {what} left its temporary")
    try:
        program.poll(lambda: xs.xdotool(program.display, "getwindowfocus", check_status=False).strip() ==
                     str(window[0]), f"the keyboard back on the main window after the alert of the save {what}")
    except xs.Failed as failure:
        check(False, str(failure))
    if elsewhere_writable:
        # Keys reach the main window: Save As from its key writes the project elsewhere.
        elsewhere = os.path.join(session.folder, f"elsewhere-{what.split()[-1]}.vrun4")
        drive.save_as(program, window, elsewhere, True)
    else:
        # Every file is too large for this program: the key of Save As opens its dialog, Escape closes it.
        before = set(xs.dialog_windows(program.display, program.process.pid, window[0]))
        xs.key(program.display, "ctrl+shift+s")
        dialog = program.poll(lambda: set(xs.dialog_windows(program.display, program.process.pid, window[0])) - before,
                              f"the Save As dialog from its key after the alert of the save {what}")
        xs.key(program.display, "Escape")
        program.poll(lambda: not dialog & set(xs.dialog_windows(program.display, program.process.pid, window[0])),
                     "the Save As dialog closing on Escape")
    quit_program(program)


def can_mount_tmpfs(folder):
    if os.geteuid() != 0 or shutil.which("mount") is None:
        return False
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs", folder],
                            capture_output=True, text=True, timeout=xs.STEP_BOUND_SECONDS)
    return result.returncode == 0


def scenario_savefail(session):
    locked = os.path.join(session.folder, "locked")
    os.makedirs(locked)
    project = os.path.join(locked, "card.vrun4")
    write_grid_project(project, 40)
    with open(project, "rb") as source:
        old = source.read()
    os.chmod(locked, 0o555)
    try:
        program = session.start([project], preexec=without_permission_override)
        window = main_window(program)
        with open(f"/proc/{program.process.pid}/status") as status:
            effective = int(re.search(r"CapEff:\s*([0-9a-f]+)", status.read()).group(1), 16)
        if effective & 0b10:
            raise xs.Failed("the program still passes over file permissions (CAP_DAC_OVERRIDE)")
        check_failed_save(session, program, window, project, old,
                          ("the folder \"locked\" cannot be written to", "The file that was there before is kept"),
                          "into a read-only folder")
    finally:
        os.chmod(locked, 0o755)

    disk = os.path.join(session.folder, "disk")
    os.makedirs(disk)
    if can_mount_tmpfs(disk):
        try:
            project = os.path.join(disk, "card.vrun4")
            write_grid_project(project, 40)
            with open(project, "rb") as source:
                old = source.read()
            filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
            try:
                while os.write(filler, b"x" * 4096) > 0:
                    pass
            except OSError:
                pass  # the disk is full
            finally:
                os.close(filler)
            program = session.start([project])
            window = main_window(program)
            check_failed_save(session, program, window, project, old,
                              ("the disk is full", "The file that was there before is kept"), "onto a full disk")
        finally:
            subprocess.run(["umount", "-l", disk], capture_output=True, timeout=xs.STEP_BOUND_SECONDS)
    else:
        # Without a small filesystem of its own, a file-size limit on the program makes the disk too small.
        trace("a small tmpfs cannot be mounted here (that needs root): the full disk is a file-size limit")
        project = os.path.join(disk, "card.vrun4")
        write_grid_project(project, 40)
        with open(project, "rb") as source:
            old = source.read()

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (len(old) // 2, resource.RLIM_INFINITY))

        program = session.start([project], preexec=limited)
        window = main_window(program)
        check_failed_save(session, program, window, project, old,
                          ("the file is larger than the disk or the system takes",
                           "The file that was there before is kept"), "onto a full disk", elsewhere_writable=False)


def scenario_pending(session):
    project = os.path.join(session.folder, "large.vrun4")
    write_grid_project(project, LARGE_PAGE)
    program = session.start([project])
    window = main_window(program)
    page_file, _ = program.poll(lambda: whole_autosave(session.home, program.process.pid, 100 * LARGE_PAGE),
                                "the autosave of the large page at rest", xs.START_BOUND_SECONDS)
    written_before = os.stat(page_file).st_mtime_ns
    # The move's autosave is written between the events after it: Save at once comes while it is.
    nudge_all(program, window)
    pending = os.stat(page_file).st_mtime_ns == written_before
    xs.key(program.display, "ctrl+s")

    def saved_moved():
        try:
            return saved_shift(session.args.outline, project, LARGE_PAGE) == (NUDGE, 0)
        except xs.Failed:
            return False  # the file is replaced whole: the one before is still there

    program.poll(saved_moved, "the saved project with the page moved", xs.STEP_BOUND_SECONDS)
    trace(f"saved {'while the autosave of the move was pending' if pending else 'after the autosave of the move'}")
    # The autosave that the save waited for holds the moved page: a kill now recovers it.
    program.poll(lambda: (lambda at_rest: at_rest is not None and os.stat(at_rest[0]).st_mtime_ns != written_before)(
        whole_autosave(session.home, program.process.pid, 100 * LARGE_PAGE)),
        "the autosave of the moved page in place", xs.STEP_BOUND_SECONDS)
    program.process.send_signal(signal.SIGKILL)
    program.process.wait()
    program, window = recover(session, "after the kill that followed the save")
    recovered = os.path.join(session.folder, "recovered.vrun4")
    save_as(program, window, recovered)
    check(saved_shift(session.args.outline, recovered, LARGE_PAGE) == (NUDGE, 0),
          "the autosave after a save during its write does not hold the moved page")
    # Quit at once after a move: the program ends cleanly and leaves no file in its run's folder,
    # neither an autosave nor a temporary.
    nudge_all(program, window)
    pid = program.process.pid
    quit_program(program)
    left = run_folders(session.home).get(pid)
    check(left is None or not folder_bytes(left),
          f"Quit during the autosave of a move left files: {left and sorted(folder_bytes(left))}")


SCENARIOS = {"kill": scenario_kill, "damaged": scenario_damaged, "stale": scenario_stale,
             "savefail": scenario_savefail, "pending": scenario_pending}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--scenario", choices=SCENARIOS, required=True)
    parser.add_argument("--evidence")
    args = parser.parse_args()
    try:
        for tool in ("xdotool", "import"):
            xs.need_tool(tool)
    except xs.Failed as failure:
        print(f"SKIPPED: {failure}")
        return SKIPPED
    # Short paths: the program's private folders live under the run's home.
    with tempfile.TemporaryDirectory(prefix="kas-") as folder, xs.XServer() as server:
        session = Session(args, folder, server.display)
        env = session.home.env(server.display, args.resources)
        try:
            with xs.AccessibilityBus(env) as bus:
                session.bus = bus
                try:
                    SCENARIOS[args.scenario](session)
                except xs.Failed as failure:
                    failures.append(str(failure))
                if failures and args.evidence:
                    os.makedirs(args.evidence, exist_ok=True)
                    xs.grab_png(server.display, args.evidence, 0)
                    for name in os.listdir(session.home.root):
                        if name.startswith("program-"):
                            shutil.copy(os.path.join(session.home.root, name), args.evidence)
                session.stop_all()
        except xs.Failed as failure:
            failures.append(str(failure))
    return xs.report(failures)


if __name__ == "__main__":
    sys.exit(main())
