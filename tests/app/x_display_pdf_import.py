#!/usr/bin/env python3
"""File > Import of a PDF on a real X server, driven only by synthetic input (XTest, through
xdotool): the program reads PDFs through its PDF reader module, which it loads on the first PDF.

  x_display_pdf_import.py --program KOLTBEAM --outline PROJECT_OUTLINE --work DIR
                          [--installed PREFIX] [--resources DIR] [--evidence DIR]

Each run opens the two-rectangle project, chooses File > Import from the menu bar, types the path
of a generated one-page PDF of three filled rectangles into the file dialog, and then:
  - the program as the build left it (the module beside it) and, with --installed, the installed
    program (the module in <prefix>/lib/koltbeam): the page comes in; Save As writes the project,
    whose new group holds three shapes of the PDF's sizes (0.5 x 0.25, 0.25 x 0.5, 0.375 x 0.375 in);
  - the same program in a folder without the module: the "could not be read" alert, closed by
    Return, and nothing added to the page;
after each import an arrow-tool drag on the canvas moves a rectangle and the undo key moves it
back (the main window has the mouse and the keyboard again). Every wait is a bounded poll.

Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed."""
import argparse
import copy
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_alerts as alerts  # noqa: E402  (the alerts' menu, dialog and alert steps)
import x_display_drive as drive  # noqa: E402  (the shared harness)

from x_display_drive import Failed, Skipped, check, poll, xdotool  # noqa: E402

IMPORT_DOWNS = 5  # New, Open, Save, Save As, Import (the keys pass the disabled Close by)
# The page's rectangles in points (x, y, width, height), filled green: neither of the project's
# two hues, and small, so that the harness still finds and drags the project's rectangles.
PDF_RECTANGLES = ((72, 72, 36, 18), (126, 72, 18, 36), (72, 126, 27, 27))
SIZE_SLACK_INCHES = 0.01


def write_pdf(path, pages=1):
    """A PDF of pages pages of the rectangles, its cross-reference table at the right offsets."""
    content = "0 0.6 0 rg\n" + "".join(f"{x} {y} {w} {h} re f\n" for x, y, w, h in PDF_RECTANGLES)
    page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 360 360] /Contents 3 0 R /Resources << >> >>"
    kids = " ".join(f"{4 + n} 0 R" for n in range(pages))
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        f"<< /Type /Pages /Kids [{kids}] /Count {pages} >>",
        f"<< /Length {len(content)} >>\nstream\n{content}endstream",
    ] + [page] * pages
    data = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(data))
        data += f"{number} 0 obj\n{body}\nendobj\n".encode("ascii")
    table = len(data)
    data += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode("ascii")
    data += "".join(f"{offset:010d} 00000 n \n" for offset in offsets).encode("ascii")
    data += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{table}\n%%EOF\n".encode("ascii")
    with open(path, "wb") as out:
        out.write(data)


def program_without_module(program, folder):
    """The program alone in a folder of its own: a hard link where the file system allows one (the
    program finds its module from its own file's place), else a copy."""
    os.makedirs(folder, exist_ok=True)
    lonely = os.path.join(folder, os.path.basename(program))
    if os.path.exists(lonely):
        os.remove(lonely)
    try:
        os.link(program, lonely)
    except OSError:
        shutil.copy2(program, lonely)
    return lonely


def choose_import(run, pdf):
    drive.focus(run.program, run.window)
    before = run.windows()
    run.menu(alerts.FILE_TITLE_X, IMPORT_DOWNS, "File > Import...")
    chooser = run.new_window(before, "the file dialog of Import")
    run.key("ctrl+a")
    xdotool(run.display, "type", "--delay", "20", pdf)
    run.key("Return")
    run.gone(chooser, "the file dialog of Import")
    return before


def rectangles_as_drawn(screen):
    """The project's rectangles when both show at their own proportions (the still one is twice
    as tall as wide), else None."""
    boxes = screen.design()
    if boxes is None:
        return None
    left, top, right, bottom = boxes[1]
    return boxes if abs(2 * (right - left) - (bottom - top)) <= 2 * drive.PIXEL_SLACK else None


def imported_shapes(args, saved):
    """The sizes (inches) of the children of the groups the saved project holds besides the
    project's own two rectangles, and the number of top-level objects."""
    objects = drive.outline(args.outline, saved)
    top = [path for path in objects if path.count("/") == 0]
    sizes = []
    for path, (_, _, bounds) in sorted(objects.items()):
        if path.count("/") == 1:
            sizes.append((bounds[2] - bounds[0], bounds[3] - bounds[1]))
    return len(top), sizes


def check_imported(args, label, saved):
    count, sizes = imported_shapes(args, saved)
    check(count == 3, f"{label}: the saved project holds {count} top-level objects, want the two rectangles "
                      "and the imported page")
    wanted = [(w / 72.0, h / 72.0) for _, _, w, h in PDF_RECTANGLES]
    check(len(sizes) == len(wanted) and all(
        abs(got[0] - want[0]) <= SIZE_SLACK_INCHES and abs(got[1] - want[1]) <= SIZE_SLACK_INCHES
        for got, want in zip(sizes, wanted)),
        f"{label}: the imported page's shapes measure {sizes} in, want {wanted}")


def run_program(args, folder, label, program, pdf, resources, module_present, pages=1):
    run_args = copy.copy(args)
    run_args.program, run_args.resources = program, resources
    with drive.XServer() as server:
        home = drive.Home(os.path.join(folder, f"home-{label.replace(' ', '-')}"))
        project = os.path.join(folder, "two rectangles.vrun4")
        drive.write_project(project)
        saved = os.path.join(folder, f"{label.replace(' ', '-')}.vrun4")
        output = f"pdf-import-{label.replace(' ', '-')}.txt"
        process = drive.Program(run_args, home, server.display, project, output)
        try:
            screen = alerts.Screen(server.display, process.process.pid)
            poll(screen.design, f"design on the mat ({label})", drive.START_BOUND_SECONDS, process.process)
            window = alerts.placed(server.display, process.main_window()[0])
            run = alerts.Run(process, screen, window, label)
            before = choose_import(run, pdf)
            if pages > 1:
                # The page chooser reads its first page's preview off the interface thread; its OK
                # (Return) places that page.
                chooser = run.new_window(before, "the PDF page chooser")
                run.key("Return")
                run.gone(chooser, "the PDF page chooser after Return")
            if module_present:
                # The imported page comes in selected, its outline over the other rectangle: a
                # click on the desk lets the rectangles show as they are before the drag.
                run.click(run.window, alerts.DESK)
                poll(lambda: rectangles_as_drawn(screen), f"the rectangles shown alone ({label})",
                     process=process.process)
                run.main_window_takes_input("the PDF import")
                drive.save_as(process, window, saved, True)
                check_imported(args, label, saved)
            else:
                alert = run.alert(before, "that the PDF could not be read")
                run.close_by_return(alert, "that the PDF could not be read")
                run.main_window_takes_input("the alert of the PDF import")
                drive.save_as(process, window, saved, True)
                count, sizes = imported_shapes(args, saved)
                check(count == 2 and not sizes, f"{label}: without its module the page gained {count - 2} objects")
                check("PDF files cannot be read" in process.output(),
                      f"{label}: the program did not say why PDFs cannot be read:\n{process.output()[-2000:]}")
            drive.focus(process, window)
            drive.quit_program(process)
        except Failed as failure:
            drive.note_failure(args.evidence, f"{label}: {failure}", server.display, [process.output_path],
                               f"screen-{label.replace(' ', '-')}.png")
            raise
        finally:
            process.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--outline", required=True)
    parser.add_argument("--work", required=True, help="folder on the program's file system for its lonely copy")
    parser.add_argument("--installed", help="prefix of an install of the same build")
    parser.add_argument("--resources")
    parser.add_argument("--source")
    parser.add_argument("--evidence", help="folder for the screen and the program's output at a failure")
    args = parser.parse_args()
    try:
        for tool in ("Xvfb", "xdotool", "xwininfo"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        with tempfile.TemporaryDirectory() as folder:
            pdf = os.path.join(folder, "three rectangles.pdf")
            write_pdf(pdf)
            runs = [("build tree", os.path.abspath(args.program), args.resources, True)]
            if args.installed:
                runs.append(("installed", os.path.join(args.installed, "bin", "koltbeam"), None, True))
            runs.append(("without its module", program_without_module(os.path.abspath(args.program), args.work),
                         args.resources, False))
            for label, program, resources, module_present in runs:
                try:
                    run_program(args, folder, label, program, pdf, resources, module_present)
                except Failed as failure:
                    drive.failures.append(f"{label}: {failure}")
            pages = os.path.join(folder, "two pages.pdf")
            write_pdf(pages, 2)
            try:
                run_program(args, folder, "page chooser", os.path.abspath(args.program), pages, args.resources, True, 2)
            except Failed as failure:
                drive.failures.append(f"page chooser: {failure}")
    except Skipped as skip:
        print(f"SKIPPED: {skip}")
        return drive.SKIPPED
    for failure in drive.failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    return 1 if drive.failures else 0


if __name__ == "__main__":
    sys.exit(main())
