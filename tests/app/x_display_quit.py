#!/usr/bin/env python3
"""The program ends cleanly however it was used: on a real X server, driven only by synthetic input
(XTest through xdotool) with the window read over the accessibility bus, each run ends by File >
Quit and must end with status 0, with nothing from the sanitizers or fontconfig in its output and
its settings written.

  x_display_quit.py --program KOLTBEAM --scenario pattern|long [--runs N] [--page CUT_PAGE --work DIR]
                    [--resources DIR] [--evidence DIR]

Scenarios:
  pattern  the two-rectangle project; Edit > Select All, the side bar's Appearance section, its fill
           kind list set to Pattern, which opens the fill-pattern chooser; its Images tab, Browse...,
           a generated picture's path typed into the file dialog, OK: the rectangles wear the
           pattern (Save As writes it into the project); then File > Quit.
  long     the cutter edition (the program beside an installer file of the Qel bundle): a first
           start adds a Felmor in Device > Cutter Manager… and quits; its connection is turned to a
           pseudo-terminal of the test; a second start on a page of lettering (written by CUT_PAGE)
           imports a picture by File > Import Image… (the documents folder and the picture's own
           hold a picture named in scripts the interface's font lacks, drawn by the file dialog
           in fallback fonts), traces it by Image > Trace Image…, opens the
           cutter manager again and closes it by OK, cuts by Device > Cut… (the job's bytes arrive
           at the machine), and quits by File > Quit.
Each scenario runs --runs times, each run in a home of its own. Every wait is a bounded poll of a
condition. Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed."""
import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import x_display_cut as cutting  # noqa: E402  (the cutter edition, the machine, the cut)
import x_display_cut_mats as mats  # noqa: E402  (import and trace through the menus, the picture)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence, the two-rectangle project)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

# What a clean end never prints: the sanitizers' reports and fontconfig's complaints (its failed
# assertions end the process too).
UNCLEAN = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:|"
                     r"Fontconfig (error|warning)|FcCacheFini|Assertion .* failed|[Aa]borted")
SETTINGS = os.path.join("config", "koltbeam", "com.tarnwelde.koltbeam.prefs")
# The side bar's tab strip runs down the window's right edge (Appearance is its third tab), and
# the front pane's fill kind list sits at this place of the pane (its interface-file layout).
APPEARANCE_TAB = (24, 140)
PANE = (339, 41)
FILL_KIND = (115, 19)
PATTERN_ITEM = "Pattern"
CHOOSER_TITLE = "Fill Patterns"
# The chooser's tab strip: the Images tab right of My Patterns, in the chooser's coordinates.
IMAGES_TAB = (150, 15)
BROWSE = "Browse..."
# A picture named in a script the interface's font has no glyphs for, where the file dialogs look:
# the dialogs draw its name in fallback fonts, as a user's documents of any language make them do.
FOREIGN_NAME = "\u6f22\u5b57 \u0e44\u0e17\u0e22 \u2603.png"


def trace(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def accessible_window_at(program, window):
    """The accessible window whose place on the screen is the X window's."""
    a = program.a11y
    geometry = xs.window_geometry(program.display, window)
    if geometry is None:
        return None
    _, x, y, w, h = geometry
    for node in a.showing_windows():
        left, top, right, bottom = a.extents(node)
        if abs(left - x) <= 2 and abs(top - y) <= 2 and abs(right - left - w) <= 2 and abs(bottom - top - h) <= 2:
            return node
    return None


def quit_and_check(program, menus, home, label, started):
    """File > Quit (a save-changes question answered by not saving), then the clean end: status 0,
    no report of the sanitizers or fontconfig, the settings written by this run."""
    cutting.quit_program(program, menus)
    output = program.output()
    unclean = [line for line in output.splitlines() if UNCLEAN.search(line)]
    check(not unclean, f"{label}: the program's output at its end holds {unclean[:5]}:\n{output[-6000:]}")
    check(program.process.returncode == 0, f"{label}: File > Quit ended the program with status "
                                           f"{program.process.returncode}:\n{output[-6000:]}")
    settings = os.path.join(home.root, SETTINGS)
    check(os.path.isfile(settings) and os.path.getmtime(settings) >= started,
          f"{label}: File > Quit left no settings written by the run at {settings}")


def start(args, bus, display, home, program_path, arguments, name):
    env = dict(home.env(display, args.resources), DBUS_SESSION_BUS_ADDRESS=bus.address)
    return cutting.start(args, env, home, program_path, arguments, name)


# ---- the pattern fill ----

def choose_pattern_fill(program, menus, picture):
    a = program.a11y
    menus_ui.two_shapes_selected(program, menus)
    _, wx, wy, ww, _ = program.main_window()
    pane = (wx + ww - PANE[0], wy + PANE[1])
    pane_box = (pane[0], pane[1], wx + ww - APPEARANCE_TAB[0] - 20, pane[1] + 200)
    section = xs.grab(program.display, pane_box)
    # The tab is clicked until its section shows, as a user clicks again when a click went unseen
    # (a busy side bar still rebuilding for the new selection).
    for attempt in range(3):
        xs.click(program.display, wx + ww - APPEARANCE_TAB[0], wy + APPEARANCE_TAB[1])
        try:
            program.poll(lambda: menus_ui.stable_grab(program, pane_box) not in (None, section),
                         "the Appearance section after a click on its tab", menus_ui.DIALOG_BOUND / 2)
            break
        except xs.Failed:
            check(attempt < 2, "the side bar did not show the Appearance section after three clicks on its tab")
    xs.click(program.display, pane[0] + FILL_KIND[0], pane[1] + FILL_KIND[1])

    def offered():
        app = a.application()
        if app is None:
            return None
        for role in ("menu item", "list item", "check menu item", "radio menu item"):
            item = a.find(app, role=role, name=PATTERN_ITEM, showing_only=True)
            if item is not None and a.extents(item)[2] > a.extents(item)[0]:
                return item
        return None

    item = program.poll(offered, f"the fill kind list offering {PATTERN_ITEM!r}")
    xs.click(program.display, *a.centre(item))
    # The list's own pop-up may still be closing: the chooser is the dialog of its title.
    chooser = program.poll(lambda: next(iter(w for w in menus_ui.open_dialogs(program)
                                             if xs.window_name(program.display, w) == CHOOSER_TITLE), None),
                           f"the fill-pattern chooser {CHOOSER_TITLE!r} after the fill kind Pattern",
                           menus_ui.DIALOG_BOUND)
    geometry = program.poll(lambda: xs.window_geometry(program.display, chooser), "the chooser's place")
    xs.click(program.display, geometry[1] + IMAGES_TAB[0], geometry[2] + IMAGES_TAB[1])
    browse = program.poll(lambda: (w := accessible_window_at(program, chooser)) is not None
                          and a.find(w, role="push button", name=BROWSE, showing_only=True),
                          f"the chooser's Images tab with its {BROWSE!r} button")
    xs.click(program.display, *a.centre(browse))
    files = mats.dialog_after(program, [chooser], "the file dialog of Browse...")
    menus_ui.focus_window(program, files, "the file dialog of Browse...")
    menus_ui.type_file_name(program, picture, "the file dialog of Browse...")
    xs.key(program.display, "Return")
    program.poll(lambda: files not in menus_ui.open_dialogs(program), "the file dialog of Browse... closed",
                 menus_ui.OK_CLOSE_BOUND)
    mats.press(program, chooser, "OK", "the fill-pattern chooser")
    cutting.keyboard_back(program, "the fill-pattern chooser")


def pattern_fills(path):
    """The number of shapes of a saved project that are filled with a pattern."""
    from xml.etree import ElementTree
    root = ElementTree.parse(path).getroot()
    return sum(1 for shape in root.iter("shape") if shape.get("fill_type") == "pattern")


def pattern_run(args, bus, display, folder, index):
    home = xs.Home(os.path.join(folder, f"home-pattern-{index}"))
    project = os.path.join(folder, f"two rectangles {index}.vrun4")
    drive.write_project(project)
    picture = os.path.join(folder, "tile.png")
    if not os.path.exists(picture):
        mats.write_png(picture)
    started = time.time()
    output = f"pattern-{index}.txt"
    program = start(args, bus, display, home, args.program, [project], output)
    try:
        menus = menus_ui.Menus(program)
        menus.bar()
        choose_pattern_fill(program, menus, picture)
        saved = os.path.join(folder, f"patterned {index}.vrun4")
        menus_ui.save_as_through_menu(program, menus, saved)
        cutting.keyboard_back(program, "Save As")
        check(pattern_fills(saved) == 2, f"pattern run {index}: the saved project has {pattern_fills(saved)} "
                                         f"shapes filled with a pattern, expected the two selected")
        quit_and_check(program, menus, home, f"pattern run {index}", started)
    finally:
        if sys.exc_info()[0] is not None:
            drive.note_failure(args.evidence, f"pattern run {index}: {sys.exc_info()[1]}", display,
                               [os.path.join(home.root, output)], f"screen-pattern-{index}.png")
        program.stop()


# ---- the long run ----

def cutter_manager_again(program, menus):
    a = program.a11y
    dialog = menus_ui.open_cutter_manager(program, menus)
    check(any(cutting.MODEL in n for n in menus_ui.configured_cutters(program, dialog)),
          f"the cutter manager does not list the {cutting.MODEL} added before")
    xs.click(program.display, *a.centre(a.find(dialog, role="push button", name="OK")))
    program.poll(lambda: not menus_ui.open_dialogs(program), "the cutter manager closed by OK", menus_ui.OK_CLOSE_BOUND)
    cutting.keyboard_back(program, "the cutter manager")


def long_run(args, bus, display, folder, index):
    home = xs.Home(os.path.join(folder, f"home-long-{index}"))
    edition, program_path = cutting.cutter_edition(args.program, args.work)
    machine = cutting.Machine()
    page = os.path.join(folder, f"cut page {index}.vrun4")
    cutting.write_page(args.page, page)
    picture = os.path.join(folder, "holes.png")
    if not os.path.exists(picture):
        mats.write_png(picture)
    outputs = [os.path.join(home.root, f"long-{index}-{n}.txt") for n in (1, 2)]
    for place in (os.path.join(home.root, "Documents"), folder):
        shutil.copy(picture, os.path.join(place, FOREIGN_NAME))
    try:
        started = time.time()
        program = start(args, bus, display, home, program_path, [], os.path.basename(outputs[0]))
        try:
            menus = menus_ui.Menus(program)
            menus.bar()
            cutting.add_cutter(program, menus)
            quit_and_check(program, menus, home, f"long run {index}, first start", started)
        finally:
            program.stop()
        prefs = cutting.find_file(home.root, f"{cutting.MAKER}.dat")
        if prefs is None:
            raise Failed(f"Quit left no cutter prefs file {cutting.MAKER}.dat in the home")
        cutting.connect_to(prefs, machine.path)
        started = time.time()
        program = start(args, bus, display, home, program_path, [page], os.path.basename(outputs[1]))
        try:
            menus = menus_ui.Menus(program)
            menus.bar()
            mats.import_and_trace(program, menus, picture)
            cutter_manager_again(program, menus)
            data = cutting.cut(program, menus, machine)
            check(b"PD" in data, f"long run {index}: the cut sent no strokes to the machine")
            quit_and_check(program, menus, home, f"long run {index}", started)
        finally:
            program.stop()
    finally:
        if sys.exc_info()[0] is not None:
            drive.note_failure(args.evidence, f"long run {index}: {sys.exc_info()[1]}", display, outputs,
                               f"screen-long-{index}.png")
        machine.close()
        shutil.rmtree(edition, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--scenario", choices=("pattern", "long"), required=True)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--page", help="the tool that writes the cut page (the long scenario)")
    parser.add_argument("--work", help="a folder on the program's file system for the cutter edition")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    if args.scenario == "long":
        if not (args.page and args.work):
            parser.error("the long scenario needs --page and --work")
        args.page, args.work = os.path.abspath(args.page), os.path.abspath(args.work)

    def body():
        tools = ("xdotool", "import") + (("hp2xx",) if args.scenario == "long" else ())
        for tool in tools:
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        if args.work:
            os.makedirs(args.work, exist_ok=True)
        with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                for index in range(1, args.runs + 1):
                    trace(f"{args.scenario} run {index} of {args.runs}")
                    try:
                        (pattern_run if args.scenario == "pattern" else long_run)(args, bus, server.display,
                                                                                  folder, index)
                    except Failed as failure:
                        drive.failures.append(f"{args.scenario} run {index}: {failure}")
            if drive.failures and args.evidence:
                drive.note_failure(args.evidence, "; ".join(drive.failures))

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
