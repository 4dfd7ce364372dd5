#!/usr/bin/env python3
"""File > Import of files the program reads slowly or not at all, on a real X server, driven only
by synthetic input (XTest, through xdotool).

  x_display_imports.py --program KOLTBEAM --outline PROJECT_OUTLINE [--resources DIR] [--evidence DIR]

One run opens the two-rectangle project and then:
  - chooses File > Import, types past the dialog's filter the path of an existing ".plt" file and
    presses Return: the alert that files of this kind cannot be imported comes up; Return closes
    it, and the canvas takes a drag and the undo key (the main window has the input again);
  - chooses File > Import and types the path of an EPS whose PostScript paints small squares in a
    loop far longer than any wait here: the progress window comes up, a click on its Cancel closes
    it, no alert follows, and the canvas takes a drag and the undo key, each answer waited for with
    a generous bound;
then Save As writes the project, which holds the project's two rectangles and nothing else.
Every wait is a bounded poll.

Exit status 0 passed, 1 failed, 77 skipped: a tool the run needs is not installed."""
import copy
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_display_alerts as alerts  # noqa: E402  (the alerts' menu, dialog and alert steps)
import x_display_drive as drive  # noqa: E402  (the shared harness)
import x_display_pdf_import as pdf_import  # noqa: E402  (File > Import and the saved project's objects)

from x_display_drive import Failed, Skipped, check, poll, xdotool  # noqa: E402

# The progress window "IDD_PROGRESS" as its nib lays it out: its size and its Cancel's centre.
PROGRESS_SIZE = (420, 130)
PROGRESS_CANCEL = (312 + 44, 90 + 14)
SIZE_SLACK = 4

# Squares in a loop: each turn spends about two thousand steps in its busy inner loop and paints
# four points, which widen the run's step budget by more; the run would go on until its time limit.
SLOW_EPS = ("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
            "1 1 250000 { pop 1 1 1000 { pop } for\n"
            "  newpath 10 10 moveto 20 10 lineto 20 20 lineto 10 20 lineto closepath stroke } for\n"
            "%%EOF\n")
# A plotter file: a kind no importer of the program reads.
PLT = "IN;SP1;PU0,0;PD1000,0,1000,1000,0,1000,0,0;PU;SP0;\n"


def progress_window(run, before):
    """The progress window shown since before: a titled window of its nib's size."""
    def shown():
        for window in run.windows() - before:
            geometry = alerts.placed(run.display, window)
            if geometry is None or abs(geometry[3] - PROGRESS_SIZE[0]) > SIZE_SLACK or \
                    abs(geometry[4] - PROGRESS_SIZE[1]) > SIZE_SLACK:
                continue
            if xdotool(run.display, "getwindowname", window, check_status=False).strip():
                return geometry
        return None
    return run.settled(poll(shown, f"the progress window of the import ({run.label})",
                            process=run.program.process), "the progress window")


def import_unreadable_kind(run, plt):
    before = pdf_import.choose_import(run, plt)
    alert = run.alert(before, "that files of this kind cannot be imported")
    run.close_by_return(alert, "that files of this kind cannot be imported")
    run.main_window_takes_input("the alert of the .plt import")


def import_and_cancel(run, eps):
    before = pdf_import.choose_import(run, eps)
    progress = progress_window(run, before)
    run.click(progress, PROGRESS_CANCEL)
    run.gone(progress, "the progress window after a click on Cancel")
    # A cancelled read says nothing: a modal alert here would keep the drag and the key from the
    # canvas, and would show among the windows.
    run.main_window_takes_input("the cancelled import")
    left = [w for w in run.windows() - before if xdotool(run.display, "getwindowname", w, check_status=False).strip()]
    check(not left, f"{run.label}: after Cancel the windows {left} are still shown")


def run_program(args, folder, plt, eps):
    label = "imports"
    run_args = copy.copy(args)
    with drive.XServer() as server:
        home = drive.Home(os.path.join(folder, "home"))
        project = os.path.join(folder, "two rectangles.vrun4")
        drive.write_project(project)
        saved = os.path.join(folder, "imports.vrun4")
        process = drive.Program(run_args, home, server.display, project, "imports.txt")
        try:
            screen = alerts.Screen(server.display, process.process.pid)
            poll(screen.design, f"design on the mat ({label})", drive.START_BOUND_SECONDS, process.process)
            window = alerts.placed(server.display, process.main_window()[0])
            run = alerts.Run(process, screen, window, label)
            import_unreadable_kind(run, plt)
            import_and_cancel(run, eps)
            drive.save_as(process, window, saved, True)
            count, sizes = pdf_import.imported_shapes(args, saved)
            check(count == 2 and not sizes, f"{label}: the page gained {count - 2} objects")
            drive.focus(process, window)
            drive.quit_program(process)
        except Failed as failure:
            drive.note_failure(args.evidence, f"{label}: {failure}", server.display, [process.output_path],
                               "screen-imports.png")
            raise
        finally:
            process.stop()


def main():
    args = drive.harness_arguments().parse_args()

    def body():
        for tool in ("Xvfb", "xdotool", "xwininfo"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        # A folder of its own with a short name: the paths are typed into the file dialog.
        with tempfile.TemporaryDirectory(prefix="imp") as folder:
            plt = os.path.join(folder, "plot.plt")
            eps = os.path.join(folder, "slow.eps")
            with open(plt, "w", encoding="ascii") as out:
                out.write(PLT)
            with open(eps, "w", encoding="ascii") as out:
                out.write(SLOW_EPS)
            run_program(args, folder, plt, eps)

    return drive.verdict(body)

if __name__ == "__main__":
    sys.exit(main())
