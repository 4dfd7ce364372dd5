#!/usr/bin/env python3
"""Checks of the program as `cmake --install` lays it out in a prefix.

  installed_program.py install --build BUILD --prefix PREFIX [--cmake CMAKE]   installs afresh
  installed_program.py CASE --prefix PREFIX                    checks one thing of that install
  installed_program.py BuildFolderFindsItsResources --program PROGRAM --resources FOLDER
                                                    the built program, where the build left it

Each case prints what it found wrong and exits 1; 0 when all is well."""
import argparse
import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
MIME_TYPE = "application/x-koltbeam-project"
# Bounds, not waits: a loaded machine running the checking build may start slowly.
START_BOUND_SECONDS = 180
STOP_BOUND_SECONDS = 60

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(command, **kwargs):
    if not shutil.which(command[0]):
        sys.exit(f"FAILED: {command[0]} is not installed (scripts/install-deps.sh installs it)")
    return subprocess.run(command, capture_output=True, text=True, timeout=STOP_BOUND_SECONDS, **kwargs)


def program_env(**extra):
    """The environment of a user's start: nothing that points the program at the source tree."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("KOLT_", "XDG_"))}
    env.update(QT_QPA_PLATFORM="offscreen", **extra)
    return env


def case_install(args):
    shutil.rmtree(args.prefix, ignore_errors=True)
    result = run([args.cmake, "--install", args.build, "--prefix", args.prefix])
    check(result.returncode == 0, f"cmake --install failed ({result.returncode}):\n{result.stdout}{result.stderr}")


def case_layout(args):
    p = args.prefix
    program = os.path.join(p, "bin", "koltbeam")
    check(os.path.isfile(program) and os.access(program, os.X_OK), "bin/koltbeam missing or not executable")
    resources = os.path.join(p, "share", "koltbeam", "resources")
    # Every item the source tree ships (the desktop files aside) lies in the installed folder too.
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
    for folder, _, names in os.walk(source):
        relative = os.path.relpath(folder, source)
        if relative.split(os.sep)[0] == "desktop":
            continue
        for name in names:
            if not name.endswith(".md"):
                item = os.path.normpath(os.path.join(relative, name))
                check(os.path.isfile(os.path.join(resources, item)), f"resources: {item} missing")
    for item in ("English.lproj/Localizable.strings", "English.lproj/main.nib/IDD_WORKSPACE4.xml",
                 "English.lproj/main.nib/IDR_MENU4_ENGRAVE.xml", "splash_laser.png", "HSplitter.png",
                 "Rhinestones/round.svg", "Pens/Standard.pens", "Hints/Hints/index.html"):
        check(os.path.isfile(os.path.join(resources, item)), f"resources: {item} missing")
    # The PDF reader module, which the program finds from its own place.
    module = os.path.join(p, "lib", "koltbeam", "kolt_pdfreader.so")
    check(os.path.isfile(module), "lib/koltbeam/kolt_pdfreader.so missing")
    # The desktop files have places of their own; they are not program resources.
    check(not os.path.exists(os.path.join(resources, "desktop")), "resources: the desktop folder was copied too")
    for item in ("share/applications/koltbeam.desktop", "share/mime/packages/koltbeam.xml",
                 "share/mime/mime.cache"):
        check(os.path.isfile(os.path.join(p, item)), f"{item} missing")


def desktop_entry(prefix):
    values = {}
    with open(os.path.join(prefix, "share", "applications", "koltbeam.desktop"), encoding="utf-8") as entry:
        for line in entry:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                values[key] = value
    return values


def case_desktop_entry(args):
    path = os.path.join(args.prefix, "share", "applications", "koltbeam.desktop")
    result = run(["desktop-file-validate", path])
    # It exits 0 for hints too; only errors and warnings count.
    complaints = [line for line in result.stdout.splitlines() if "error:" in line or "warning:" in line]
    check(result.returncode == 0 and not complaints, f"desktop-file-validate:\n{result.stdout}{result.stderr}")
    values = desktop_entry(args.prefix)
    check(values.get("Exec", "").split()[0:1] == ["koltbeam"], f"Exec does not start koltbeam: {values.get('Exec')}")
    check(values.get("Icon") == "koltbeam", f"Icon is not the installed icon's name: {values.get('Icon')}")
    check(MIME_TYPE in values.get("MimeType", "").split(";"), f"MimeType lacks {MIME_TYPE}")


def case_icons(args):
    for size in ICON_SIZES:
        path = os.path.join(args.prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "koltbeam.png")
        if not check(os.path.isfile(path), f"icon {size}x{size} missing"):
            continue
        with open(path, "rb") as png:
            head = png.read(26)
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path}: not a PNG")
        width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
        check((width, height, depth, colour) == (size, size, 8, 6),
              f"{path}: {width}x{height}, depth {depth}, colour type {colour}; want {size}x{size} RGBA")


def case_mime_type(args):
    """GIO's own reading of the installed database names the type, by extension and by content."""
    files = {
        "a.vrun": MIME_TYPE, "b.vrun2": MIME_TYPE, "c.vrun3": MIME_TYPE, "d.VRUN4": MIME_TYPE,
        "renamed.bin": MIME_TYPE,  # no known extension: the root element decides
        "notes.txt": "text/plain",
    }
    project = '<xml version="1.0" encoding="UTF-8">\n<koltwerk version_major="4" version_minor="0" product="koltbeam">\n'
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(args.prefix, "share"), XDG_DATA_DIRS="/usr/share")
    with tempfile.TemporaryDirectory() as folder:
        for name, expected in files.items():
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8") as out:
                out.write(project if expected == MIME_TYPE else "a note\n")
            result = run(["gio", "info", "-a", "standard::content-type", path], env=env)
            found = [line.split(":", 3)[-1].strip() for line in result.stdout.splitlines() if "content-type" in line]
            check(found == [expected], f"{name}: content type {found}, want {expected}\n{result.stderr}")


def case_command_line(args):
    program = os.path.join(args.prefix, "bin", "koltbeam")
    cases = [
        (["--help"], 0, "Usage: koltbeam", ""),
        (["--version"], 0, f"koltbeam {args.version}\n", ""),
        (["--bogus"], 2, "", "unknown option '--bogus'"),
    ]
    for arguments, status, out_part, err_part in cases:
        result = run([program] + arguments, env=program_env())
        name = " ".join(arguments)
        check(result.returncode == status, f"{name}: status {result.returncode}, want {status}")
        check(out_part in result.stdout and (out_part or not result.stdout), f"{name}: output {result.stdout!r}")
        check(err_part in result.stderr and (err_part or not result.stderr), f"{name}: errors {result.stderr!r}")


class PrivateHome:
    """A home whose Desktop holds the start-up log's marker."""

    def __init__(self, root):
        self.root = root
        for folder in ("config", "data", "cache", "run", "tmp", "Desktop", "Documents"):
            os.makedirs(os.path.join(root, folder), mode=0o700)
        open(os.path.join(root, "Desktop", "DoKoltLog.txt"), "w").close()
        self.log = os.path.join(root, "Desktop", "KOLTLog.txt")

    def env(self):
        r = self.root
        return program_env(HOME=r, XDG_CONFIG_HOME=f"{r}/config", XDG_DATA_HOME=f"{r}/data",
                           XDG_CACHE_HOME=f"{r}/cache", XDG_RUNTIME_DIR=f"{r}/run", TMPDIR=f"{r}/tmp",
                           XDG_DESKTOP_DIR=f"{r}/Desktop", XDG_DOCUMENTS_DIR=f"{r}/Documents")

    def read_log(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""


def start_and_wait(program, home, line):
    """Starts the program and polls its start-up log until line shows or the program ends; returns
    the log and whether the program was still running then. The program is ended either way."""
    # Output goes to a file: a full pipe would stall the program.
    output_path = os.path.join(home.root, "output.txt")
    with open(output_path, "w") as output_file:
        process = subprocess.Popen([program], env=home.env(), cwd=home.root,
                                   stdout=output_file, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + START_BOUND_SECONDS
    running = True
    while line not in home.read_log():
        if process.poll() is not None:
            running = False
            break
        if time.monotonic() > deadline:
            failures.append(f"no '{line}' in the start-up log within {START_BOUND_SECONDS} s")
            break
        time.sleep(0.1)  # polling interval, not a wait for the condition
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=STOP_BOUND_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    with open(output_path, encoding="utf-8", errors="replace") as output_file:
        output = output_file.read()
    return home.read_log(), running, process.returncode, output


def case_starts(args):
    program = os.path.join(args.prefix, "bin", "koltbeam")
    with tempfile.TemporaryDirectory() as folder:
        # The marker also makes the main window show its "Init Log" note, which nobody answers here:
        # the start is followed up to the window's own first steps, which its interface file allows.
        log, running, status, output = start_and_wait(program, PrivateHome(os.path.join(folder, "home")),
                                                      "Paths ok")
        check(running, f"the program ended by itself (status {status}) before its main window started:\n{log}\n{output}")
        check("Interface file missing" not in log, f"the installed program did not find its interface file:\n{log}")
        check("Paths ok" in log, f"the main window did not come up:\n{log}")

        # The same install moved elsewhere and without its interface file must miss it: the program
        # read the installed copy beside it, not the source tree's.
        moved = os.path.join(folder, "moved")
        shutil.copytree(args.prefix, moved, symlinks=True)
        shutil.rmtree(os.path.join(moved, "share", "koltbeam", "resources", "English.lproj", "main.nib"))
        log, _, status, output = start_and_wait(os.path.join(moved, "bin", "koltbeam"),
                                                PrivateHome(os.path.join(folder, "home2")), "Shutdown done")
        check("Interface file missing" in log, f"a moved install without its interface file still found one:\n{log}\n{output}")


class OpenWatch:
    """Inotify watches on folders: the names of the files in them that anyone opens (the kernel's
    account, not the program's)."""

    IN_OPEN = 0x20
    EVENT = struct.Struct("iIII")

    def __init__(self, folders):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            sys.exit(f"FAILED: inotify_init1: {os.strerror(ctypes.get_errno())}")
        self.folders = {}
        for folder in folders:
            wd = libc.inotify_add_watch(self.fd, os.fsencode(folder), self.IN_OPEN)
            if wd < 0:
                sys.exit(f"FAILED: inotify_add_watch {folder}: {os.strerror(ctypes.get_errno())}")
            self.folders[wd] = folder
        self.opened = set()

    def read(self, timeout):
        if not select.select([self.fd], [], [], timeout)[0]:
            return
        data = os.read(self.fd, 65536)
        at = 0
        while at + self.EVENT.size <= len(data):
            wd, _, _, length = self.EVENT.unpack_from(data, at)
            name = data[at + self.EVENT.size:at + self.EVENT.size + length].rstrip(b"\0").decode()
            at += self.EVENT.size + length
            if name and wd in self.folders:
                self.opened.add(os.path.join(self.folders[wd], name))

    def close(self):
        os.close(self.fd)


def stop(process):
    """Ends a started program: asked first, killed when it does not end in time."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=STOP_BOUND_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def expect_resources_read(program, resources, env, root):
    """Starts program and waits until it has opened a stone, the shipped pen set and a toolbar icon
    in the resources folder, or ends, or the bound passes; then ends it."""
    wanted = {
        "stones": lambda path: path.startswith(os.path.join(resources, "Rhinestones") + os.sep) and path.endswith(".svg"),
        "pens": lambda path: path == os.path.join(resources, "Pens", "Standard.pens"),
        "icons": lambda path: os.path.dirname(path) == resources and path.endswith(".icns"),
    }
    watch = OpenWatch([resources, os.path.join(resources, "Rhinestones"), os.path.join(resources, "Pens")])
    output_path = os.path.join(root, "output.txt")
    with open(output_path, "w") as output_file:
        process = subprocess.Popen([program], env=env, cwd=root, stdout=output_file, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + START_BOUND_SECONDS
    missing = set(wanted)
    try:
        while missing and process.poll() is None and time.monotonic() < deadline:
            watch.read(1.0)
            missing = {kind for kind in missing if not any(wanted[kind](path) for path in watch.opened)}
    finally:
        watch.close()
        stop(process)
    with open(output_path, encoding="utf-8", errors="replace") as output_file:
        output = output_file.read()
    check(not missing, f"{program} did not read its {', '.join(sorted(missing))} from {resources} "
                       f"(status {process.returncode}); it opened {sorted(watch.opened)}:\n{output}")


def case_finds_resources(args):
    """The installed program reads the stones, pens and icons of its own prefix."""
    with tempfile.TemporaryDirectory() as folder:
        home = PrivateHome(os.path.join(folder, "home"))
        os.remove(os.path.join(home.root, "Desktop", "DoKoltLog.txt"))  # no note waits for an answer
        expect_resources_read(os.path.join(args.prefix, "bin", "koltbeam"),
                              os.path.join(args.prefix, "share", "koltbeam", "resources"), home.env(), home.root)


def case_build_folder(args):
    """The program as the build leaves it reads the source tree's resources."""
    with tempfile.TemporaryDirectory() as folder:
        home = PrivateHome(os.path.join(folder, "home"))
        os.remove(os.path.join(home.root, "Desktop", "DoKoltLog.txt"))
        expect_resources_read(os.path.abspath(args.program), os.path.realpath(args.resources), home.env(), home.root)


# Libraries the program loads only when it first prints, checks for an update, decodes a picture
# (gdk-pixbuf and GObject), opens a library catalogue, meets a colour profile, looks for devices on
# USB or the network, straightens a scanned mat, reads a PDF (the PDF library and what only it needs,
# through the program's PDF reader module) or a TIFF file (libtiff and the codecs only it needs),
# one it links in and one whose only call it makes itself: none of them may weigh on every start.
LOADED_LATER = ("libcurl.so", "libcups.so", "libgdk_pixbuf-2.0.so", "libcrypto++.so", "libopencv_core.so",
                "libopencv_imgproc.so", "liblcms2.so", "libbluetooth.so", "libdns_sd.so", "libavahi-client.so",
                "libpodofo.so", "libcrypto.so", "libidn.so", "libunistring.so", "kolt_pdfreader.so", "libtiff.so",
                "libLerc.so", "libjbig.so", "libdeflate.so", "libwebp.so", "libsqlite3.so", "libgobject-2.0.so",
                "libusb-1.0.so", "libftdi1.so")


# The catalogue files of the libraries, each made when its catalogue is first used.
CATALOGUE_FILES = tuple(f"{name}.dat" for name in ("Library", "Fonts", "Projects", "Patterns", "MatTemplate")) + \
    tuple(f"{name}.{kind}" for name in ("Library", "Projects", "Patterns", "MatTemplate") for kind in ("fav", "down"))


def running_start_mappings(program, resources, home):
    """Starts program and waits until it has read its status bar's interface file (the main window
    makes the status bar after its library step); answers the files then
    mapped into the process and the catalogue files made in the home, and ends it."""
    interface = os.path.join(resources, "English.lproj", "main.nib")
    status_bar = os.path.join(interface, "IDD_STATUSBAR.xml")
    watch = OpenWatch([interface])
    output_path = os.path.join(home.root, "output.txt")
    with open(output_path, "w") as output_file:
        process = subprocess.Popen([program], env=home.env(), cwd=home.root, stdout=output_file,
                                   stderr=subprocess.STDOUT)
    deadline = time.monotonic() + START_BOUND_SECONDS
    mapped = None
    try:
        while process.poll() is None and time.monotonic() < deadline:
            watch.read(1.0)
            if status_bar in watch.opened:
                with open(f"/proc/{process.pid}/maps", encoding="utf-8", errors="replace") as maps:
                    mapped = {os.path.basename(line.split()[-1]) for line in maps if len(line.split()) >= 6}
                break
    finally:
        watch.close()
        stop(process)
    made = set()
    for _, _, files in os.walk(home.root):
        made.update(name for name in files if name in CATALOGUE_FILES)
    return mapped, made


def case_loads_only_what_start_uses(args):
    """The dynamic loader brings in none of the libraries later steps load for themselves, and a
    start opens no catalogue of a library it does not show: SQLite is loaded only with one."""
    program = os.path.join(args.prefix, "bin", "koltbeam")
    result = run([program], env=program_env(LD_TRACE_LOADED_OBJECTS="1"))
    check(result.returncode == 0 and "libQt6Widgets" in result.stdout,
          f"the loader's list of libraries could not be read ({result.returncode}):\n{result.stdout}{result.stderr}")
    for library in LOADED_LATER:
        check(library not in result.stdout, f"{library} loads at every start")

    with tempfile.TemporaryDirectory() as folder:
        home = PrivateHome(os.path.join(folder, "home"))
        os.remove(os.path.join(home.root, "Desktop", "DoKoltLog.txt"))  # no note waits for an answer
        mapped, made = running_start_mappings(program, os.path.join(args.prefix, "share", "koltbeam", "resources"),
                                              home)
        check(mapped is not None, "the started program made no status bar: its main window did not come up")
        if mapped is None:
            return
        # The library window and the libraries' catalogues are made when first used.
        check(not made, f"the start made the catalogues {sorted(made)}")
        sqlite = sorted(name for name in mapped if name.startswith("libsqlite3.so"))
        check(not sqlite, f"the start loaded {sqlite}")


CASES = {
    "install": case_install,
    "Layout": case_layout,
    "DesktopEntry": case_desktop_entry,
    "Icons": case_icons,
    "MimeType": case_mime_type,
    "CommandLine": case_command_line,
    "StartsAndFindsItsInterfaceFile": case_starts,
    "FindsItsResources": case_finds_resources,
    "LoadsOnlyWhatTheStartUses": case_loads_only_what_start_uses,
    "BuildFolderFindsItsResources": case_build_folder,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--prefix")
    parser.add_argument("--build")
    parser.add_argument("--program")
    parser.add_argument("--resources")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--version", help="the version the program must print")
    args = parser.parse_args()
    if args.case == "install" and not args.build:
        parser.error("install needs --build")
    if args.case == "BuildFolderFindsItsResources":
        if not args.program or not args.resources:
            parser.error(f"{args.case} needs --program and --resources")
    elif not args.prefix:
        parser.error(f"{args.case} needs --prefix")
    CASES[args.case](args)
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
