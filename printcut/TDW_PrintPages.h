// Printing the current page: the print flags and options, the printable area that the
// registration marks are checked against, and the page itself, rendered at the printer's
// resolution into "print.png" in the working folder and printed as one image on one page.
//
// A print that cannot be made (no printer, the page cannot be rendered or read back, the document
// cannot be written or the print command refuses it) answers false with a text for the user and
// sends nothing. Main thread only (the renderer is).
#pragma once

#include <cstdint>
#include <string>

#include "platform/PrintManager.h"

class TDW_KoltDocument;

enum : std::int32_t {
  kPrintFlagRegMarks = 0x8,    // print registration marks was chosen and the cutter has a mark set
  kPrintFlagSelection = 0x10,  // print the selection only
  kPrintFlagRender = 0x400,    // render the page (the print command always asks for it)
};

// The print settings keys the three choices are kept under.
inline constexpr const char* kPrintKeyOutlines = "com.tarnwelde.print.printoutlines";
inline constexpr const char* kPrintKeyRegMarks = "com.tarnwelde.print.printregmarks";
inline constexpr const char* kPrintKeySelection = "com.tarnwelde.print.printselection";

// Rendering resolution when the printer does not give its own.
inline constexpr double kPrintDefaultResolution = 300;

struct TDW_PrintOptions {
  bool printOutlines = false;
  bool printRegMarks = false;
  bool printSelection = false;
  PMPageFormat pageFormat = nullptr;  // the printer's, not owned
};

// The options as the print dialog opens: outlines and selection off, registration marks on only
// while the current cutter's mark set is shown by a print-and-cut wizard.
void InitPrintOptions(TDW_PrintOptions& options, PMPageFormat format);

// The format's printable area in inches (left, top, right, bottom) on the canvas. The page is the
// mat as the renderer draws it, its top-left corner on the paper's: on a vertical mat the area is
// measured on the paper; on a horizontal one, which the page turns, it is turned back onto the mat
// (a paper point (x, y) lies at (y, mat width - x)). False when the format has no usable size.
bool GetPrintableAreaOnMat(PMPageFormat format, const TDW_KoltDocument& document, double area[4]);

// Whether the objects the page prints (the selected ones only when asked) lie inside the area
// (inches on the canvas, as GetPrintableAreaOnMat gives it); touching its edge is inside. A page
// without objects fits.
bool DesignFitsPrintableArea(TDW_KoltDocument& document, bool selectionOnly, const double area[4]);

// One page: the first and last page are held to 1, the document begins, the page is rendered
// (flag kPrintFlagRender) with the marks (kPrintFlagRegMarks) and the selection only
// (kPrintFlagSelection) and drawn with its top-left at the paper's; the document ends and goes to
// the settings' destination. While the page renders, the current cutter's cut-selection-only flag
// follows the selection choice; it is restored afterwards. False with error on any failure.
bool PrintPages(PMPrintSession session, PMPageFormat format, PMPrintSettings settings, std::int32_t flags,
                TDW_KoltDocument* document, std::string& error);
