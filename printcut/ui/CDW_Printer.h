// Printing from the main window: the printer object that keeps the page format between commands
// (page setup, the start-up probe of the default printer), the print job of one print dialog, and
// the whole print of the current page with its registration marks.
//
// A print that cannot be made (no printer or print service, the page cannot be rendered, the
// document cannot be written or sent) is reported in an alert and answers false; so does a
// print the user cancels (without an alert). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PrintManager.h"
#include "printcut/TDW_PrintPages.h"
#include "windowing/CarbonTypes.h"

class TDW_KoltDocument;

class CDW_Printer {
 public:
  // The page format of the current destination's default paper; none when no print session can
  // be made (no print service, no printer).
  CDW_Printer();
  virtual ~CDW_Printer();
  CDW_Printer(const CDW_Printer&) = delete;
  CDW_Printer& operator=(const CDW_Printer&) = delete;

  // The page setup dialog over a new session; the format is read back (UpdateFromFormat) also
  // when the user cancelled. A printer without a page format first takes the session's default.
  // False when a step failed.
  bool PageSetup(WindowRef parent);
  // Reads the format and makes its printer the user's default when it is not already.
  void UpdateFromFormat(PMPageFormat format);
  // The start-up probe: the current printer and its default page format; true when the update ran.
  bool RefreshFromDefaultPrinter();

  PMPageFormat GetPageFormat() const { return pageFormat_; }
  // A printer without a page format takes the default one of a new session; false (the reason in
  // PMGetLastErrorText) when there is still none.
  bool MakePageFormat();

 private:
  PMPageFormat pageFormat_ = nullptr;
};

// One print dialog's outcome: the session and settings (owned until Release) and the choices.
struct TDW_PrintJob {
  PMPrintSession session = nullptr;
  PMPrintSettings settings = nullptr;
  bool printOutlines = false;
  bool printRegMarks = false;
  bool printSelection = false;
  std::string error;  // why no dialog could be shown

  TDW_PrintJob() = default;
  ~TDW_PrintJob() { Release(); }
  TDW_PrintJob(const TDW_PrintJob&) = delete;
  TDW_PrintJob& operator=(const TDW_PrintJob&) = delete;

  // A session, the validated format, default settings with the page range 1 to 1 and the three
  // choices under their keys, then "IDD_PRINT". True when the user confirmed; the choices are
  // read back from the settings. False (error set) when no session or settings can be made.
  bool RunPrintDialog(const TDW_PrintOptions& options, WindowRef parent);
  void Release();
};

// The print command: options, print dialog, the marks checked against the printable area (the
// warning "IDD_WARN_REGMARK_OUT_BOUNDS" decides when they do not fit), the design too (the warning
// "IDD_WARN_DESIGN_OUT_BOUNDS" decides when part of it lies outside), then the page. True when the
// page went to the printer.
bool PrintDesign(CDW_Printer& printer, TDW_KoltDocument* document, std::int32_t flags, WindowRef parent);
