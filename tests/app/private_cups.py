"""A print service of the test's own: cupsd started by the test as the current user, listening only
on a unix socket, with its own configuration, spool, cache, state and log folders, and the queues
the test adds to it. Programs find it through CUPS_SERVER (env()); lpoptions they read from the
HOME they are given.

  with PrivateCups() as cups:
      cups.add_queue("office", ppd(default="Letter"), cups.output_uri("office"))
      env = dict(os.environ, **cups.env())
      known = cups.jobs("office")
      ... lp, lpstat or the program with env ...
      cups.wait_for_job("office", known)        # the job completed
      data = cups.output("office")             # what CUPS wrote for it

Queues with a driver are PPD queues (ppd() writes a small PDF printer's PPD): CUPS's own filters
(pdftopdf from cups-filters) turn a job into the PDF the device receives. A file: device keeps
that PDF in the service's folder; a socket:// device sends it to a listener of the test
(RawListener), which also receives raw jobs byte for byte (file: devices get nothing of a raw
job). A service made without raw printing (raw_printing=False) lacks the raw type in its MIME
database and refuses every raw job, as a server whose raw printing rules are disabled does.

All paths handed to cupsd live in one short folder (unix socket paths must stay under 108 bytes,
and TMPDIR may be long). When the test runs as root, cupsd runs its filters and backends as lp,
so that folder is one every user can pass through. Every wait is a bounded poll of a condition;
stop() (or leaving the with block) ends cupsd and waits for it."""
import grp
import os
import pwd
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time

CUPSD = "/usr/sbin/cupsd"
CUPS_DATA = "/usr/share/cups"
CUPS_BIN = "/usr/lib/cups"
# Bounds, not waits: a job through the filters on a loaded machine.
START_BOUND_SECONDS = 60
JOB_BOUND_SECONDS = 120
POLL_SECONDS = 0.1
# The longest folder name the socket is made in: "<folder>/cups.sock" stays well under 108 bytes.
SHORT_FOLDER_LIMIT = 80


class CupsFailed(Exception):
    pass


def _poll(condition, what, bound, process=None):
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if process is not None and process.poll() is not None:
            raise CupsFailed(f"cupsd ended (status {process.returncode}) while waiting for {what}")
        if time.monotonic() > deadline:
            raise CupsFailed(f"no {what} within {bound} s")
        time.sleep(POLL_SECONDS)  # polling interval, not a wait for the condition


def missing_tools():
    """The programs this module needs that are not installed (scripts/install-deps.sh installs them)."""
    needed = [CUPSD, shutil.which("lp"), shutil.which("lpadmin"), shutil.which("lpstat"),
              os.path.join(CUPS_BIN, "filter", "pdftopdf"), os.path.join(CUPS_BIN, "backend", "socket")]
    names = ("cupsd", "lp", "lpadmin", "lpstat", "pdftopdf", "the socket backend")
    return [name for name, path in zip(names, needed) if path is None or not os.path.exists(path)]


def _passable(folder):
    """Whether every user can pass through each folder from the root down to folder."""
    path = os.path.abspath(folder)
    while True:
        try:
            if not os.stat(path).st_mode & 0o001:
                return False
        except OSError:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


def short_folder(prefix):
    """A new folder of the test's own for paths handed to outside tools: directly under TMPDIR when
    that is short (and passable for everyone when the test runs as root), else under /tmp."""
    base = tempfile.gettempdir()
    if len(base) > SHORT_FOLDER_LIMIT - len(prefix) - 10 or (os.geteuid() == 0 and not _passable(base)):
        base = "/tmp"
    return tempfile.mkdtemp(prefix=prefix, dir=base)


# ---- PPD files of a small PDF printer ----

# name, PWG-style label, width and height in points
PAPERS = {
    "Letter": ("US Letter", 612, 792),
    "A4": ("A4", 595, 842),
}


def ppd(default="Letter", papers=("Letter", "A4"), margin=18, borderless=()):
    """The PPD of a PDF printer: CUPS's pdftopdf makes the PDF the device receives. Papers have
    margins of margin points on every side; the names in borderless also come as a borderless
    variant ("<name>.Borderless"). default names the queue's default paper."""
    entries = []
    for name in papers:
        label, width, height = PAPERS[name]
        entries.append((name, label, width, height, margin))
        if name in borderless:
            entries.append((f"{name}.Borderless", f"{label} (Borderless)", width, height, 0))
    lines = ['*PPD-Adobe: "4.3"', '*FormatVersion: "4.3"', '*FileVersion: "1.0"', "*LanguageVersion: English",
             "*LanguageEncoding: ISOLatin1", '*PCFileName: "TESTPDF.PPD"', '*Manufacturer: "Test"',
             '*Product: "(Test PDF Printer)"', '*ModelName: "Test PDF Printer"', '*ShortNickName: "Test PDF Printer"',
             '*NickName: "Test PDF Printer"', '*PSVersion: "(3010.000) 0"', '*LanguageLevel: "3"',
             "*ColorDevice: True", "*DefaultColorSpace: RGB", "*FileSystem: False", '*Throughput: "1"',
             "*LandscapeOrientation: Plus90", "*TTRasterizer: Type42",
             '*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"']
    for keyword, order in (("PageSize", "PageSize/Media Size"), ("PageRegion", "PageRegion")):
        lines += [f"*OpenUI *{order}: PickOne", f"*OrderDependency: 10 AnySetup *{keyword}",
                  f"*Default{keyword}: {default}"]
        lines += [f'*{keyword} {n}/{label}: "<</PageSize[{w} {h}]>>setpagedevice"' for n, label, w, h, _ in entries]
        lines.append(f"*CloseUI: *{keyword}")
    lines.append(f"*DefaultImageableArea: {default}")
    lines += [f'*ImageableArea {n}/{label}: "{m} {m} {w - m} {h - m}"' for n, label, w, h, m in entries]
    lines.append(f"*DefaultPaperDimension: {default}")
    lines += [f'*PaperDimension {n}/{label}: "{w} {h}"' for n, label, w, h, _ in entries]
    return "\n".join(lines) + "\n"


# ---- a listener for socket:// devices ----

class RawListener:
    """A TCP listener on the loopback address, on a port the system picks: every connection's bytes
    (one job each, as CUPS's socket backend sends them) are kept in arrival order."""

    def __init__(self):
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(8)
        self.port = self.server.getsockname()[1]
        self.jobs = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def uri(self):
        return f"socket://127.0.0.1:{self.port}"

    def _serve(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            with connection:
                data = bytearray()
                while True:
                    try:
                        chunk = connection.recv(65536)
                    except OSError:
                        break
                    if not chunk:
                        break
                    data += chunk
            with self.lock:
                self.jobs.append(bytes(data))

    def received(self):
        with self.lock:
            return list(self.jobs)

    def close(self):
        try:
            self.server.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.server.close()


# ---- the service ----

class PrivateCups:
    def __init__(self, raw_printing=True):
        self.raw_printing = raw_printing
        self.process = None
        self.root = None

    # -- set-up --

    def __enter__(self):
        missing = missing_tools()
        if missing:
            raise CupsFailed(f"{', '.join(missing)} not installed (scripts/install-deps.sh installs them)")
        self.root = short_folder("kc")
        os.chmod(self.root, 0o755)
        for folder in ("spool", "spool/temp", "cache", "state", "log", "ppd", "out", "share", "tmp"):
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        # cupsd writes the file: devices' output itself; filters run as the User below.
        os.chmod(os.path.join(self.root, "spool", "temp"), 0o1777)
        os.chmod(os.path.join(self.root, "out"), 0o777)
        self.socket = os.path.join(self.root, "cups.sock")
        try:
            self.start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exception):
        self.stop()
        if self.root is not None:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def env(self):
        """What a program needs to reach this service (and no other)."""
        return {"CUPS_SERVER": self.socket}

    def _data_folder(self):
        """The MIME types and the rest of CUPS's data; without raw printing a copy whose MIME types
        lack the raw type."""
        if self.raw_printing:
            return CUPS_DATA
        share = self.path("share")
        if os.listdir(share):
            return share
        for entry in os.listdir(CUPS_DATA):
            if entry != "mime":
                os.symlink(os.path.join(CUPS_DATA, entry), os.path.join(share, entry))
        mime = os.path.join(share, "mime")
        os.makedirs(mime)
        for entry in os.listdir(os.path.join(CUPS_DATA, "mime")):
            source = os.path.join(CUPS_DATA, "mime", entry)
            if entry != "mime.types":
                os.symlink(source, os.path.join(mime, entry))
                continue
            with open(source, encoding="utf-8") as text:
                types = text.read()
            # The type's rule runs on over continuation lines ending in a backslash.
            kept = re.sub(r"^application/vnd\.cups-raw\b(?:[^\n]*\\\n)*[^\n]*\n", "", types, flags=re.M)
            if kept == types:
                raise CupsFailed(f"{source} defines no raw type to leave out")
            with open(os.path.join(mime, entry), "w", encoding="utf-8") as out:
                out.write(kept)
        return share

    def _write_configuration(self):
        if os.geteuid() == 0:
            # cupsd will not run its filters as root.
            user, group = "lp", "lp"
        else:
            user = pwd.getpwuid(os.geteuid()).pw_name
            group = grp.getgrgid(os.getegid()).gr_name
        with open(self.path("cupsd.conf"), "w", encoding="utf-8") as out:
            out.write(f"Listen {self.socket}\nBrowsing Off\nWebInterface No\nLogLevel info\nMaxLogSize 0\n"
                      "DefaultAuthType None\nPreserveJobHistory Yes\n"
                      "<Policy default>\n<Limit All>\nOrder Allow,Deny\n</Limit>\n</Policy>\n")
        with open(self.path("cups-files.conf"), "w", encoding="utf-8") as out:
            out.write(f"FileDevice Yes\nUser {user}\nGroup {group}\nSystemGroup root\n"
                      f"ServerRoot {self.root}\nStateDir {self.path('state')}\nCacheDir {self.path('cache')}\n"
                      f"ServerBin {CUPS_BIN}\nDataDir {self._data_folder()}\n"
                      f"RequestRoot {self.path('spool')}\nTempDir {self.path('spool', 'temp')}\n"
                      f"AccessLog {self.path('log', 'access_log')}\nErrorLog {self.path('log', 'error_log')}\n"
                      f"PageLog {self.path('log', 'page_log')}\nSandboxing relaxed\n")

    def start(self):
        self._write_configuration()
        self.console = open(self.path("log", "console"), "ab")
        command = [CUPSD, "-f", "-c", self.path("cupsd.conf"), "-s", self.path("cups-files.conf")]
        # cupsd ends when the test does, however it ends (a time-out kills the test, not its children).
        if shutil.which("setpriv"):
            command = ["setpriv", "--pdeathsig", "TERM"] + command
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.console,
                                        stderr=subprocess.STDOUT)
        try:
            _poll(lambda: self.run(["lpstat", "-r"], check=False).stdout.strip() == "scheduler is running",
                  "answer of the private cupsd on its socket", START_BOUND_SECONDS, self.process)
        except CupsFailed as failure:
            self.console.flush()
            with open(self.path("log", "console"), encoding="utf-8", errors="replace") as console:
                said = console.read()[-2000:]
            raise CupsFailed(f"{failure}; cupsd said: {said}{self.error_log()[-2000:]}")

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=START_BOUND_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None
        self.console.close()

    def restart(self, raw_printing):
        """The same service (queues, jobs, socket) started again with or without raw printing."""
        self.stop()
        self.raw_printing = raw_printing
        self.start()

    # -- commands --

    def run(self, command, check=True):
        env = dict(os.environ, **self.env())
        # lpoptions of the user running the test play no part, and lpadmin's copies stay here.
        env["HOME"] = self.root
        env["TMPDIR"] = self.path("tmp")
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=START_BOUND_SECONDS,
                                stdin=subprocess.DEVNULL)
        if check and result.returncode != 0:
            raise CupsFailed(f"{' '.join(command)}: {result.stderr.strip() or result.stdout.strip()}")
        return result

    def output_uri(self, queue):
        """A file: device whose output (the last job's) output(queue) reads."""
        return f"file://{self.path('out', queue)}"

    def add_queue(self, name, ppd_text, device_uri):
        """A queue with a driver (the PPD), enabled and accepting jobs."""
        ppd_path = self.path(f"{name}.ppd")
        with open(ppd_path, "w", encoding="ascii") as out:
            out.write(ppd_text)
        self.run(["lpadmin", "-p", name, "-E", "-v", device_uri, "-P", ppd_path])
        _poll(lambda: f"{name} accepting" in self.run(["lpstat", "-a", name], check=False).stdout,
              f"queue {name} accepting jobs", START_BOUND_SECONDS, self.process)

    def output(self, queue):
        with open(self.path("out", queue), "rb") as source:
            return source.read()

    def jobs(self, queue, which="completed"):
        """The ids of the queue's jobs in the given state (completed, not-completed, all)."""
        listed = self.run(["lpstat", "-W", which, "-o", queue], check=False).stdout
        return [line.split()[0] for line in listed.splitlines() if line.startswith(queue + "-")]

    def wait_for_job(self, queue, known, bound=JOB_BOUND_SECONDS):
        """The id of a completed job of the queue that is not among known, once there is one."""
        def done():
            fresh = [job for job in self.jobs(queue) if job not in known]
            return fresh[-1] if fresh else None

        try:
            return _poll(done, f"completed job on {queue}", bound, self.process)
        except CupsFailed as failure:
            raise CupsFailed(f"{failure}; jobs not completed: {self.jobs(queue, 'not-completed')}")

    def error_log(self):
        try:
            with open(self.path("log", "error_log"), encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""
