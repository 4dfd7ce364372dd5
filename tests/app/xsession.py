"""A private X session for driving the program as a user would: Xvfb on a free display, an
optional window manager, a private D-Bus session bus with the accessibility bus on it, a home of
the run's own, synthetic input through xdotool (XTest) and the program's accessibility tree read
over AT-SPI.

Every wait is a bounded poll of a condition, never a sleep."""
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

# Bounds, not waits: the checking build on a loaded machine starts slowly.
START_BOUND_SECONDS = 240
STEP_BOUND_SECONDS = 60
POLL_SECONDS = 0.1
SCREEN = (1600, 1000)
SYSTEM_PYTHON = "/usr/bin/python3"


class Failed(Exception):
    pass


def need_tool(name):
    if shutil.which(name) is None:
        raise Failed(f"{name} is not installed (scripts/install-deps.sh installs it)")


def missing_tool(names):
    """Says SKIPPED for the first of names that is not installed and answers True; False when all are."""
    for name in names:
        if shutil.which(name) is None:
            print(f"SKIPPED: {name} is not installed (scripts/install-deps.sh installs it)")
            return True
    return False


def report(failures):
    """Prints every failure and answers the exit status: 1 when anything failed, else 0."""
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    print(f"{len(failures)} failed checks" if failures else "passed")
    return 1 if failures else 0


def _gi_importable():
    try:
        import gi  # noqa: F401
        return True
    except ImportError:
        return False


def _rerun_under_system_python():
    if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, *sys.argv])


def ensure_gi():
    """The AT-SPI bindings come with Debian's Python; another interpreter on the PATH (a version
    manager's) re-runs the script under that one."""
    if _gi_importable():
        return
    _rerun_under_system_python()
    raise Failed("python3-gi and gir1.2-atspi-2.0 are not installed (scripts/install-deps.sh installs them)")


# A script re-runs under Debian's Python as it imports this module, before it starts anything: a
# re-run from the first accessibility question would leave this run's X server, buses and program
# running, and run the whole script twice.
if not _gi_importable():
    _rerun_under_system_python()


def poll(condition, what, bound=STEP_BOUND_SECONDS, process=None):
    """Calls condition until it answers something true; fails after bound seconds, or at once when
    process (the program) has ended meanwhile."""
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if process is not None and process.poll() is not None:
            raise Failed(f"the program ended (status {process.returncode}) while waiting for {what}")
        if time.monotonic() > deadline:
            raise Failed(f"no {what} within {bound} s")
        time.sleep(POLL_SECONDS)  # polling interval, not a wait for the condition


def stop_process(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=STEP_BOUND_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# ---- the X server, the window manager and the buses ----

# The screen file of each display this process started: Xvfb keeps its framebuffer in it.
FRAMEBUFFERS = {}


class XServer:
    """Xvfb on a display number it picks itself (-displayfd), so parallel runs never meet. Its
    framebuffer is a file (-fbdir) that a grab reads directly; with no cursor drawn into it
    (-nocursor), it holds what the X server answers for the root window's image."""

    def __enter__(self):
        need_tool("Xvfb")
        self.framebuffer_folder = tempfile.mkdtemp(prefix="xvfb-screen-")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-noreset", "-nocursor", "-fbdir", self.framebuffer_folder],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + STEP_BOUND_SECONDS
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self.process.poll() is not None:
                break
            ready, _, _ = select.select([read_end], [], [], remaining)
            chunk = os.read(read_end, 16) if ready else b""
            if ready and not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.__exit__()
            raise Failed(f"Xvfb reported no display number ({number!r})")
        self.display = f":{number.decode().strip()}"
        FRAMEBUFFERS[self.display] = os.path.join(self.framebuffer_folder, "Xvfb_screen0")
        return self

    def __exit__(self, *exception):
        FRAMEBUFFERS.pop(getattr(self, "display", None), None)
        stop_process(self.process)
        shutil.rmtree(self.framebuffer_folder, ignore_errors=True)


WINDOW_MANAGERS = ("none", "openbox")


class WindowManager:
    """A small window manager on the display, or none; ready once it names itself on the root
    window (_NET_SUPPORTING_WM_CHECK)."""

    def __init__(self, name, display, home):
        self.name, self.display, self.home = name, display, home
        self.process = None

    def __enter__(self):
        if self.name == "none":
            return self
        need_tool(self.name)
        need_tool("xprop")
        env = dict(os.environ, DISPLAY=self.display, HOME=self.home)
        self.process = subprocess.Popen([self.name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def ready():
            result = subprocess.run(["xprop", "-display", self.display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                                    capture_output=True, text=True, timeout=STEP_BOUND_SECONDS)
            return "window id" in result.stdout

        poll(ready, f"{self.name} managing the display", process=self.process)
        return self

    def __exit__(self, *exception):
        if self.process is not None:
            stop_process(self.process)


class AccessibilityBus:
    """A private D-Bus session bus and the accessibility bus launched on it, so that the program's
    accessibility tree reaches this process and no one else's."""

    def __init__(self, env):
        self.env = env
        self.daemon = self.launcher = None

    def __enter__(self):
        need_tool("dbus-daemon")
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            raise Failed("at-spi2-core is not installed (scripts/install-deps.sh installs it)")
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready, _, _ = select.select([self.daemon.stdout], [], [], STEP_BOUND_SECONDS)
        address = self.daemon.stdout.readline().decode().strip() if ready else ""
        if not address:
            self.__exit__()
            raise Failed("the private D-Bus session bus reported no address")
        self.address = address
        self.env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=address)
        self.launcher = subprocess.Popen([launcher, "--launch-immediately"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def bus_up():
            result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                     "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                    env=self.env, capture_output=True, text=True, timeout=STEP_BOUND_SECONDS)
            return result.returncode == 0 and "unix:" in result.stdout

        poll(bus_up, "accessibility bus on the private session bus", process=self.launcher)
        # This process reads the tree over the same buses.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        return self

    def __exit__(self, *exception):
        for process in (self.launcher, self.daemon):
            if process is not None:
                stop_process(process)


class Home:
    """A home and XDG folders of the run's own."""

    def __init__(self, root):
        self.root = root
        for folder in ("config", "data", "cache", "run", "tmp", "Desktop", "Documents"):
            os.makedirs(os.path.join(root, folder), mode=0o700, exist_ok=True)

    def env(self, display, resources):
        r = self.root
        # D-Bus, fontconfig and the accessibility bridge keep a few bytes to the end of the
        # process; that is outside this program and would turn a clean quit into a leak report.
        suppressions = os.path.join(r, "leaks.supp")
        with open(suppressions, "w") as out:
            out.write("leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libQt6DBus.so\nleak:libatspi.so\n")
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("KOLT_", "XDG_", "QT_", "DBUS_SESSION", "AT_SPI"))}
        env.update(HOME=r, XDG_CONFIG_HOME=f"{r}/config", XDG_DATA_HOME=f"{r}/data", XDG_CACHE_HOME=f"{r}/cache",
                   XDG_RUNTIME_DIR=f"{r}/run", TMPDIR=f"{r}/tmp", XDG_DESKTOP_DIR=f"{r}/Desktop",
                   XDG_DOCUMENTS_DIR=f"{r}/Documents", DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if resources:
            env["KOLT_RESOURCE_DIR"] = resources
        env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), f"suppressions={suppressions}"]))
        return env


# ---- synthetic input ----

def xdotool(display, *arguments, check_status=True):
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True,
                            env=dict(os.environ, DISPLAY=display), timeout=STEP_BOUND_SECONDS)
    if check_status and result.returncode != 0:
        raise Failed(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
    return result.stdout


def click(display, x, y, button=1):
    """A click at (x, y). xdotool sleeps its click delay (100 ms unless told) after every click, the
    last one too; the callers here wait for what the click does, so the delay is none."""
    xdotool(display, "mousemove", str(int(x)), str(int(y)))
    xdotool(display, "click", "--delay", "0", str(button))


def key(display, *keys):
    xdotool(display, "key", "--clearmodifiers", *keys)


def visible_windows(display, pid):
    return set(xdotool(display, "search", "--onlyvisible", "--pid", str(pid), check_status=False).split())


def window_geometry(display, window):
    shell = xdotool(display, "getwindowgeometry", "--shell", str(window), check_status=False)
    values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
    try:
        return int(window), int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
    except (KeyError, ValueError):
        return None


def window_type(display, window):
    """The window's _NET_WM_WINDOW_TYPE names (DIALOG, NORMAL, POPUP_MENU, ...); empty when unset."""
    result = subprocess.run(["xprop", "-display", display, "-id", str(window), "_NET_WM_WINDOW_TYPE"],
                            capture_output=True, text=True, timeout=STEP_BOUND_SECONDS)
    return {part.strip().rsplit("_NET_WM_WINDOW_TYPE_", 1)[-1] for part in result.stdout.split("=", 1)[-1].split(",")
            if "_NET_WM_WINDOW_TYPE_" in part}


def dialog_windows(display, pid, main):
    """The program's mapped top-level windows other than main that are dialogs or plain windows (not
    its menus, lists or tips), as X ids: what the X server shows, whatever the accessibility tree says."""
    found = []
    for window in visible_windows(display, pid):
        if int(window) == int(main):
            continue
        kinds = window_type(display, window)
        if not kinds or kinds & {"DIALOG", "NORMAL", "UTILITY"}:
            if window_geometry(display, window) is not None:
                found.append(int(window))
    return sorted(found)


def window_name(display, window):
    return xdotool(display, "getwindowname", str(window), check_status=False).strip()


def give_focus(display, window, managed):
    """The keyboard to window: activated through the window manager when there is one, set directly
    otherwise; answers whether the X server reports the focus there."""
    xdotool(display, "windowactivate" if managed else "windowfocus", str(window), check_status=False)
    return xdotool(display, "getwindowfocus", check_status=False).strip() == str(window)


def visible_main_window(display, pid):
    """The largest visible top-level window of the program, as (id, x, y, width, height)."""
    best = None
    for window in visible_windows(display, pid):
        geometry = window_geometry(display, window)
        if geometry is not None and (best is None or geometry[3] * geometry[4] > best[3] * best[4]):
            best = geometry
    return best


def framebuffer_rgb(display):
    """The whole screen as (width, height, RGB bytes) read from the display's framebuffer file (an
    XWD image: a big-endian header, a colour map, then 32-bit pixels, blue first); None for a
    display of another process or a layout other than that."""
    path = FRAMEBUFFERS.get(display)
    if path is None:
        return None
    with open(path, "rb") as source:
        data = source.read()
    if len(data) < 100:
        return None
    header = struct.unpack(">25I", data[:100])
    header_size, depth, width, height, byte_order, bits_per_pixel, line = (header[0], header[3], header[4],
                                                                           header[5], header[7], header[11],
                                                                           header[12])
    masks, colours = header[14:17], header[19]
    start = header_size + 12 * colours
    if (depth != 24 or bits_per_pixel != 32 or byte_order != 0 or masks != (0xFF0000, 0xFF00, 0xFF)
            or line != 4 * width or len(data) < start + line * height):
        return None
    end = start + line * height
    rgb = bytearray(3 * width * height)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[start + 2:end:4], data[start + 1:end:4], data[start:end:4]
    return width, height, bytes(rgb)


def grab(display, box=None):
    """The root window (or box of it: left, top, right, bottom) as raw RGB bytes."""
    screen = framebuffer_rgb(display)
    if screen is not None:
        width, height, rgb = screen
        if box is None:
            return rgb
        left, top, right, bottom = (int(v) for v in box)
        # As import crops: the part of the box on the screen.
        left, top, right, bottom = max(left, 0), max(top, 0), min(right, width), min(bottom, height)
        if right <= left or bottom <= top:
            return b""
        return b"".join(rgb[(y * width + left) * 3:(y * width + right) * 3] for y in range(top, bottom))
    command = ["import", "-display", display, "-window", "root", "-depth", "8"]
    if box is not None:
        left, top, right, bottom = (int(v) for v in box)
        command += ["-crop", f"{right - left}x{bottom - top}+{left}+{top}"]
    result = subprocess.run(command + ["rgb:-"], capture_output=True, timeout=STEP_BOUND_SECONDS)
    if result.returncode != 0:
        raise Failed(f"import could not grab the screen: {result.stderr.decode(errors='replace')}")
    return result.stdout


def grab_png(display, folder, index):
    """The screen as a PNG file in folder (none without a folder); answers its path."""
    if not folder:
        return None
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"screen-{index + 1}.png")
    subprocess.run(["import", "-display", display, "-window", "root", path], capture_output=True,
                   timeout=STEP_BOUND_SECONDS)
    return path


# ---- the accessibility tree ----

class Accessible:
    """The program's accessibility tree over AT-SPI, read fresh on every question."""

    def __init__(self, pid):
        ensure_gi()
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.Atspi = Atspi
        self.pid = pid

    def application(self):
        # The registry's list of applications is cached in this process and only refreshed by
        # its events: take the events in, and read the list afresh.
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        desktop = self.Atspi.get_desktop(0)
        try:
            desktop.clear_cache()
            desktop.set_cache_mask(self.Atspi.Cache.NONE)
        except Exception:
            pass
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    app.set_cache_mask(self.Atspi.Cache.NONE)
                    return app
            except Exception:  # an application that left the bus meanwhile
                continue
        return None

    @staticmethod
    def children(node):
        try:
            count = node.get_child_count()
        except Exception:
            return []
        found = []
        for i in range(count):
            try:
                child = node.get_child_at_index(i)
            except Exception:
                child = None
            if child is not None:
                found.append(child)
        return found

    def walk(self, node, depth=40):
        yield node
        if depth > 0:
            for child in self.children(node):
                yield from self.walk(child, depth - 1)

    def role(self, node):
        try:
            return node.get_role_name()
        except Exception:
            return ""

    def name(self, node):
        try:
            return node.get_name() or ""
        except Exception:
            return ""

    def text(self, node):
        # An object of a window being deleted answers with an error rather than its text.
        try:
            return self.Atspi.Text.get_text(node, 0, -1)
        except Exception:
            return None

    def has(self, node, state):
        try:
            return node.get_state_set().contains(getattr(self.Atspi.StateType, state))
        except Exception:
            return False

    def showing(self, node):
        return self.has(node, "SHOWING") and self.has(node, "VISIBLE")

    def enabled(self, node):
        return self.has(node, "ENABLED") or self.has(node, "SENSITIVE")

    def checked(self, node):
        return self.has(node, "CHECKED")

    def extents(self, node):
        """Screen box (left, top, right, bottom)."""
        rect = node.get_extents(self.Atspi.CoordType.SCREEN)
        return rect.x, rect.y, rect.x + rect.width, rect.y + rect.height

    def centre(self, node):
        left, top, right, bottom = self.extents(node)
        return (left + right) // 2, (top + bottom) // 2

    def windows(self):
        app = self.application()
        return self.children(app) if app is not None else []

    def showing_windows(self):
        return [w for w in self.windows() if self.showing(w)]

    def find(self, root, role=None, name=None, showing_only=False):
        for node in self.walk(root):
            if role is not None and self.role(node) != role:
                continue
            if name is not None and self.name(node) != name:
                continue
            if showing_only and not self.showing(node):
                continue
            return node
        return None

    def find_all(self, root, role=None, showing_only=False):
        return [n for n in self.walk(root) if (role is None or self.role(n) == role)
                and (not showing_only or self.showing(n))]


# ---- the program ----

class Program:
    """One run of the program; stops it when the run is left unfinished."""

    def __init__(self, program, arguments, env, cwd, output_path):
        self.output_path = output_path
        self.display = env["DISPLAY"]
        env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        with open(output_path, "w") as output:
            # Output goes to a file: a full pipe would stall the program.
            self.process = subprocess.Popen([program, *arguments], env=env, cwd=cwd,
                                            stdout=output, stderr=subprocess.STDOUT)
        self.a11y = Accessible(self.process.pid)

    def output(self):
        with open(self.output_path, encoding="utf-8", errors="replace") as output:
            return output.read()

    def poll(self, condition, what, bound=STEP_BOUND_SECONDS):
        return poll(condition, what, bound, self.process)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=STEP_BOUND_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def main_window(self, bound=START_BOUND_SECONDS):
        """The main window once it is up: the splash and a start-up question are smaller than half
        the screen, the main window is not."""
        return self.poll(self.main_window_ready, "main window on the display", bound)

    def main_window_ready(self):
        window = visible_main_window(self.display, self.process.pid)
        return window if window is not None and window[3] * 2 > SCREEN[0] and window[4] * 2 > SCREEN[1] else None
