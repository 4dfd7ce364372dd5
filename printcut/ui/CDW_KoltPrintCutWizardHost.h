// What the print-and-cut wizards need of the cut front end that runs them (and, through it, of the
// main window, which lies above them): the error report for a driver's error code, printing the
// document with its marks, and the modal window shown while the cutter scans for marks. Main
// thread only.
#pragma once

#include <cstdint>

#include "windowing/CarbonTypes.h"

class TDW_KoltDocument;

class CDW_KoltPrintCutWizardHost {
 public:
  virtual ~CDW_KoltPrintCutWizardHost() = default;

  // The alert for a driver error code over the parent; 0 shows nothing.
  virtual void ReportOutputError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) = 0;
  // The main window's print of the document (it offers the marks while the mark set shows them).
  virtual bool PrintWithMarks(TDW_KoltDocument* document) = 0;
  // Runs the scan-marks progress window over the parent; 'ok  ' when the user says the machine is
  // done, anything else when the scan was stopped.
  virtual std::int32_t RunScanMarksProgress(WindowRef parent) = 0;
};
