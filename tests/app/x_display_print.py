#!/usr/bin/env python3
"""Printing on a real X server through a print service of the test's own (private_cups: a private
cupsd with PDF printer queues), driven only by synthetic input (XTest through xdotool) with the
window read over the accessibility bus; what CUPS writes for each job is read by MuPDF (mutool).

  x_display_print.py --program KOLTBEAM --page PRINT_PAGE --scenario SCENARIO --work DIR
                     [--resources DIR] [--evidence DIR]

The program is started with CUPS_SERVER naming the private cupsd, a home of the run's own (its
lpoptions) and an English language, in which CUPS names its papers for display. Scenarios:
  printcut  the cutter edition (the program linked beside an installer file of the Qel bundle, a
            Qel cutter added in the cutter manager) on an 8.5 x 11 in mat: Device > Print and Cut…,
            the wizard's Print..., the print dialog with the registration marks ticked, the letter
            queue and letter paper, Print. No warning may come (the marks fit the sheet); the page
            CUPS writes is a portrait letter page and MuPDF finds all four corner marks on it
            where they surround the design, and the design itself. Cancel ends the wizard and the
            keyboard is the main window's again.
  paper     the laser edition on a 12 x 12 in mat with a 2.000 in square and a picture that reaches
            past the paper. File > Page Setup… lists the A4 queue (the service's default) with its
            papers by the names CUPS gives for display, A4 (its default) chosen; US Letter is
            chosen, OK. File > Print… asks first whether to print a design that lies partly outside
            the printable area: Cancel prints nothing; the second time Print prints, and the page
            CUPS writes on the A4 queue is a letter page whose square measures 2.000 in, where the
            design has it. After each window the keyboard is the main window's again.
  raw       the laser edition with its engraver on the print queue of a listener of the test, a
            queue with a driver: the Engrave window's Save to File... keeps the job as a file; then
            the connection "Printer" and the queue are chosen and Engrave sends the job: the
            listener receives the job file byte for byte, and the window says it was sent. With
            the service started again without raw printing, Engrave ends in a message that the
            queue did not take the job.
Every wait is a bounded poll of a condition (a window, an accessible item, a job's state, the
listener's bytes). Exit status 0 passed, 1 failed, 77 skipped: xdotool, mutool or CUPS is missing."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

xs.ensure_gi()

import private_cups  # noqa: E402
import x_display_cut as cut_ui  # noqa: E402  (editions, the cutter manager, engraver, windows)
import x_display_drive as drive  # noqa: E402  (verdict, failures, evidence)
import x_display_menus as menus_ui  # noqa: E402  (the menu bar and dialogs over the accessibility tree)

from x_display_drive import Failed, Skipped, check  # noqa: E402

# CUPS names papers for display in the user's language; in the C locale it gives their sizes only.
LANGUAGE = "en_US.UTF-8"
# The marks' distance from the design (margin) plus their legs (size), as a Qel cutter's mark set
# starts: 5 mm and 15 mm.
MARK_INSET = 20 / 25.4
MARK_LEG = 15 / 25.4
# The print-and-cut page: a letter mat and the design that the marks surround.
LETTER_MAT = (8.5, 11)
PRINTCUT_DESIGN = (1.5, 1.5, 5.5, 8.0)  # left, top, width, height in inches
# The paper page: a 12 in mat, a 2 in square and a picture from 8.5 in, past any A4 or letter sheet.
PAPER_MAT = (12, 12)
SQUARE = (1.0, 1.0, 2.0, 2.0)
PICTURE = (8.5, 4.0, 2.0, 1.5)
# Papers are chosen by their size, which every label shows.
LETTER = "(8.50 x 11.00 in)"
SENT_TEXT = "The job has been sent to the machine."
REFUSED_TEXT = "The print queue did not take the job"
OUTSIDE_TEXT = "outside the printable area of the chosen paper"
JOB_NAME = "queue job"


# ---- pages and the service ----

def write_page(tool, path, mat, rectangles):
    arguments = [tool, path, str(mat[0]), str(mat[1])]
    for rectangle in rectangles:
        arguments += [str(v) for v in rectangle]
    result = subprocess.run(arguments, capture_output=True, text=True, timeout=xs.STEP_BOUND_SECONDS)
    if result.returncode != 0:
        raise Failed(f"the page could not be written: {result.stderr.strip()}")


def start_service(cups, queues, default):
    """queues: {name: (ppd text, device uri or None for a file: device)}; default is the service's
    default destination."""
    for name, (ppd_text, uri) in queues.items():
        cups.add_queue(name, ppd_text, uri or cups.output_uri(name))
    cups.run(["lpadmin", "-d", default])


def program_env(home, display, bus, resources, cups):
    env = dict(home.env(display, resources), DBUS_SESSION_BUS_ADDRESS=bus.address, LANG=LANGUAGE, **cups.env())
    for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        env.pop(name, None)
    return env


# ---- what MuPDF reads from the PDF CUPS wrote ----

def pdf_page(folder, name, data, dpi):
    """The PDF's first page: its media box (points) and its picture at dpi in grey, as
    (width, height, bytes), both read by mutool."""
    pdf = os.path.join(folder, f"{name}.pdf")
    with open(pdf, "wb") as out:
        out.write(data)
    trace = subprocess.run(["mutool", "draw", "-q", "-F", "trace", "-o", "-", pdf, "1"], capture_output=True,
                           text=True, timeout=xs.STEP_BOUND_SECONDS)
    box = None
    for line in trace.stdout.splitlines():
        if line.startswith("<page ") and 'mediabox="' in line:
            box = tuple(float(v) for v in line.split('mediabox="', 1)[1].split('"', 1)[0].split())
            break
    if box is None:
        raise Failed(f"{name}: MuPDF finds no page in the PDF CUPS wrote ({len(data)} bytes): {trace.stderr[-500:]}")
    picture = os.path.join(folder, f"{name}.pgm")
    drawn = subprocess.run(["mutool", "draw", "-q", "-F", "pgm", "-r", str(dpi), "-o", picture, pdf, "1"],
                           capture_output=True, text=True, timeout=xs.STEP_BOUND_SECONDS)
    if drawn.returncode != 0:
        raise Failed(f"{name}: MuPDF could not draw the page: {drawn.stderr[-500:]}")
    with open(picture, "rb") as source:
        raw = source.read()
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+255\s", raw)
    if header is None:
        raise Failed(f"{name}: MuPDF wrote no grey picture ({raw[:20]!r})")
    width, height = int(header.group(1)), int(header.group(2))
    grey = raw[header.end():header.end() + width * height]
    if len(grey) != width * height:
        raise Failed(f"{name}: MuPDF's picture holds {len(grey)} of its {width * height} pixels")
    return box, (width, height, grey)


def dark(picture, x, y, reach=0):
    """Whether a pixel within reach of (x, y) is dark."""
    width, height, grey = picture
    for yy in range(int(y) - reach, int(y) + reach + 1):
        for xx in range(int(x) - reach, int(x) + reach + 1):
            if 0 <= xx < width and 0 <= yy < height and grey[yy * width + xx] < 128:
                return True
    return False


def dark_box(picture, area):
    """The bounding box (left, top, right, bottom; pixels, right and bottom exclusive) of the dark
    pixels inside area, or None."""
    width, height, grey = picture
    left, top, right, bottom = (int(v) for v in area)
    found = None
    for y in range(max(top, 0), min(bottom, height)):
        row = grey[y * width:(y + 1) * width]
        xs_dark = [x for x in range(max(left, 0), min(right, width)) if row[x] < 128]
        if xs_dark:
            if found is None:
                found = [xs_dark[0], y, xs_dark[-1] + 1, y + 1]
            else:
                found = [min(found[0], xs_dark[0]), found[1], max(found[2], xs_dark[-1] + 1), y + 1]
    return found


# ---- windows ----

def window_node(program, title):
    """The showing accessible window of that title (not the main window)."""
    a = program.a11y
    for window in a.showing_windows():
        if a.name(window) == title and a.find(window, role="menu bar") is None:
            return window
    return None


def wait_window(program, before, title, what):
    """The new X window of that title and its accessible node, once both are there."""
    def shown():
        for window in menus_ui.open_dialogs(program):
            if window not in before and xs.window_name(program.display, window) == title:
                node = window_node(program, title)
                if node is not None:
                    return window, node
        return None

    try:
        return program.poll(shown, what, menus_ui.DIALOG_BOUND)
    except xs.Failed:
        raise Failed(f"no {what}: the windows show {cut_ui.window_texts(program)}")


def press(program, window, name, what):
    xs.click(program.display, *program.a11y.centre(cut_ui.button_of(program, window, name, what)))


def closed(program, window, what, bound=menus_ui.OK_CLOSE_BOUND):
    program.poll(lambda: window not in menus_ui.open_dialogs(program), what, bound)


def combo_boxes(program, node):
    a = program.a11y
    return [c for c in a.find_all(node, role="combo box") if a.showing(c)]


def combo_named(program, node, names, what):
    """The showing combo box of node whose current entry is one of names."""
    a = program.a11y
    return program.poll(lambda: next((c for c in combo_boxes(program, node) if a.name(c) in names), None),
                        f"{what} showing one of {list(names)}")


def message_answered(program, known, text, what):
    """The new window that says text, closed by its OK; answers the texts it showed."""
    def said():
        for window in menus_ui.open_dialogs(program):
            if window in known:
                continue
            texts = cut_ui.window_texts(program)
            button = menus_ui.dialog_button(program, window, ("OK",))
            if button is not None and any(text in t for t in texts):
                return window, button, texts
        return None

    try:
        window, button, texts = program.poll(said, what, cut_ui.JOB_BOUND_SECONDS)
    except xs.Failed:
        raise Failed(f"no {what}: the windows show {cut_ui.window_texts(program)}")
    xs.click(program.display, *program.a11y.centre(button))
    closed(program, window, f"{what} closed by OK")
    return texts


# ---- the print dialog ----

def print_through_dialog(program, cups, queue, paper, marks, answers, before=()):
    """The print dialog open: the queue and the paper (by its size in the label) chosen, the
    registration marks box checked as marks asks (None: as it opened), Print. Each warning that
    then comes is answered by the next of answers ("Print" or "Cancel"), until the job reaches the
    queue or a warning is cancelled. Answers the titles of the warnings that came, whether the marks
    box opened checked, and the queue's jobs from before."""
    a = program.a11y
    window, node = wait_window(program, list(before), "Print", "the print dialog")
    combos = combo_boxes(program, node)
    if len(combos) < 2:
        raise Failed(f"the print dialog shows {len(combos)} lists, expected the printer and the paper")
    combos.sort(key=lambda c: a.extents(c)[1])
    printer_box, paper_box = combos[0], combos[1]
    if a.name(printer_box) != queue:
        menus_ui.choose_in_combo(program, printer_box, lambda names: queue if queue in names else None, "printers")
    if paper not in a.name(paper_box):
        menus_ui.choose_in_combo(program, paper_box, lambda names: next((n for n in names if paper in n), None),
                                 f"papers of {queue}")
    box = program.poll(lambda: a.find(node, role="check box", name="Print registration marks", showing_only=True),
                       "the print dialog's registration marks box")
    ticked = a.checked(box)
    if marks is not None and ticked != marks:
        xs.click(program.display, *a.centre(box))
        program.poll(lambda: a.checked(box) == marks, "the registration marks box changed by a click")
    known = menus_ui.open_dialogs(program)
    jobs = cups.jobs(queue, "all")
    press(program, window, "Print", "the print dialog")
    closed(program, window, "the print dialog closed by Print")
    came, answers = [], list(answers)

    def next_step():
        if [job for job in cups.jobs(queue, "all") if job not in jobs]:
            return "printed"
        for w in menus_ui.open_dialogs(program):
            title = xs.window_name(program.display, w)
            if w not in known and title in ("Registration Marks", "Printable Area"):
                return w, title
        return None

    while True:
        step = program.poll(next_step, "the job at the queue or a warning after Print", cut_ui.JOB_BOUND_SECONDS)
        if step == "printed":
            break
        w, title = step
        came.append(title)
        texts = cut_ui.window_texts(program)
        if title == "Printable Area":
            check(any(OUTSIDE_TEXT in t for t in texts), f"the printable area warning says {texts}")
        answer = answers.pop(0) if answers else "Print"
        press(program, w, answer, f"the warning {title!r}")
        closed(program, w, f"the warning {title!r} closed by {answer}")
        known = menus_ui.open_dialogs(program)
        if answer == "Cancel":
            break
    return came, ticked, jobs


def print_job(cups, queue, known, what):
    try:
        cups.wait_for_job(queue, known)
    except private_cups.CupsFailed as failure:
        raise Failed(f"{what}: {failure}")
    return cups.output(queue)


# ---- printcut: Print and Cut on a portrait letter sheet ----

def check_marks(picture, box, dpi, design, label):
    """The page a letter sheet; the four corner marks and the design where they belong on it."""
    check(abs(box[2] - box[0] - 612) < 1 and abs(box[3] - box[1] - 792) < 1,
          f"{label}: CUPS wrote a page of {box[2] - box[0]:g} x {box[3] - box[1]:g} pt, not a portrait letter page")
    left, top, width, height = design
    x0, y0 = left - MARK_INSET, top - MARK_INSET
    x1, y1 = left + width + MARK_INSET, top + height + MARK_INSET
    corners = {"top-left": (x0, y0, 1, 1), "top-right": (x1, y0, -1, 1), "bottom-right": (x1, y1, -1, -1),
               "bottom-left": (x0, y1, 1, -1)}
    for name, (x, y, ix, iy) in corners.items():
        points = {"its corner": (x, y), "the end of its leg across": (x + ix * 0.9 * MARK_LEG, y),
                  "the end of its leg down": (x, y + iy * 0.9 * MARK_LEG)}
        for part, (px, py) in points.items():
            check(dark(picture, px * dpi, py * dpi, 2),
                  f"{label}: no {name} mark at {part} ({px:.3f}, {py:.3f} in) on the page CUPS wrote")
        inside = (x + ix * 0.5 * MARK_LEG, y + iy * 0.5 * MARK_LEG)
        check(not dark(picture, inside[0] * dpi, inside[1] * dpi, 2),
              f"{label}: the {name} mark is not a pair of legs: ink between them at {inside}")
    check(dark(picture, (left + width / 2) * dpi, (top + height / 2) * dpi),
          f"{label}: the design is not on the page CUPS wrote at its middle")


def scenario_printcut(args, display, bus, folder):
    home = xs.Home(os.path.join(folder, "home"))
    edition, program_path = cut_ui.cutter_edition(args.program, args.work)
    page = os.path.join(folder, "print and cut.vrun4")
    write_page(args.page, page, LETTER_MAT, [PRINTCUT_DESIGN])
    with private_cups.PrivateCups() as cups:
        start_service(cups, {"letter": (private_cups.ppd(default="Letter"), None)}, "letter")
        env = program_env(home, display, bus, args.resources, cups)
        outputs = [os.path.join(home.root, n) for n in ("first.txt", "second.txt")]
        try:
            program = cut_ui.start(args, env, home, program_path, [], "first.txt")
            try:
                menus = menus_ui.Menus(program)
                menus.bar()
                cut_ui.add_cutter(program, menus)
                cut_ui.quit_program(program, menus)
            finally:
                program.stop()
            program = cut_ui.start(args, env, home, program_path, [page], "second.txt")
            try:
                menus = menus_ui.Menus(program)
                menus.bar()
                menus.choose(("Device", "Print and Cut…"))
                wizard, _ = wait_window(program, [], "Print and Cut", "the print-and-cut wizard after "
                                                                      "Device > Print and Cut…")
                press(program, wizard, "Print...", "the print-and-cut wizard")
                came, ticked, known = print_through_dialog(program, cups, "letter", LETTER, None, [], [wizard])
                check(ticked, "the print dialog from the print-and-cut wizard opened with the registration "
                              "marks unticked")
                check(not came, f"printing the marks for a design that leaves them on the sheet warned: {came}")
                data = print_job(cups, "letter", known, "Print and Cut's page")
                box, picture = pdf_page(folder, "printcut", data, 100)
                check_marks(picture, box, 100, PRINTCUT_DESIGN, "print and cut")
                press(program, wizard, "Cancel", "the print-and-cut wizard")
                closed(program, wizard, "the print-and-cut wizard closed by Cancel")
                program.poll(lambda: not menus_ui.open_dialogs(program), "every window of the run closed",
                             menus_ui.OK_CLOSE_BOUND)
                cut_ui.keyboard_back(program, "the print-and-cut wizard")
                cut_ui.quit_program(program, menus)
            finally:
                if sys.exc_info()[0] is not None:
                    drive.note_failure(args.evidence, sys.exc_info()[1], display, outputs)
                program.stop()
        finally:
            shutil.rmtree(edition, ignore_errors=True)


# ---- paper: page setup names, letter on an A4 queue, the question before a cut-off design ----

DISPLAY_NAMES = ("A4", "A4 (Borderless)", "US Letter")


def page_setup(program, menus):
    """File > Page Setup…: the papers of the A4 queue by their display names, its default chosen;
    letter paper chosen, OK."""
    a = program.a11y
    menus.choose(("File", "Page Setup…"))
    window, node = wait_window(program, [], "Page Setup", "the page setup dialog after File > Page Setup…")
    combos = sorted(combo_boxes(program, node), key=lambda c: a.extents(c)[1])
    if len(combos) < 3:
        raise Failed(f"the page setup dialog shows {len(combos)} lists, expected printer, paper and orientation")
    printer_box, paper_box = combos[0], combos[1]
    check(a.name(printer_box) == "a4", f"page setup opens on {a.name(printer_box)!r}, not the default queue a4")
    check(a.name(paper_box).startswith("A4 ("), f"page setup opens with the paper {a.name(paper_box)!r} chosen, "
                                                "not the A4 queue's default A4")
    papers = []

    def letter(names):
        papers.extend(names)
        return next((n for n in names if LETTER in n), None)

    menus_ui.choose_in_combo(program, paper_box, letter, "papers")
    print(f"page setup lists the papers {papers}", flush=True)
    # Each label is a name and the size in inches: "A4 (8.27 x 11.69 in)".
    shown = sorted(p.rsplit(" (", 1)[0] for p in papers)
    check(shown == sorted(DISPLAY_NAMES), f"page setup lists the papers {papers}, not CUPS's names for display "
                                          f"{list(DISPLAY_NAMES)}")
    check(all("_" not in p for p in papers), f"page setup lists raw paper names: {papers}")
    # The sizes CUPS gives: A4 as 209.9 x 297.04 mm.
    check("US Letter (8.50 x 11.00 in)" in papers and "A4 (8.26 x 11.69 in)" in papers,
          f"page setup does not list US Letter and A4 by name with their sizes: {papers}")
    press(program, window, "OK", "the page setup dialog")
    closed(program, window, "the page setup dialog closed by OK")
    cut_ui.keyboard_back(program, "page setup")


def scenario_paper(args, display, bus, folder):
    home = xs.Home(os.path.join(folder, "home"))
    page = os.path.join(folder, "paper page.vrun4")
    write_page(args.page, page, PAPER_MAT, [SQUARE, PICTURE])
    with private_cups.PrivateCups() as cups:
        start_service(cups, {"a4": (private_cups.ppd(default="A4", borderless=("A4",)), None),
                             "letter": (private_cups.ppd(default="Letter"), None)}, "a4")
        env = program_env(home, display, bus, args.resources, cups)
        program = cut_ui.start(args, env, home, args.program, [page], "laser.txt")
        try:
            menus = menus_ui.Menus(program)
            menus.bar()
            page_setup(program, menus)

            # The picture from 8.5 in lies past the paper: the question comes, Cancel prints nothing.
            menus.choose(("File", "Print…"))
            came, _, known = print_through_dialog(program, cups, "a4", LETTER, False, ["Cancel"])
            check(came == ["Printable Area"], f"printing a design that reaches past the paper warned {came}, "
                                              "not once that it lies outside the printable area")
            program.poll(lambda: not menus_ui.open_dialogs(program), "every window closed after Cancel",
                         menus_ui.OK_CLOSE_BOUND)
            cut_ui.keyboard_back(program, "the printable area warning's Cancel")
            check(cups.jobs("a4", "all") == known, "the print went to the queue after the warning's Cancel")

            # Print anyway: the letter page on the A4 queue, at its own size.
            menus.choose(("File", "Print…"))
            came, _, _ = print_through_dialog(program, cups, "a4", LETTER, False, ["Print"])
            check(came == ["Printable Area"], f"the second print warned {came}")
            data = print_job(cups, "a4", known, "the letter page on the A4 queue")
            program.poll(lambda: not menus_ui.open_dialogs(program), "every window closed after the print",
                         menus_ui.OK_CLOSE_BOUND)
            cut_ui.keyboard_back(program, "the print")
            cut_ui.quit_program(program, menus)
        finally:
            if sys.exc_info()[0] is not None:
                drive.note_failure(args.evidence, sys.exc_info()[1], display, [os.path.join(home.root, "laser.txt")])
            program.stop()
    dpi = 300
    box, picture = pdf_page(folder, "paper", data, dpi)
    check(abs(box[2] - box[0] - 612) < 1 and abs(box[3] - box[1] - 792) < 1,
          f"the page CUPS wrote is {box[2] - box[0]:g} x {box[3] - box[1]:g} pt, not the letter paper chosen")
    left, top, width, height = SQUARE
    found = dark_box(picture, ((left - 0.5) * dpi, (top - 0.5) * dpi, (left + width + 0.5) * dpi,
                               (top + height + 0.5) * dpi))
    if not check(found is not None, "no square on the page CUPS wrote"):
        return
    measured = ((found[2] - found[0]) / dpi, (found[3] - found[1]) / dpi)
    print(f"the {width:.3f} in square measures {measured[0]:.3f} x {measured[1]:.3f} in at "
          f"({found[0] / dpi:.3f}, {found[1] / dpi:.3f}) in on the page CUPS wrote", flush=True)
    # Two pixels at 300 dpi: the square's own edges, not a scale (6 % of 2 in is 40 pixels).
    slack = 2 / dpi
    check(abs(measured[0] - width) <= slack and abs(measured[1] - height) <= slack,
          f"the {width:.3f} in square measures {measured[0]:.3f} x {measured[1]:.3f} in on the page CUPS wrote")
    check(abs(found[0] / dpi - left) <= slack and abs(found[1] / dpi - top) <= slack,
          f"the square lies at ({found[0] / dpi:.3f}, {found[1] / dpi:.3f}) in, the design has it at ({left}, {top})")


# ---- raw: an engrave job through a queue with a driver ----

def engrave_window(program, menus):
    a = program.a11y
    titles = [path[1] for path in (menus.read("Device") or {}) if len(path) == 2]
    engrave = next((t for t in titles if t.startswith("Engrave")), None)
    if engrave is None:
        raise Failed(f"the laser edition's Device menu has no Engrave item: {titles}")
    menus.choose(("Device", engrave))
    window, node = wait_window(program, [], "Engrave", "the Engrave window after Device > Engrave…")
    resolution = combo_named(program, a.application(), cut_ui.RESOLUTIONS, "the Engrave window's resolution list")
    menus_ui.choose_in_combo(program, resolution, lambda names: cut_ui.CHOSEN_RESOLUTION
                             if cut_ui.CHOSEN_RESOLUTION in names else None, "resolutions")
    return window, node


def choose_queue(program, node, queue):
    """The connection "Printer" and the queue in the port list below it."""
    a = program.a11y
    connection = combo_named(program, node, ("USB", "Printer"), "the Engrave window's connection list")
    if a.name(connection) != "Printer":
        menus_ui.choose_in_combo(program, connection, lambda names: "Printer" if "Printer" in names else None,
                                 "connections")
    cx, bottom = a.centre(connection)[0], a.extents(connection)[3]

    def port_box():
        below = [c for c in combo_boxes(program, node) if abs(a.centre(c)[0] - cx) < 40 and a.extents(c)[1] >= bottom]
        return min(below, key=lambda c: a.extents(c)[1]) if below else None

    ports = program.poll(port_box, "the port list below the connection list")
    if a.name(ports) != queue:
        menus_ui.choose_in_combo(program, ports, lambda names: queue if queue in names else None, "print queues")


def save_job(program, menus, folder):
    """Save to File... of the Engrave window: the job as a file, read back."""
    a = program.a11y
    window, node = engrave_window(program, menus)
    press(program, window, "Save to File...", "the Engrave window")
    save = cut_ui.new_dialog(program, [window], "the Save to File window")
    press(program, save, "Choose...", "the Save to File window")
    chooser = cut_ui.new_dialog(program, [window, save], "the folder chooser after Choose...")
    menus_ui.focus_window(program, chooser, "the folder chooser")
    xs.key(program.display, "ctrl+a")
    xs.xdotool(program.display, "type", "--delay", "20", folder)
    xs.key(program.display, "Return")
    closed(program, chooser, "the folder chooser closed by Return")

    def name_box():
        geometry = xs.window_geometry(program.display, save)
        for top in a.showing_windows():
            for text in a.find_all(top, role="text", showing_only=True):
                if a.has(text, "EDITABLE") and geometry and geometry[1] <= a.extents(text)[0] and \
                        a.extents(text)[2] <= geometry[1] + geometry[3] + 2:
                    return text
        return None

    xs.click(program.display, *a.centre(program.poll(name_box, "the Save to File window's name box")))
    xs.xdotool(program.display, "type", "--delay", "20", JOB_NAME)
    known = menus_ui.open_dialogs(program)
    press(program, save, "Save", "the Save to File window")
    job = os.path.join(folder, JOB_NAME + ".engrave")
    program.poll(lambda: os.path.isfile(job) and os.path.getsize(job) > 0, f"the job file {job}",
                 cut_ui.JOB_BOUND_SECONDS)
    message_answered(program, known, "", "the message after the job was saved")
    program.poll(lambda: not menus_ui.open_dialogs(program), "every window of the save run closed",
                 menus_ui.OK_CLOSE_BOUND)
    cut_ui.keyboard_back(program, "the job was saved")
    with open(job, "rb") as source:
        return source.read()


def engrave_to_queue(program, menus, queue, text, what):
    """The Engrave window's connection on the queue, Engrave, and the message that says text closed
    by OK; the keyboard back on the main window."""
    window, node = engrave_window(program, menus)
    choose_queue(program, node, queue)
    known = menus_ui.open_dialogs(program)
    press(program, window, "Engrave", "the Engrave window")
    texts = message_answered(program, known, text, what)
    program.poll(lambda: not menus_ui.open_dialogs(program), f"every window closed after {what}",
                 menus_ui.OK_CLOSE_BOUND)
    cut_ui.keyboard_back(program, what)
    return texts


def scenario_raw(args, display, bus, folder):
    home = xs.Home(os.path.join(folder, "home"))
    cut_ui.engraver_preferences(home)
    page = os.path.join(folder, "engrave page.vrun4")
    write_page(args.page, page, PAPER_MAT, [SQUARE])
    jobs = os.path.join(folder, "jobs")
    os.makedirs(jobs)
    listener = private_cups.RawListener()
    try:
        with private_cups.PrivateCups() as cups:
            start_service(cups, {"laser": (private_cups.ppd(default="Letter"), listener.uri())}, "laser")
            env = program_env(home, display, bus, args.resources, cups)
            program = cut_ui.start(args, env, home, args.program, [page], "laser.txt")
            try:
                menus = menus_ui.Menus(program)
                menus.bar()
                job = save_job(program, menus, jobs)
                known = cups.jobs("laser")
                engrave_to_queue(program, menus, "laser", SENT_TEXT, "the message that the job was sent")
                try:
                    cups.wait_for_job("laser", known)
                except private_cups.CupsFailed as failure:
                    raise Failed(f"the engrave job: {failure}")
                received = program.poll(lambda: listener.received(), "the job at the queue's device")
                arrived = received[-1]
                print(f"the queue's device received {len(arrived)} bytes, the job file holds {len(job)}", flush=True)
                check(arrived == job, f"the queue's device received {len(arrived)} bytes beginning "
                                      f"{arrived[:40]!r}, not the job file's {len(job)} bytes beginning {job[:40]!r}")

                # The same service without raw printing takes no raw job: the user is told.
                cups.restart(raw_printing=False)
                before = len(listener.received())
                texts = engrave_to_queue(program, menus, "laser", REFUSED_TEXT,
                                         "the message that the queue did not take the job")
                check(not any(SENT_TEXT in t for t in texts), f"the refused job's message says it was sent: {texts}")
                check(len(listener.received()) == before, "a job reached the device of a queue that refuses raw jobs")
                cut_ui.quit_program(program, menus)
            finally:
                if sys.exc_info()[0] is not None:
                    drive.note_failure(args.evidence, sys.exc_info()[1], display,
                                       [os.path.join(home.root, "laser.txt")])
                program.stop()
    finally:
        listener.close()


SCENARIOS = {"printcut": scenario_printcut, "paper": scenario_paper, "raw": scenario_raw}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--page", required=True, help="the tool that writes the pages")
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    parser.add_argument("--work", required=True, help="a folder on the program's file system for the edition")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    args.program, args.page, args.work = (os.path.abspath(p) for p in (args.program, args.page, args.work))

    def body():
        for tool in ("xdotool", "mutool"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        missing = private_cups.missing_tools()
        if missing:
            raise Skipped(f"{', '.join(missing)} not installed (scripts/install-deps.sh installs them)")
        os.makedirs(args.work, exist_ok=True)
        with tempfile.TemporaryDirectory() as folder, xs.XServer() as server:
            bus_home = xs.Home(os.path.join(folder, "bus-home"))
            with xs.AccessibilityBus(bus_home.env(server.display, args.resources)) as bus:
                try:
                    SCENARIOS[args.scenario](args, server.display, bus, folder)
                except private_cups.CupsFailed as failure:
                    raise Failed(f"the private print service: {failure}")
            if drive.failures and args.evidence:
                drive.note_failure(args.evidence, "; ".join(drive.failures))

    return drive.verdict(body)


if __name__ == "__main__":
    sys.exit(main())
