/*
 * Keeps one page format alive between print commands and carries a print of the current page
 * through to the printer. CDW_Printer owns that format, while a TDW_PrintJob owns the session and
 * settings of a single dialog. PrintDesign joins the two: it makes sure there is a format, runs
 * the dialog, turns the answers into print flags, lets the user decide about marks or design
 * outside the printable area, and then hands session, format and settings to PrintPages. The
 * session has to exist before a format can be defaulted or validated, and the job has to outlive
 * the printing.
 */
#include "printcut/ui/CDW_Printer.h"

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/TDW_LogFile.h"
#include "document/TDW_KoltDocument.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "framework/StartupLog.h"
#include "printcut/ui/CDW_KoltPrintDialogs.h"
#include "printcut/ui/PrintCutSmallDialogs.h"

namespace {

enum : int { kPrinterAlertTitle = 3460, kPrinterPrintFailed = 3461, kPrinterSetupFailed = 3462 };

// One step of the printer probe in the start-up log, when that log is on.
void PrinterLogStep(const char* text) {
  TDW_LogFile* log = GetStartupLog();
  if (log == nullptr || !log->IsEnabled()) return;
  log->LogElapsed(false);
  // The text is passed as an argument and not as the format, so a percent sign in it would be
  // written as it stands.
  log->Write("%s", text);
}

// Used for printer IDs and printer names alike. Both "" and a single space count as not set, while
// two spaces would count as set.
bool PrinterIdIsSet(const std::string& id) { return !id.empty() && id != " "; }

void PrinterReport(WindowRef parent, const std::string& text) {
  ErrorAlertById(parent, kPrinterAlertTitle, kPrinterPrintFailed, text.c_str());
}

// The session's default format in a new page format; null when there is none.
PMPageFormat PrinterDefaultFormat(PMPrintSession session) {
  PMPageFormat format = nullptr;
  if (PMCreatePageFormat(&format) != noErr) return nullptr;
  if (PMSessionDefaultPageFormat(session, format) != noErr) {
    PMRelease(format);
    return nullptr;
  }
  return format;
}

}  // namespace

// The result is ignored on purpose of the design below: a failure leaves pageFormat_ null, and
// both PageSetup and PrintDesign try again.
CDW_Printer::CDW_Printer() { MakePageFormat(); }

bool CDW_Printer::MakePageFormat() {
  // An existing format is kept as it is, so calling this before each print does not undo what the
  // user chose in page setup.
  if (pageFormat_ != nullptr) return true;
  PMPrintSession session = nullptr;
  if (PMCreateSession(&session) != noErr) return false;
  pageFormat_ = PrinterDefaultFormat(session);
  // The session is needed only to fill in the defaults. It is released whether or not a format
  // came back, and the format is kept without it.
  PMRelease(session);
  return pageFormat_ != nullptr;
}

CDW_Printer::~CDW_Printer() { PMRelease(pageFormat_); }

bool CDW_Printer::PageSetup(WindowRef parent) {
  PMPrintSession session = nullptr;
  if (PMCreateSession(&session) != noErr) {
    ErrorAlertById(parent, kPrinterAlertTitle, kPrinterSetupFailed, PMGetLastErrorText());
    return false;
  }
  // A printer that had none at start-up takes the default format now.
  if (pageFormat_ == nullptr) pageFormat_ = PrinterDefaultFormat(session);
  // The null test comes first, so validation is reached only with a format. The last argument is
  // null because the caller does not ask whether validation changed anything.
  bool ok = pageFormat_ != nullptr && PMSessionValidatePageFormat(session, pageFormat_, nullptr) == noErr;
  if (ok) {
    CDW_KoltPageSetupDialog dialog(session, pageFormat_);
    // Only -1, the answer for a window that could not be opened, counts as a failure. A cancel
    // therefore still makes PageSetup return true.
    ok = dialog.DoModal(GetMainNibRef(), CDW_KoltPageSetupDialog::kWindowName, parent,
                        CDW_KoltPageSetupDialog::kDialogId) != -1;
    // Read back also after a cancel.
    if (ok) UpdateFromFormat(pageFormat_);
  }
  PMRelease(session);
  return ok;
}

// Each step is logged just before its call, so the log follows the order of the print manager
// calls. The part that changes anything is the last one, which goes from the format's printer ID
// to a printer and makes that printer the default.
void CDW_Printer::UpdateFromFormat(PMPageFormat format) {
  PMRect rect;
  PMOrientation orientation = kPMPortrait;
  double scale = 100;
  PrinterLogStep("PM GetAdjPageRect");
  PMGetAdjustedPageRect(format, &rect);
  PrinterLogStep("PM GetAdjPapRect");
  PMGetAdjustedPaperRect(format, &rect);
  PrinterLogStep("PM Orientation");
  PMGetOrientation(format, &orientation);
  PrinterLogStep("PM Scale");
  PMGetScale(format, &scale);
  PrinterLogStep("PM UnadjPage");
  PMGetUnadjustedPageRect(format, &rect);
  PrinterLogStep("PM UnajPaper");
  PMGetUnadjustedPaperRect(format, &rect);
  PrinterLogStep("PM ID");
  std::string id;
  // A format without a usable printer ID leaves the user's default printer alone.
  if (PMPageFormatGetPrinterID(format, &id) == noErr && PrinterIdIsSet(id)) {
    PrinterLogStep("PM CreateFromID");
    PMPrinter printer = nullptr;
    if (PMPrinterCreateFromPrinterID(id, &printer) == noErr) {
      PrinterLogStep("PM IsDefault");
      if (!PMPrinterIsDefault(printer)) {
        PrinterLogStep("PM Name");
        // A printer whose name is empty or a single space is not made the default.
        if (PrinterIdIsSet(PMPrinterGetName(printer))) {
          PrinterLogStep("PM SetDefault");
          PMPrinterSetDefault(printer);
        }
      }
      // The printer was created from the ID in this block, so it is released here on every path
      // through the inner tests.
      PMRelease(printer);
    }
    PrinterLogStep("PM Compare done");
  }
  PrinterLogStep("PM GetID Done");
}

// Works on a temporary format and leaves pageFormat_ untouched. The nesting mirrors ownership:
// each object is released at the end of the block that obtained it, and a failed step skips
// everything inside.
bool CDW_Printer::RefreshFromDefaultPrinter() {
  bool updated = false;
  PrinterLogStep("PM Session");
  PMPrintSession session = nullptr;
  if (PMCreateSession(&session) == noErr) {
    PrinterLogStep("PM Current");
    PMPrinter printer = nullptr;
    if (PMSessionGetCurrentPrinter(session, &printer) == noErr) {
      PrinterLogStep("PM IsDefault");
      PMPrinterIsDefault(printer);
      PrinterLogStep("PM GetName");
      PMPrinterGetName(printer);
      PrinterLogStep("PM Format");
      PMPageFormat format = nullptr;
      if (PMCreatePageFormat(&format) == noErr) {
        PrinterLogStep("PM Default Format");
        if (PMSessionDefaultPageFormat(session, format) == noErr) {
          PrinterLogStep("PM Update");
          UpdateFromFormat(format);
          // Set once UpdateFromFormat has run, whether or not that call changed the default
          // printer.
          updated = true;
        }
        PMRelease(format);
      }
      PMRelease(printer);
    }
    PMRelease(session);
  }
  PrinterLogStep("PM Done");
  return updated;
}

bool TDW_PrintJob::RunPrintDialog(const TDW_PrintOptions& options, WindowRef parent) {
  // A job may be run again, so the session and settings of an earlier run go first. Clearing the
  // error matters too: false with an empty error is how a cancel is told from a failure.
  Release();
  error.clear();
  if (PMCreateSession(&session) != noErr) {
    error = PMGetLastErrorText();
    return false;
  }
  // A missing format and a rejected one share this branch. Only the rejected one has a print
  // manager error to quote, hence the choice of text.
  if (options.pageFormat == nullptr || PMSessionValidatePageFormat(session, options.pageFormat, nullptr) != noErr) {
    error = options.pageFormat == nullptr ? "There is no page format to print with." : PMGetLastErrorText();
    Release();
    return false;
  }
  if (PMCreatePrintSettings(&settings) == noErr && PMSessionDefaultPrintSettings(session, settings) == noErr)
    PMSetPageRange(settings, 1, 1);
  PMPrintSettingsSetValue(settings, kPrintKeyOutlines, options.printOutlines, false);
  PMPrintSettingsSetValue(settings, kPrintKeyRegMarks, options.printRegMarks, false);
  if (PMPrintSettingsSetValue(settings, kPrintKeySelection, options.printSelection, false) != noErr) {
    error = PMGetLastErrorText();
    Release();
    return false;
  }
  // The dialog gets pointers to these copies because the options are const. The job's own fields
  // change only after the user has confirmed.
  bool outlines = options.printOutlines, regMarks = options.printRegMarks, selection = options.printSelection;
  CDW_KoltPrintDialog dialog(session, options.pageFormat, &outlines, &regMarks, &selection);
  const std::int32_t answer =
      dialog.DoModal(GetMainNibRef(), CDW_KoltPrintDialog::kWindowName, parent, CDW_KoltPrintDialog::kDialogId);
  if (answer != kDialogResultOk) {
    // Other answers than OK and -1 are a cancel and leave the error empty, which makes PrintDesign
    // stay silent.
    if (answer == -1) error = "The print dialog could not be opened.";
    Release();
    return false;
  }
  // The dialog's choices go into the settings, as the keys are what the print reads.
  PMPrintSettingsSetValue(settings, kPrintKeyOutlines, outlines, false);
  PMPrintSettingsSetValue(settings, kPrintKeyRegMarks, regMarks, false);
  PMPrintSettingsSetValue(settings, kPrintKeySelection, selection, false);
  PMPrinter chosen = nullptr;
  if (PMSessionGetCurrentPrinter(session, &chosen) == noErr) PMSetDestinationName(settings, PMPrinterGetName(chosen));
  PMRelease(chosen);
  bool value = false;
  // The result code is tested before the value. If the outlines key reads true and the next key
  // cannot be read, the variable may still hold true, but that choice becomes false.
  printOutlines = PMPrintSettingsGetValue(settings, kPrintKeyOutlines, &value) == noErr && value;
  printRegMarks = PMPrintSettingsGetValue(settings, kPrintKeyRegMarks, &value) == noErr && value;
  printSelection = PMPrintSettingsGetValue(settings, kPrintKeySelection, &value) == noErr && value;
  return true;
}

void TDW_PrintJob::Release() {
  PMRelease(settings);
  // Cleared because the destructor calls Release again after an explicit call, and the same object
  // must not be released twice.
  settings = nullptr;
  PMRelease(session);
  session = nullptr;
}

bool PrintDesign(CDW_Printer& printer, TDW_KoltDocument* document, std::int32_t flags, WindowRef parent) {
  if (document == nullptr || document->GetCurrentPage() == nullptr) {
    PrinterReport(parent, "There is no page to print.");
    return false;
  }
  // No printer may have been reachable when the printer object was made.
  if (!printer.MakePageFormat()) {
    PrinterReport(parent, PMGetLastErrorText());
    return false;
  }
  TDW_PrintOptions options;
  InitPrintOptions(options, printer.GetPageFormat());
  // Being local, the job frees its session and settings on every return below, yet still holds
  // them while PrintPages runs.
  TDW_PrintJob job;
  if (!job.RunPrintDialog(options, parent)) {
    if (!job.error.empty()) PrinterReport(parent, job.error);
    return false;
  }
  CDW_KoltCutter* cutter = GetCurrentCutter();
  CDW_KoltRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
  // The box in the dialog counts only when the current cutter has a mark set to build from.
  if (job.printRegMarks && marks != nullptr) flags |= kPrintFlagRegMarks;
  if (job.printSelection) flags |= kPrintFlagSelection;
  if ((flags & kPrintFlagRegMarks) != 0) {
    // The marks are built before the test, since FitsInside receives only the area and judges the
    // marks the set holds at that moment.
    marks->BuildMarks(document, document->GetCurrentPage());
    double area[4] = {0, 0, 0, 0};
    // When the printable area cannot be worked out there is nothing to compare with, so no warning
    // appears and the print goes on.
    if (GetPrintableAreaOnMat(options.pageFormat, *document, area) &&
        !marks->FitsInside(area[0], area[1], area[2], area[3])) {
      CDW_KoltRegMarksOutBoundsDialog warning;
      if (warning.DoModal(GetMainNibRef(), "IDD_WARN_REGMARK_OUT_BOUNDS", nullptr,
                          CDW_KoltRegMarksOutBoundsDialog::kDialogId) != kDialogResultOk)
        return false;
    }
  }
  // The page is printed as one picture of the mat on the paper: what lies beyond the paper's
  // printable area is lost without a trace, so the user decides first.
  double area[4] = {0, 0, 0, 0};
  // Runs after the flags are complete, because the selection flag is passed on to the fit test.
  // The area is worked out again here since the block above runs only when marks are printed.
  if (GetPrintableAreaOnMat(options.pageFormat, *document, area) &&
      !DesignFitsPrintableArea(*document, (flags & kPrintFlagSelection) != 0, area)) {
    CDW_KoltDesignOutBoundsDialog warning;
    if (warning.DoModal(GetMainNibRef(), "IDD_WARN_DESIGN_OUT_BOUNDS", parent,
                        CDW_KoltDesignOutBoundsDialog::kDialogId) != kDialogResultOk)
      return false;
  }
  std::string error;
  if (!PrintPages(job.session, options.pageFormat, job.settings, flags, document, error)) {
    PrinterReport(parent, error);
    return false;
  }
  return true;
}
