#!/usr/bin/env python3
"""The menu bar, its dialogs, the font menu and the settings that outlive a restart, on a real X
server with synthetic input (XTest through xdotool) and the program's accessibility tree (AT-SPI
on a private D-Bus session bus) as the outside reading of what the window shows.

  x_display_menus.py --program KOLTBEAM --source DIR [--resources DIR] [--wm none|openbox]
                     [--scenario menus|dialogs1..dialogs6|font|restart|all] [--evidence DIR]

Scenarios:
  menus    every menu and submenu of the menu bar, opened by clicks, in three states (an empty
           page; two shapes selected; a text selected); each item's presence, enabling and check
           mark against the edition's rules.
  dialogs1 .. dialogs6
           every enabled item whose title ends in an ellipsis (dialogs1: File and Edit, dialogs2: Object
           to Layer, dialogs3: Image to Text, dialogs4 and dialogs5: the two halves of Effects, dialogs6:
           Window and Help) is chosen with two shapes selected and the window it opens left by
           Escape, by Cancel and by OK where offered; whatever OK raises is answered; after each
           a click on the empty mat clears the selection frame and Ctrl+A brings it back.
  font     a text typed on the mat, a family chosen from Text > Font, the text redrawn in another
           face, and the project saved through File > Save As naming that face, one fontconfig
           lists as installed, for every glyph.
  restart  units, mat size and the cutter model set through the menus and the cutter manager,
           Quit, a second start in the same home, and the same units, mat size and model shown.

Each failure names the menu item (its path of titles and its command code) and what the rule
expects. Exit status 0 passed, 1 failed."""
import argparse
import contextlib
import os
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

from x_display_drive import MOVED, STILL, colour_box_in, write_project  # noqa: E402

failures = []
STARTED = time.monotonic()


def trace(message):
    """A line of progress on stdout, so a slow or stuck step shows where it is in the test log."""
    print(f"[{time.monotonic() - STARTED:7.1f} s] {message}", flush=True)


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


# ---- the menu bar as the interface file lays it out ----

def interface_menus(source):
    """{title path: code} for every item of the edition's menu bar, and the set of submenu paths."""
    path = os.path.join(source, "resources", "English.lproj", "main.nib", "IDR_MENU4_ENGRAVE.xml")
    root = ElementTree.parse(path).getroot()
    codes, submenus = {}, set()

    def walk(menu, prefix):
        for item in menu:
            if item.tag != "item":
                continue
            where = prefix + (item.get("title"),)
            sub = item.find("menu")
            if sub is not None:
                submenus.add(where)
                walk(sub, where)
            else:
                codes[where] = item.get("command")

    for menu in root.findall("menu"):
        submenus.add((menu.get("title"),))
        walk(menu, (menu.get("title"),))
    return codes, submenus


# ---- the rules ----

# Items this edition takes out of the menus at start.
REMOVED = {"mOWd", "mO3d", "mOTl", "mOBg", "mOAr", "mOPr", "mORe", "mOSm",
           "mP2c", "mClz", "mCtP", "mClb", "mCon", "mClo", "mMTl", "mMTu", "mPra", "mSz1", "mSz4",
           "mS2C", "mFCM", "mCtS", "mWnf", "mWns", "mWpl", "mVid", "mWh?", "mWif"}
REMOVED_SUBMENUS = {("Device", "Material Size")}
# Commands with no window in this edition (store, publishing, sharing, sign-in, downloads, missing
# designs, the update check) and the ones whose handler does nothing (Close, the snap extras): disabled.
ABSENT = {"mBuy", "mPbC", "mLgI", "mShr", "mDWM", "mSnc", "mUpd", "clos", "mVSs", "mVSt"}
# Items with an ellipsis that bring a side-bar section forward instead of opening a window.
SECTION_ITEMS = {"mGrc"}
# One of each group carries the check mark.
RADIO_GROUPS = {
    "units": {"mRu1", "mRu2", "mRu3"},
    "align reference": {"mOlP", "mOlS"},
    "distribution mode": {"mODp", "mODs", "mODB"},
    "mat size": {"mSz2", "mSz3", "mSz5", "mSz6", "mSz7", "mSz8", "mSz9", "mSzA", "mSzB", "mSzC"},
    "orientation": {"mMoH", "mMoV"},
}
# Switches with a check mark (their value comes from the settings).
SWITCHES = {"mGrd", "mSrl", "mScc", "mDou", "mPrO", "mVSg", "mVSl", "mVSb", "mVSc", "mVSd"}
# Items the window retitles at start.
RETITLED = {("Help", "About koltbeam"): ("Help", "About ZOL Vadav..."),
            # The custom mat menu's rebuild puts the custom size item back under its own text.
            ("Device", "Mat Size", "24 x 12 in"): ("Device", "Mat Size", "Custom...")}
# The trace takes a selected image; the image effects an image anywhere in the selection. No state
# here holds an image.
IMAGE_ITEMS = {"mTbm", "mIbw", "mIbr", "mIgr", "mIhf"}


def expected_enabled(code, state):
    """(enabled, rule) for an item's code in a state: n selected objects, whether the selection is a
    text, whether there is something to undo. None: no rule for the item."""
    n, text = state["n"], state["text"]
    rules = [
        ({"mObg"}, n > 1, "needs more than one object selected"),
        # A text is a group of its glyphs; whether the ungroup test takes it is not said.
        ({"mObu"}, None if text else False, "needs a selection that can be ungrouped (no group here)"),
        ({"mObh", "mObl", "mOdu", "mOdr", "mObb"}, n > 0, "needs a selection"),
        ({"mOrx"}, False, "needs a selection carrying effects (none here does)"),
        # The merge and weld tests are named, not spelt out: two plain shapes pass both, nothing
        # selected passes neither; a single text is left unjudged.
        ({"mOmg"}, None if n == 1 else n > 1, "needs a selection that can be merged"),
        ({"copy", "cut "}, n > 0, "follows the selection (n > 0)"),
        ({"sall"}, True, "always enabled"),
        ({"past", "mPst", "mPsf"}, False, "nothing on the clipboard in a fresh session"),
        ({"undV"}, state["undo"], "enabled when there is something to undo"),
        ({"redV"}, False, "nothing to redo"),
        ({"mOrh", "mOLt", "mOsh", "mO3r", "mOBr", "mOBl", "mOWv", "mOWr", "mOTc", "mOTu", "mOlf", "mOpc"},
         n > 0, "effect needs a selection"),
        ({"mOKn", "mOOp"}, n > 1, "needs more than one object selected"),
        ({"mNun"}, None if n == 1 else n > 1, "weld needs a selection the weld test allows"),
        ({"mVSc", "mVSl"}, None, "enabled only while snapping to objects is on (a setting)"),
        ({"mNin", "mNex", "mNab", "mNba"}, n == 2, "needs exactly two objects selected"),
        ({"mNsm", "mNsp", "mNrv", "mNcl", "mNof"}, n > 0, "needs a selection"),
        ({"mNtx", "mFPv"}, text, "Text to Path and Font Preview need an all-text selection"),
        ({"mNjn"}, n > 1, "needs more than one object selected"),
        ({"mO2P"}, n > 0, "Convert to Path needs a selection"),
        ({"mN2C", "mN2S", "mN2E", "mN2P"}, False, "node kinds need nodes selected with the node tool (none here)"),
        ({"mNdt", "mNst"}, n > 0, "Path Details and Stroke to Path need a selection"),
        ({"mDsl", "mZms"}, n > 0, "Deselect All and Zoom to Selection need a selection"),
        ({"mLyf", "mLsw", "mLhd", "mLvt", "mLlk", "mLun", "mLlt"}, True, "enabled with a current page"),
        ({"mLyd", "mLyc", "mLy0", "mLy1", "mLy2", "mLy3", "mLyp"}, n > 0, "needs a selection"),
        ({"mLyv"}, False, "Send to Page needs more than one page"),
        (IMAGE_ITEMS, False, "needs an image in the selection (there is none)"),
        (ABSENT, False, "a command this edition does not act on: disabled"),
        ({"mUsb"}, None, "kept or removed by the installer kind"),
    ]
    for codes, value, rule in rules:
        if code in codes:
            return value, rule
    return True, "no rule disables it: enabled"


SUBMENU_RULES = {
    ("Object", "Arrange"): (lambda s: s["n"] > 0, "acts on the selection"),
    ("Object", "Transform"): (lambda s: s["n"] > 0, "acts on the selection"),
    ("Object", "Align"): (lambda s: s["n"] > 0, "needs a selection"),
    ("Object", "Distribute"): (lambda s: s["n"] > 1, "needs more than one object selected"),
}


# ---- reading the menus through the accessibility tree ----

class Menus:
    def __init__(self, program):
        self.program = program
        self.a11y = program.a11y
        self.display = program.display
        self.found_bar = None

    def bar(self):
        """The menu bar's node: found by a walk of the whole tree once, kept while it answers as the
        menu bar (its items and their states are read afresh each time)."""
        a = self.a11y
        if self.found_bar is not None and a.role(self.found_bar) == "menu bar":
            return self.found_bar
        self.found_bar = self.program.poll(
            lambda: a.find(a.application(), role="menu bar") if a.application() else None,
            "the menu bar in the accessibility tree", xs.START_BOUND_SECONDS)
        return self.found_bar

    def titles(self):
        return {self.a11y.name(t): t for t in self.a11y.children(self.bar())}

    def popup_of(self, item):
        for child in self.a11y.children(item):
            if self.a11y.role(child) in ("popup menu", "menu"):
                return child
        return None

    def open_popup(self, item, what, hover=False):
        """Opens the item's menu: a click on a menu title, a hover on a submenu's item. A hover that
        brings no motion (the pointer already there) or a lost event is given again: a small move
        each few seconds, then a click."""
        a = self.a11y
        x, y = a.centre(item)
        if hover:
            xs.xdotool(self.display, "mousemove", str(x), str(y))
        else:
            xs.click(self.display, x, y)
        started = time.monotonic()
        tries = [0]

        def shown():
            popup = self.popup_of(item)
            if popup is not None and a.showing(popup):
                items = a.children(popup)
                if items and all(a.extents(i)[2] > a.extents(i)[0] for i in items):
                    return popup
            elapsed = time.monotonic() - started
            if elapsed > 3 * (tries[0] + 1):
                tries[0] += 1
                if hover:
                    xs.xdotool(self.display, "mousemove", str(x + (2 if tries[0] % 2 else -2)), str(y))
                    if tries[0] >= 2:
                        xs.click(self.display, x, y)
                elif tries[0] == 1:
                    # A menu title's click lost on the way: the menu bar still shows no menu open.
                    if not any(a.showing(p) for t in self.titles().values() if (p := self.popup_of(t)) is not None):
                        xs.click(self.display, x, y)
            return None

        return self.program.poll(shown, f"the menu {what} open", 20)

    def close_all(self):
        a = self.a11y

        def closed():
            open_now = [t for t in self.titles().values() if (p := self.popup_of(t)) is not None and a.showing(p)]
            if open_now:
                xs.key(self.display, "Escape")
            return not open_now

        self.program.poll(closed, "every menu closed")

    def entries(self, popup):
        a = self.a11y
        found = []
        for item in a.children(popup):
            role = a.role(item)
            if role == "separator":
                continue
            found.append({"node": item, "title": a.name(item), "enabled": a.enabled(item),
                          "checked": a.checked(item), "submenu": self.popup_of(item) is not None})
        return found

    def read(self, title):
        """The menu title's items, and its enabled submenus' items: {path: entry}."""
        read = {}
        top = self.titles().get(title)
        if top is None:
            return None
        popup = self.open_popup(top, f"'{title}'")
        try:
            for entry in self.entries(popup):
                path = (title, entry["title"])
                read[path] = entry
                # An empty submenu does not open: there is nothing in it to read.
                if entry["submenu"] and entry["enabled"] and self.a11y.children(self.popup_of(entry["node"])):
                    sub = self.open_popup(entry["node"], " > ".join(path), hover=True)
                    for inner in self.entries(sub):
                        read[path + (inner["title"],)] = inner
        finally:
            self.close_all()
        return read

    def item(self, path):
        """The entry of the item at path (titles), read with its menus open by the pointer."""
        node = self.titles().get(path[0])
        if node is None:
            raise xs.Failed(f"no menu '{path[0]}' in the menu bar")
        popup = self.open_popup(node, f"'{path[0]}'")
        try:
            for depth, title in enumerate(path[1:], start=2):
                match = [e for e in self.entries(popup) if e["title"] == title]
                if not match:
                    raise xs.Failed(f"no item {' > '.join(path[:depth])}")
                if depth == len(path):
                    return match[0]
                popup = self.open_popup(match[0]["node"], " > ".join(path[:depth]), hover=True)
        finally:
            self.close_all()

    def read_all(self):
        result = {}
        for title in list(self.titles()):
            got = self.read(title)
            if got:
                result.update(got)
        return result

    def choose(self, path):
        """Chooses the item at path (titles) by clicks: the menu title, hovers down its submenus,
        a click on the item."""
        a = self.a11y
        trace(f"choose {' > '.join(path)}")
        node = self.titles().get(path[0])
        if node is None:
            raise xs.Failed(f"no menu '{path[0]}' in the menu bar")
        popup = self.open_popup(node, f"'{path[0]}'")
        for depth, title in enumerate(path[1:], start=2):
            match = [e for e in self.entries(popup) if e["title"] == title]
            if not match:
                self.close_all()
                raise xs.Failed(f"no item {' > '.join(path[:depth])}")
            entry = match[0]
            if depth == len(path):
                if not entry["enabled"]:
                    self.close_all()
                    raise xs.Failed(f"{' > '.join(path)} is disabled")
                xs.click(self.display, *a.centre(entry["node"]))
                return
            popup = self.open_popup(entry["node"], " > ".join(path[:depth]), hover=True)


def label(path, code):
    return f"{' > '.join(path)}{f' ({code!r})' if code else ''}"


def check_menus(read, codes, submenus, state, name):
    """Every item read against the rules; every item of the interface file that the edition keeps
    shows, every removed one does not."""
    for path, code in codes.items():
        path = RETITLED.get(path, path)
        parent = path[:-1]
        parent_read = parent in read or len(parent) == 1
        if len(parent) > 1 and not (parent in read and read[parent]["enabled"]):
            continue  # a disabled or removed submenu is not opened
        if not parent_read:
            continue
        if code in REMOVED:
            check(path not in read, f"[{name}] {label(path, code)}: the edition removes it, yet it shows")
            continue
        if path not in read:
            # Items whose title the window extends (Undo and Redo with the step's name).
            similar = [p for p in read if p[:-1] == parent and p[-1].startswith(path[-1])]
            if not similar:
                check(False, f"[{name}] {label(path, code)}: missing from the menu (the edition keeps it)")
                continue
            path = similar[0]
        entry = read[path]
        want, rule = expected_enabled(code, state)
        if want is not None:
            check(entry["enabled"] == want,
                  f"[{name}] {label(path, code)}: {'enabled' if entry['enabled'] else 'disabled'}, "
                  f"expected {'enabled' if want else 'disabled'} ({rule})")
    for path in submenus:
        if len(path) == 1:
            check((path[0],) in {(p[0],) for p in read}, f"[{name}] menu '{path[0]}' missing from the menu bar")
            continue
        if path in REMOVED_SUBMENUS:
            check(path not in read, f"[{name}] {label(path, None)}: the edition removes this submenu, yet it shows")
            continue
        if path not in read:
            check(False, f"[{name}] {label(path, None)}: submenu missing")
            continue
        rule = SUBMENU_RULES.get(path)
        if rule is not None:
            want = rule[0](state)
            check(read[path]["enabled"] == want,
                  f"[{name}] {label(path, None)}: {'enabled' if read[path]['enabled'] else 'disabled'}, "
                  f"expected {'enabled' if want else 'disabled'} ({rule[1]})")
    retitled_back = {v: k for k, v in RETITLED.items()}
    by_code = {codes[retitled_back.get(p, p)]: e for p, e in read.items() if retitled_back.get(p, p) in codes}
    for group, members in RADIO_GROUPS.items():
        shown = [c for c in members if c in by_code]
        if not shown:
            continue
        marked = [c for c in shown if by_code[c]["checked"]]
        check(len(marked) == 1, f"[{name}] the {group} items {sorted(shown)}: {len(marked)} checked "
                                f"({sorted(marked)}), expected exactly one")
    font_items = [p for p in read if p[:2] == ("Text", "Font") and len(p) == 3]
    check(len(font_items) > 0, f"[{name}] Text > Font: no font in the menu, expected the installed families")
    if ("Text", "Font") in read:
        check(read[("Text", "Font")]["enabled"], f"[{name}] Text > Font: disabled, expected enabled with fonts installed")
    language = [p for p in read if p[:2] == ("Help", "Language") and len(p) == 3]
    check(len(language) == 9, f"[{name}] Help > Language: {len(language)} items, expected the nine languages")
    help_items = [p for p in read if p[0] == "Help" and len(p) == 2]
    check(help_items and help_items[0][1] == "About ZOL Vadav...",
          f"[{name}] Help's first item is {help_items[0][1] if help_items else None!r}, expected "
          f"'About ZOL Vadav...'")


def check_switches(menus, read, codes, name):
    """Each switch chosen twice from its menu: the first choice sets its check mark, the second takes it
    away. The accessibility tree tells checked from not checked, but not a switch from a plain item
    (the bridge reports no CHECKABLE state), so the mark is seen to follow the choice."""
    by_code = {code: path for path, code in codes.items() if code in SWITCHES}
    for code, path in sorted(by_code.items()):
        entry = read.get(path)
        if entry is None or not entry["enabled"]:
            continue
        marks = []
        for _ in range(2):
            menus.choose(path)
            marks.append(menus.item(path)["checked"])
        want = [not entry["checked"], entry["checked"]]
        check(marks == want, f"[{name}] {label(path, code)}: check mark {entry['checked']} at start, then {marks} "
                             f"after choosing it twice; expected {want} (a switch whose mark shows its setting)")


# ---- the run ----

class Session:
    """The X server, the window manager, the buses and the home of one scenario."""

    def __init__(self, args, folder):
        self.args, self.folder = args, folder
        self.home = xs.Home(os.path.join(folder, "home"))
        self.runs = 0

    def start(self, arguments=()):
        self.runs += 1
        env = dict(self.bus.env)
        program = xs.Program(self.args.program, list(arguments), env, self.home.root,
                             os.path.join(self.home.root, f"program-{self.runs}.txt"))
        def up():
            # A start after a stop by signal asks whether to recover: not this test's question.
            for window in xs.dialog_windows(program.display, program.process.pid, 0):
                if "DIALOG" in xs.window_type(program.display, window):
                    button = dialog_button(program, window, ("No",))
                    if button is not None:
                        xs.click(program.display, *program.a11y.centre(button))
            return program.main_window_ready()

        program.main_id = program.poll(up, "the main window on the display", xs.START_BOUND_SECONDS)[0]
        program.managed = self.args.wm != "none"
        self.current = program
        return program


def canvas_box(program):
    # A window list read while a dialog unmaps can miss every window: read again until the main one shows.
    window = program.poll(lambda: xs.visible_main_window(program.display, program.process.pid),
                          "the main window's place on the screen")
    _, x, y, w, h = window
    return x + 36, y + 90, x + w - 347, y + h - 122


def focus_main(program):
    window = program.main_window()
    xs.xdotool(program.display, "windowfocus", str(window[0]), check_status=False)
    program.poll(lambda: xs.xdotool(program.display, "getwindowfocus", check_status=False).strip() == str(window[0]),
                 "keyboard focus on the main window")
    return window


def make_text(program):
    """A text typed on the mat with the text tool: the text is then the selection. The typing starts
    once the caret shows at the clicked point, as a user types: a window manager that takes a click
    on a window for itself first (openbox raises and focuses with a grab of the button) lets the X
    server hand the click on only when it has answered, while keys go to the window at once, so keys
    typed right away can reach the program ahead of the click."""
    focus_main(program)
    box = canvas_box(program)
    target = (box[0] + (box[2] - box[0]) // 3, box[1] + (box[3] - box[1]) // 3)
    # The caret rises from the clicked point; the text runs from there to the right.
    caret = (target[0] - 12, target[1] - 60, target[0] + 12, target[1] + 12)
    text = (target[0] - 12, target[1] - 60, target[0] + 240, target[1] + 12)
    no_caret, no_text = xs.grab(program.display, caret), xs.grab(program.display, text)
    xs.key(program.display, "t")
    xs.click(program.display, *target)
    program.poll(lambda: xs.grab(program.display, caret) != no_caret, "the caret at the clicked point")
    xs.xdotool(program.display, "type", "--delay", "50", TYPED)
    program.poll(lambda: (g := stable_grab(program, text)) is not None and g != no_text,
                 "the typed text drawn at the clicked point and at rest")
    return box


# The text typed on the mat.
TYPED = "Kolt"
# The arrow tool's button, the palette's first, in main window coordinates.
ARROW_TOOL = (17, 37)


def text_selected(program, menus):
    """A text typed with the text tool, then the arrow tool and Edit > Select All: the text is the
    selection as an object, not a text being typed into."""
    box = make_text(program)
    window = program.main_window()
    before = xs.grab(program.display, box)
    xs.click(program.display, window[1] + ARROW_TOOL[0], window[2] + ARROW_TOOL[1])
    # Leaving the text tool takes the caret away.
    program.poll(lambda: (g := stable_grab(program, box)) is not None and g != before,
                 "the caret gone after a click on the arrow tool", 20)
    menus.choose(("Edit", "Select All"))


def two_shapes_selected(program, menus):
    program.poll(lambda: program_shows_rectangles(program), "the two rectangles on the mat", xs.START_BOUND_SECONDS)
    menus.choose(("Edit", "Select All"))


def program_shows_rectangles(program):
    box = canvas_box(program)
    picture = xs.grab(program.display)
    width = xs.SCREEN[0]
    rows = [picture[y * width * 3:(y + 1) * width * 3] for y in range(xs.SCREEN[1])]
    pic = (width, xs.SCREEN[1], rows)
    moved, still = colour_box_in(pic, MOVED["is"], box), colour_box_in(pic, STILL["is"], box)
    return (moved, still) if moved and still else None


def scenario_menus(session, codes, submenus):
    project = os.path.join(session.folder, "two rectangles.vrun4")
    write_project(project)
    states = [
        ("empty page", (), {"n": 0, "text": False, "undo": False}, None),
        ("two shapes selected", (project,), {"n": 2, "text": False, "undo": False}, two_shapes_selected),
        ("a text selected", (), {"n": 1, "text": True, "undo": True}, text_selected),
    ]
    if session.args.menu_state is None:
        # Each state in a process of its own: a process reads the accessibility tree of at most
        # two program starts reliably, so every state gets a fresh reader, server and buses.
        import subprocess
        for index in range(len(states)):
            command = [sys.executable, os.path.abspath(__file__), *sys.argv[1:], "--menu-state", str(index)]
            result = subprocess.run(command, capture_output=True, text=True, timeout=1500)
            failures.extend(line[len("FAILED: "):] for line in result.stderr.splitlines() if line.startswith("FAILED: "))
            if result.returncode not in (0, 1):
                failures.append(f"[{states[index][0]}] the run ended with status {result.returncode}: "
                                f"{result.stderr[-2000:]}")
        return
    for name, arguments, state, prepare in states[session.args.menu_state:session.args.menu_state + 1]:
        program = session.start(arguments)
        try:
            menus = Menus(program)
            menus.bar()
            if prepare is not None:
                prepare(program, menus)
            read = menus.read_all()
            check_menus(read, codes, submenus, state, name)
            if prepare is None:
                check_switches(menus, read, codes, name)
        finally:
            stop(program)


def stop(program):
    """Stops the program; a failing run first keeps the screen as the program left it."""
    if program.process.poll() is None and (failures or sys.exc_info()[0] is not None):
        EVIDENCE["screens"].append(xs.grab_png(program.display, EVIDENCE["folder"], len(EVIDENCE["screens"])))
    program.stop()


EVIDENCE = {"folder": None, "screens": []}


def run_arguments():
    """The options of a run in a session of its own; a script adds its own before parsing."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--wm", choices=xs.WINDOW_MANAGERS, default="none")
    parser.add_argument("--evidence")
    return parser


@contextlib.contextmanager
def menu_run(args, folder, tag, arguments=(), check_errors=True):
    """The program started in a session of its own (X server, window manager, accessibility bus) with
    its menu bar read; a failure inside is noted under tag, and the run ends as end_run ends it."""
    session = Session(args, folder)
    with xs.XServer() as server:
        env = session.home.env(server.display, args.resources)
        with xs.WindowManager(args.wm, server.display, session.home.root), xs.AccessibilityBus(env) as bus:
            session.bus = bus
            program = session.start(arguments)
            program.menus = Menus(program)
            try:
                program.menus.bar()
                yield program
            except xs.Failed as failure:
                failures.append(f"[{tag}] {failure}")
            finally:
                end_run(program, args.evidence, server.display, session, tag if check_errors else None)


def end_run(program, evidence, display, session, tag=None):
    """Stops the program and keeps a failing run's screens and output in evidence; with tag, checks
    that the program reported no sanitizer error."""
    if failures:
        EVIDENCE["folder"] = evidence
    stop(program)
    if failures:
        keep_evidence(evidence, display, session)
    if tag:
        output = program.output()
        check("ERROR: AddressSanitizer" not in output and "runtime error" not in output,
              f"[{tag}] the program reported an error:\n{output[-3000:]}")


def keep_evidence(folder, display, session):
    """The screen and the programs' output at a failure, for whoever reads the report."""
    if not folder:
        return
    import shutil
    import subprocess
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["import", "-display", display, "-window", "root", os.path.join(folder, "screen.png")],
                   capture_output=True, timeout=xs.STEP_BOUND_SECONDS)
    for run in range(1, session.runs + 1):
        name = f"program-{run}.txt"
        if os.path.exists(os.path.join(session.home.root, name)):
            shutil.copy(os.path.join(session.home.root, name), os.path.join(folder, name))
    with open(os.path.join(folder, "failures.txt"), "w", encoding="utf-8") as out:
        out.write("".join(f"{message}\n" for message in failures))


def font_families(menus):
    read = menus.read("Text") or {}
    return [(p, e) for p, e in read.items() if p[:2] == ("Text", "Font") and len(p) == 3]


def scenario_font(session, codes, submenus):
    program = session.start()
    try:
        menus = Menus(program)
        menus.bar()
        box = make_text(program)
        families = font_families(menus)
        if not check(families, "[font] Text > Font lists no family: no font can be chosen"):
            return
        # A family other than the checked one (the text's), from the far end of the list.
        candidates = [p for p, e in reversed(families) if not e["checked"]][:3]
        before = program.poll(lambda: stable_grab(program, box), "the text at rest on the canvas")
        chosen = None
        for path in candidates:
            menus.choose(path)
            try:
                program.poll(lambda: (g := stable_grab(program, box)) is not None and g != before,
                             f"the text redrawn after {' > '.join(path)}", 20)
                chosen = path
                break
            except xs.Failed:
                continue
        if not check(chosen, f"[font] the text's pixels did not change after choosing "
                             f"{[' > '.join(p) for p in candidates]} from Text > Font: expected the text in the "
                             "chosen face"):
            return
        # The saved project names the chosen family for every glyph of the text.
        saved = os.path.join(session.folder, "font.vrun4")
        save_as_through_menu(program, menus, saved)
        fonts = saved_font_names(saved)
        family = chosen[-1]
        check(len(fonts) == len(TYPED), f"[font] the saved text has {len(fonts)} glyphs with a font, expected "
                                        f"{len(TYPED)} ({TYPED!r})")
        check(fonts and all(any(family.lower() in v.lower() for v in f) for f in fonts),
              f"[font] the saved project's glyph fonts are {sorted({' / '.join(f) for f in fonts})}, expected every "
              f"one to name {family!r}, chosen from Text > Font")
        installed = installed_families()
        check(family.lower() in installed, f"[font] {family!r}, chosen from Text > Font, is not a font fontconfig "
                                           "lists as installed")
    finally:
        stop(program)


def type_file_name(program, text, what):
    """Types text over the focused file dialog's name box and waits until the box holds it: on a
    loaded server the dialog's completer can take a typed character astray, and then the whole name
    is typed again (three times at most)."""
    a = program.a11y

    def holds():
        app = a.application()
        boxes = a.find_all(app, role="text", showing_only=True) if app else []
        return any(a.text(box) == text for box in boxes) or None

    for attempt in range(3):
        xs.key(program.display, "ctrl+a")
        xs.xdotool(program.display, "type", "--delay", "20", text)
        try:
            program.poll(holds, f"{what}: the name box holding the typed name", 10)
            return
        except xs.Failed:
            trace(f"{what}: the name box does not hold what was typed; typed again")
    raise xs.Failed(f"{what}: the name box never held {text!r}")


def save_as_through_menu(program, menus, path):
    """File > Save As…, the whole path typed over the offered name, Return; waits for the file and the
    dialog's closing. On a loaded server a typed character can go astray, so that the project goes to
    another name or the program refuses the name: that is said in the trace and tried once more."""
    folder = os.path.dirname(path)
    for attempt in range(2):
        before = set(os.listdir(folder))
        menus.choose(("File", "Save As…"))
        dialog = program.poll(lambda: next(iter(open_dialogs(program)), None), "the Save As dialog", DIALOG_BOUND)
        focus_window(program, dialog, "the Save As dialog")
        type_file_name(program, path, "the Save As dialog")
        xs.key(program.display, "Return")

        def saved():
            return os.path.isfile(path) and os.path.getsize(path) > 0

        def settled():
            shown = open_dialogs(program)
            # Saved, or the dialog gone, or an alert over it.
            return saved() or dialog not in shown or shown[-1] != dialog

        program.poll(settled, f"the saved file {path}")
        try:
            # The project is written as the dialog closes.
            program.poll(saved, f"the saved file {path} after the dialog closed", OK_CLOSE_BOUND)
        except xs.Failed:
            if attempt == 1:
                raise
            strays = sorted(set(os.listdir(folder)) - before)
            trace(f"the save missed {path} (new in its folder: {strays or 'nothing'}); once more")
            close_leftovers(program, "the missed save")
            continue
        program.poll(lambda: dialog not in open_dialogs(program), "the Save As dialog closed after the save",
                     OK_CLOSE_BOUND)
        return


def saved_font_names(path):
    """Each glyph's font element in the saved project, as its attribute values (family, face, file...)."""
    with open(path, "rb") as source:
        root = ElementTree.fromstring(source.read())
    return [tuple(v for v in font.attrib.values() if v) for glyph in root.iter("glyph") for font in glyph.iter("font")]


def installed_families():
    """The families, full names and PostScript names of the scalable fonts fontconfig lists, in lower case:
    the outside reading of what is installed (the font menu names a face by one of them)."""
    import subprocess
    out = subprocess.run(["fc-list", "-f", "%{family}\n%{fullname}\n%{postscriptname}\n", ":scalable=true"],
                         capture_output=True, text=True,
                         timeout=xs.STEP_BOUND_SECONDS).stdout
    return {name.strip().lower() for line in out.splitlines() for name in line.split(",") if name.strip()}


# The box at rest: its pixels unchanged over at least this long (no repaint under way), seen by
# looks at most REST_GAP_SECONDS apart (a poll's looks).
REST_SECONDS = 0.1
REST_GAP_SECONDS = 1.0
LOOKS = {}


def stable_grab(program, box):
    """The box's pixels once they have stayed the same for REST_SECONDS, else None: each call looks
    once and compares with the looks before it (a condition for a poll)."""
    now = time.monotonic()
    picture = xs.grab(program.display, box)
    key = (program.display, tuple(box))
    since, last, seen = LOOKS.get(key, (now, None, now))
    if picture != last or now - seen > REST_GAP_SECONDS:
        since = now
    LOOKS[key] = (since, picture, now)
    return picture if now - since >= REST_SECONDS else None


def quit_through_menu(program, menus):
    """File > Quit; a save-changes question is answered by not saving."""
    menus.choose(("File", "Quit"))
    a = program.a11y

    def ended():
        if program.process.poll() is not None:
            return True
        app = a.application()
        if app is not None:
            for label_ in ("Don't Save", "Don’t Save", "Discard", "No"):
                button = a.find(app, role="push button", name=label_, showing_only=True)
                if button is not None:
                    xs.click(program.display, *a.centre(button))
                    break
        return False

    xs.poll(ended, "the end of the program after File > Quit")
    check(program.process.returncode == 0, f"[restart] Quit ended the program with status {program.process.returncode}")


def dialog_windows(program):
    """The program's showing windows other than the main window (the one with the menu bar)."""
    a = program.a11y
    return [w for w in a.showing_windows() if a.find(w, role="menu bar") is None]


def open_cutter_manager(program, menus):
    menus.choose(("Device", "Cutter Manager…"))
    return program.poll(lambda: next(iter(dialog_windows(program)), None), "the cutter manager after Device > "
                        "Cutter Manager…")


def choose_in_combo(program, combo, pick, what):
    """Opens a combo box by a click and clicks the list item pick(names) answers."""
    a = program.a11y
    xs.click(program.display, *a.centre(combo))

    def listed():
        items = [i for i in a.find_all(combo, role="list item") if a.showing(i)]
        return items if items and all(a.extents(i)[3] > a.extents(i)[1] and a.extents(i)[1] > 0 for i in items) \
            else None

    items = program.poll(listed, f"the list of {what} open")
    names = [a.name(i) for i in items]
    chosen = pick(names)
    if chosen is None:
        xs.key(program.display, "Escape")
        raise xs.Failed(f"no suitable entry among {what} {names}")
    xs.click(program.display, *a.centre(items[names.index(chosen)]))
    program.poll(lambda: a.name(combo) == chosen or not any(a.showing(i) for i in items),
                 f"{chosen!r} chosen among {what}")
    return chosen


def configured_cutters(program, dialog):
    a = program.a11y
    tree = a.find(dialog, role="tree") or a.find(dialog, role="table")
    if tree is None:
        return []
    return [a.name(n) for n in a.walk(tree) if a.role(n) not in ("table column header", "tree", "table")
            and a.name(n)]


def set_cutter_model(program, menus):
    """A machine of the family's second model added in the cutter manager (the first model is what
    a start falls back on, so it would prove nothing); answers the model's name."""
    a = program.a11y
    dialog = open_cutter_manager(program, menus)
    combos = a.find_all(dialog, role="combo box")
    if len(combos) < 2:
        raise xs.Failed(f"[restart] the cutter manager shows {len(combos)} combo boxes, expected maker and model")
    choose_in_combo(program, combos[0], lambda names: next((n for n in names if not n.startswith("Choose")), None),
                    "makers")
    model = choose_in_combo(program, combos[1],
                            lambda names: [n for n in names if not n.startswith("Choose")][1]
                            if len([n for n in names if not n.startswith("Choose")]) > 1 else None, "models")
    add = a.find(dialog, role="push button", name="Add")
    program.poll(lambda: a.enabled(add), "the cutter manager's Add button enabled after a model is chosen")
    xs.click(program.display, *a.centre(add))
    program.poll(lambda: configured_cutters(program, dialog), "a configured cutter in the cutter manager's list after Add")
    try:
        program.poll(lambda: any(model in n for n in configured_cutters(program, dialog)),
                     f"{model!r} in the cutter manager's list after Add", 10)
    except xs.Failed:
        check(False, f"[restart] the cutter manager's list shows {configured_cutters(program, dialog)} after Add of "
                     f"the model {model!r}: expected the list to show the model")
    xs.click(program.display, *a.centre(a.find(dialog, role="push button", name="OK")))
    try:
        program.poll(lambda: not open_dialogs(program), "the cutter manager closed by OK", OK_CLOSE_BOUND)
    except xs.Failed as failure:
        check(False, f"[restart] {failure}")
        close_leftovers(program, "the cutter manager after OK", skip_escape=True)
    return model


def cutter_model_shown(program, menus):
    a = program.a11y
    dialog = open_cutter_manager(program, menus)
    names = configured_cutters(program, dialog)
    window = next(iter(open_dialogs(program)), None)
    if window is not None:
        focus_window(program, window, "the cutter manager")
    xs.key(program.display, "Escape")
    try:
        program.poll(lambda: not open_dialogs(program), "the cutter manager closed by Escape", CLOSE_BOUND)
    except xs.Failed as failure:
        check(False, f"[restart] {failure}")
        close_leftovers(program, "the cutter manager after Escape", skip_escape=True)
    return names


# A dialog's appearing or closing on the checking build of a loaded machine; a bound, not a wait.
DIALOG_BOUND = 30
# A window's closing after Escape or Cancel: it unmaps once the key or click is taken in; after OK,
# once the command has done its work (an effect applied to the selection).
CLOSE_BOUND = 10
OK_CLOSE_BOUND = 30
# Past this the items left are reported, not tried: the test ends before its time-out however
# slow the machine.
DIALOGS_BUDGET_SECONDS = 420
# Items whose dialog is not left the usual ways, by their code: none so far.
LEAVE_WAYS = ("Escape", "Cancel", "OK")
BUTTONS = {"Cancel": ("Cancel", "Close", "Don't Save", "Don’t Save", "No"),
           "OK": ("OK", "Done", "Save", "Open", "Yes")}


def open_dialogs(program):
    """The program's dialog windows as the X server shows them."""
    return xs.dialog_windows(program.display, program.process.pid, program.main_id)


def dialog_button(program, window, names):
    """An enabled, showing push button of the X window (by the accessibility tree, matched to the
    window's place on the screen) whose name is one of names, in their order."""
    a = program.a11y
    geometry = xs.window_geometry(program.display, window)
    if geometry is None:
        return None
    _, x, y, w, h = geometry
    buttons = []
    for top in a.showing_windows():
        # One walk of each window: its showing push buttons, unless it is the main window (the one
        # with the menu bar).
        found, main = [], False
        for node in a.walk(top):
            role = a.role(node)
            if role == "menu bar":
                main = True
                break
            if role == "push button" and a.showing(node):
                found.append(node)
        if not main:
            buttons += [b for b in found if a.enabled(b)]
    for name in names:
        for button in buttons:
            if a.name(button) == name:
                cx, cy = a.centre(button)
                if x <= cx < x + w and y <= cy < y + h:
                    return button
    return None


def program_active(program, window):
    """Whether the program itself has made the X window its active window (its accessible window of
    that title is ACTIVE): keys go to the active window's focus widget, so a key sent before then
    would reach the window behind."""
    a = program.a11y
    title = xs.window_name(program.display, window)
    return any(a.name(w) == title and a.has(w, "ACTIVE") for w in a.showing_windows())


def focus_window(program, window, what):
    managed = program.managed
    try:
        program.poll(lambda: window not in open_dialogs(program) + [program.main_id]
                     or xs.give_focus(program.display, window, managed), f"{what}: the keyboard on the window", 20)
    except xs.Failed as failure:
        check(False, f"[dialogs] {failure}")
        return False
    try:
        program.poll(lambda: window not in open_dialogs(program) + [program.main_id] or program_active(program, window),
                     f"{what}: the window active in the program", 5)
    except xs.Failed:
        trace(f"{what}: not reported active; the key goes anyway")
    return True


def close_leftovers(program, what, skip_escape=False):
    """Closes every dialog still open, as a user would: Escape, then its Cancel or OK, then Return.
    Answers the titles it had to close; raises when one will not close."""
    closed = []
    for attempt in range(1 if skip_escape else 0, 4):
        left = open_dialogs(program)
        if not left:
            return closed
        window = left[-1]
        title = xs.window_name(program.display, window)
        focus_window(program, window, f"{what}: '{title}'")
        if attempt == 0:
            xs.key(program.display, "Escape")
        elif attempt in (1, 2):
            button = dialog_button(program, window, BUTTONS["Cancel"] + BUTTONS["OK"])
            if button is not None:
                xs.click(program.display, *program.a11y.centre(button))
            else:
                xs.key(program.display, "Return" if attempt == 2 else "Escape")
        else:
            xs.key(program.display, "Return")
        try:
            program.poll(lambda: window not in open_dialogs(program), f"'{title}' closed", CLOSE_BOUND / 2)
            closed.append(title)
        except xs.Failed:
            continue
    left = open_dialogs(program)
    if left:
        raise xs.Failed(f"{what}: the windows {[xs.window_name(program.display, w) for w in left]} do not close "
                        "by Escape, Cancel, OK or Return")
    return closed


def leave_by(program, path, code, way):
    """Chooses path, leaves its window by way; answers False when the program has to be started again
    (a window that does not close, or the program ended)."""
    what = f"{' > '.join(path)} ({code!r}) left by {way}"
    trace(what)
    try:
        program.menus.choose(path)
    except xs.Failed as failure:
        if "open within" in str(failure) and not open_dialogs(program):
            # The menu bar takes no click with no window over it: the main window has gone deaf
            # to the mouse after the item before; the items after this one need a new start.
            check(False, f"[dialogs] {what}: the menu bar took no click (no menu opened, no window over the "
                         f"main window) after {LAST_LEFT[0] or 'the start'}: {failure}")
            return "restart"
        check(False, f"[dialogs] {what}: could not choose it: {failure}")
        program.menus.close_all()
        return "item"
    try:
        dialog = program.poll(lambda: next(iter(open_dialogs(program)), None),
                              f"a window after {' > '.join(path)}", DIALOG_BOUND)
    except xs.Failed as failure:
        check(False, f"[dialogs] {' > '.join(path)} ({code!r}): chose it, expected a dialog: {failure}")
        return "item"
    title = xs.window_name(program.display, dialog)
    what = f"{' > '.join(path)} ({code!r}, window '{title}') left by {way}"
    focus_window(program, dialog, what)
    accepted = False
    if way == "Escape":
        xs.key(program.display, "Escape")
    else:
        button = dialog_button(program, dialog, BUTTONS[way])
        if button is None:
            # Not offered (no such button, or greyed): Escape takes it away before the next way.
            xs.key(program.display, "Escape")
            what += f" (no enabled {'/'.join(BUTTONS[way])} button: Escape)"
        else:
            xs.click(program.display, *program.a11y.centre(button))
            accepted = way == "OK"
    try:
        bound = OK_CLOSE_BOUND if way == "OK" else CLOSE_BOUND
        program.poll(lambda: dialog not in open_dialogs(program), f"{what}: the window closed", bound)
        escape_failed = False
    except xs.Failed as failure:
        if program.process.poll() is not None:
            raise
        check(False, f"[dialogs] {what}: the window still open {bound} s later; expected it to close")
        escape_failed = True
    try:
        # What an OK raises (an alert, a second window) is answered; only a window that stays is a fault.
        close_leftovers(program, what, skip_escape=escape_failed)
    except xs.Failed as failure:
        check(False, f"[dialogs] {failure}")
        return "restart"
    if accepted:
        # What OK did to the shapes (an effect that groups them) is undone, so that the next items
        # find the two shapes they were read with; with no step to undo the key does nothing.
        try:
            answer_late_windows(program, what)
        except xs.Failed as failure:
            check(False, f"[dialogs] {failure}")
            return "restart"
        focus_window(program, program.main_id, f"after {what}: the main window")
        xs.key(program.display, "ctrl+z")
    canvas_takes_input(program, what)
    LAST_LEFT[0] = what
    return "done"


LAST_LEFT = [None]


def answer_late_windows(program, what):
    """A window that OK raises may map only after the one it closes has gone, and it keeps the
    keyboard from the main window: while the keyboard is not yet on the main window, such a window
    is answered as close_leftovers answers the others."""
    for _ in range(3):
        try:
            program.poll(lambda: open_dialogs(program) or xs.give_focus(program.display, program.main_id,
                                                                       program.managed),
                         f"after {what}: the keyboard on the main window or a window over it", 20)
        except xs.Failed:
            return  # focus_window reports it
        if not open_dialogs(program):
            return
        trace(f"after {what}: a window came up late: {close_leftovers(program, what)}")


class LateWindow(Exception):
    """A window came up over the main window while its input was being checked."""


def canvas_takes_input(program, what, restarts=2):
    """A click on the empty mat clears the selection frame, Ctrl+A (Select All) brings it back: the
    main window takes the mouse and the keys after the window closed, and the next item finds the
    selection it was read with. Each picture is taken at rest (unchanged for a while): the closed window's
    place is repainted late on a loaded machine, and that repaint is not the click's.

    A window that OK raises may map only a while after the one it closes has gone (the work before
    it takes its time on a loaded machine): it is answered as the others were, and the check starts
    again from the selection it expects, so that neither the window's picture nor input it took
    counts for the main window's."""
    canvas = canvas_box(program)
    click = (canvas[0] + 30, canvas[3] - 30)

    def late_window():
        if open_dialogs(program):
            trace(f"after {what}: a window came up late: {close_leftovers(program, what)}")
            raise LateWindow()

    def at_rest():
        late_window()
        return stable_grab(program, canvas)

    try:
        try:
            selected = program.poll(at_rest, "the canvas at rest after the window closed", DIALOG_BOUND)
            xs.click(program.display, *click)
            deselected = program.poll(lambda: (g := at_rest()) is not None and g != selected and g,
                                      "the selection frame gone after a click on the empty mat", DIALOG_BOUND)
        except xs.Failed as failure:
            check(False, f"[dialogs] after {what}: the main window did not take a click on the empty mat ({failure})")
            return
        # The key goes once the X server reports the focus there; a key sent while the program still
        # takes the focus change in may be dropped, so it is given twice before the menu is used.
        for attempt in range(2):
            late_window()
            focus_window(program, program.main_id, f"after {what}: the main window")
            xs.key(program.display, "ctrl+a")
            try:
                program.poll(lambda: (g := at_rest()) is not None and g != deselected,
                             "the selection frame back after Ctrl+A", DIALOG_BOUND / 2)
                return
            except xs.Failed:
                continue
        check(False, f"[dialogs] after {what}: Ctrl+A (Select All) twice with the keyboard on the main window did "
                     "not select the shapes: the main window or its canvas does not take the keys")
        try:
            program.menus.choose(("Edit", "Select All"))
        except xs.Failed as failure:
            check(False, f"[dialogs] after {what}: Edit > Select All: {failure}")
    except xs.Failed as failure:
        check(False, f"[dialogs] after {what}: {failure}")
    except LateWindow:
        if restarts == 0:
            check(False, f"[dialogs] after {what}: windows kept coming up over the main window")
            return
        program.menus.choose(("Edit", "Select All"))
        canvas_takes_input(program, what, restarts - 1)


def forget_killed_run(session, program):
    """Takes away the autosave folder of a run stopped by a signal, so that the next start does not ask
    to recover it (a question for a crash, not for this test's restart)."""
    import shutil
    pid = str(program.process.pid)
    for folder, names, _ in os.walk(session.home.root):
        for name in list(names):
            if name == pid or name.startswith(pid + "_"):
                shutil.rmtree(os.path.join(folder, name), ignore_errors=True)
                names.remove(name)


def start_for_dialogs(session, project):
    program = session.start((project,))
    program.menus = Menus(program)
    program.menus.bar()
    program.poll(lambda: program_shows_rectangles(program), "the two rectangles on the mat", xs.START_BOUND_SECONDS)
    program.menus.choose(("Edit", "Select All"))
    return program


# The dialogs scenario in parts of the menu bar, each a test of its own in bounded time: the menus
# titled, and which of how many equal runs of their items.
DIALOG_MENUS = {"dialogs1": (("File", "Edit"), 0, 1),
                "dialogs2": (("Object", "Path", "Layer"), 0, 1),
                "dialogs3": (("Image", "View", "Device", "Text"), 0, 1),
                "dialogs4": (("Effects",), 0, 2),
                "dialogs5": (("Effects",), 1, 2),
                "dialogs6": (("Window", "Help"), 0, 1)}


def scenario_dialogs(session, codes, part):
    """One program run for every dialog of the part's menus while each closes; a window that will not
    close costs a new start (at most two), the items after it are then tried in that one."""
    titles, run, runs = part
    project = os.path.join(session.folder, "two rectangles.vrun4")
    write_project(project)
    program = start_for_dialogs(session, project)
    starts = 1
    try:
        read = {}
        for title in titles:
            read.update(program.menus.read(title) or {})
        openers = [p for p, e in read.items() if e["enabled"] and not e["submenu"] and p[-1].endswith(("…", "..."))
                   and codes.get(RETITLED_BACK.get(p, p)) not in SECTION_ITEMS]
        openers = openers[run * len(openers) // runs:(run + 1) * len(openers) // runs]
        check(openers, "[dialogs] no enabled item opens a dialog")
        trace(f"{len(openers)} items open a window")
        for index, path in enumerate(openers):
            code = codes.get(RETITLED_BACK.get(path, path))
            for way in LEAVE_WAYS:
                if time.monotonic() - STARTED > DIALOGS_BUDGET_SECONDS:
                    check(False, f"[dialogs] out of time after {index} of {len(openers)} items; not tried: "
                                 f"{[' > '.join(p) for p in openers[index:]]}")
                    return
                try:
                    outcome = leave_by(program, path, code, way) if program.process.poll() is None else "restart"
                except xs.Failed as failure:
                    if program.process.poll() is None:
                        raise
                    check(False, f"[dialogs] {' > '.join(path)} ({code!r}) by {way}: {failure}")
                    outcome = "restart"
                if program.process.poll() is not None:
                    check(False, f"[dialogs] {' > '.join(path)} ({code!r}) by {way}: the program ended "
                                 f"(status {program.process.returncode})")
                if outcome == "item":
                    break
                if outcome == "restart":
                    if starts >= 3:
                        check(False, f"[dialogs] a third window that does not close; not tried: "
                                     f"{[' > '.join(p) for p in openers[index + 1:]]}")
                        return
                    stop(program)
                    forget_killed_run(session, program)
                    program = start_for_dialogs(session, project)
                    starts += 1
                    break
    finally:
        stop(program)


RETITLED_BACK = {v: k for k, v in RETITLED.items()}


def side_bar_value(program, caption):
    """The text of the side bar's pop-up beside the label caption (on its row, right of it), or None
    when the label does not show."""
    a = program.a11y
    app = a.application()
    if app is None:
        return None
    main = next((w for w in a.showing_windows() if a.find(w, role="menu bar") is not None), None)
    if main is None:
        return None
    label_node = a.find(main, role="label", name=caption, showing_only=True)
    if label_node is None:
        return None
    left, top, right, bottom = a.extents(label_node)
    row = (top + bottom) / 2
    beside = [c for c in a.find_all(main, role="combo box", showing_only=True)
              if abs((a.extents(c)[1] + a.extents(c)[3]) / 2 - row) < 12 and a.extents(c)[0] >= right - 2]
    if not beside:
        return None
    combo = min(beside, key=lambda c: a.extents(c)[0])
    return a.name(combo)


def document_mat_size(program):
    """The Document section's mat size with nothing selected (the side bar shows that section then)."""
    try:
        return program.poll(lambda: side_bar_value(program, "Mat size:"), "the side bar's Document section "
                            "with its mat size", 20)
    except xs.Failed as failure:
        check(False, f"[restart] {failure}")
        return None


def scenario_restart(session, codes, submenus):
    units = ("View", "Units", "Millimetres")
    # 12 x 24 in: not the default, and one of the two presets the side bar's Document section names
    # (others show there as its custom item).
    mat = ("Device", "Mat Size", "12 x 24 in")
    mat_shown = '12" x 24"'
    program = session.start()
    try:
        menus = Menus(program)
        menus.bar()
        menus.choose(units)
        menus.close_all()
        menus.choose(mat)
        menus.close_all()
        model = set_cutter_model(program, menus)
        read = {**(menus.read("View") or {}), **(menus.read("Device") or {})}
        for path in (units, mat):
            check(read.get(path, {}).get("checked"), f"[restart] {' > '.join(path)} not checked right after choosing it")
        shown = document_mat_size(program)
        check(shown is None or shown == mat_shown,
              f"[restart] the side bar's Document section shows the mat size {shown!r} right after "
              f"{' > '.join(mat)}, expected {mat_shown!r}")
        quit_through_menu(program, menus)
    finally:
        stop(program)
    # A new documents folder: what the preferences store has to come back from them alone.
    documents = os.path.join(session.home.root, "Documents")
    for name in os.listdir(documents):
        path = os.path.join(documents, name)
        if os.path.isfile(path):
            os.remove(path)
    program = session.start()
    try:
        menus = Menus(program)
        menus.bar()
        read = {**(menus.read("View") or {}), **(menus.read("Device") or {})}
        for path in (units, mat):
            check(read.get(path, {}).get("checked"),
                  f"[restart] {label(path, codes.get(path))} not checked after a restart in the same home "
                  f"(expected the setting chosen before Quit to read back)")
        shown = document_mat_size(program)
        check(shown is None or shown == mat_shown,
              f"[restart] the side bar's Document section shows the mat size {shown!r} after a restart, expected "
              f"{mat_shown!r} as chosen before Quit")
        if model is not None:
            shown = cutter_model_shown(program, menus)
            check(any(model in n for n in shown),
                  f"[restart] the cutter manager's list shows {shown} after a restart (documents folder emptied), "
                  f"expected the model {model!r} chosen before Quit")
    finally:
        stop(program)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--resources")
    parser.add_argument("--wm", choices=xs.WINDOW_MANAGERS, default="none")
    parser.add_argument("--scenario", choices=("menus", *DIALOG_MENUS, "font", "restart", "all"), default="all")
    parser.add_argument("--evidence")
    parser.add_argument("--menu-state", type=int, help=argparse.SUPPRESS)
    args = parser.parse_args()
    codes, submenus = interface_menus(args.source)
    if args.evidence and args.menu_state is not None:
        args.evidence = os.path.join(args.evidence, f"state-{args.menu_state}")
    EVIDENCE["folder"] = args.evidence
    scenarios = {"menus": scenario_menus, **{name: (lambda name: lambda session, codes, submenus:
                                                    scenario_dialogs(session, codes, DIALOG_MENUS[name]))(name)
                                                    for name in DIALOG_MENUS},
                 "font": scenario_font,
                 "restart": scenario_restart}
    if args.scenario == "all":
        # Each scenario in a process of its own, with its own reader of the accessibility tree.
        import subprocess
        status = 0
        for name in scenarios:
            command = [sys.executable, os.path.abspath(__file__), *[a for a in sys.argv[1:]],
                       "--scenario", name]
            status = max(status, subprocess.run(command, timeout=3600).returncode)
        return status
    chosen = [args.scenario]
    try:
        for tool in ("xdotool", "import", "fc-list"):
            xs.need_tool(tool)
        for name in chosen:
            with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
                session = Session(args, folder)
                env = session.home.env(server.display, args.resources)
                with xs.WindowManager(args.wm, server.display, session.home.root), \
                        xs.AccessibilityBus(env) as bus:
                    session.bus = bus
                    try:
                        scenarios[name](session, codes, submenus)
                    except xs.Failed as failure:
                        failures.append(f"[{name}] {failure}")
                    if failures:
                        keep_evidence(args.evidence, server.display, session)
    except xs.Failed as failure:
        failures.append(str(failure))
    return xs.report(failures)


if __name__ == "__main__":
    sys.exit(main())
