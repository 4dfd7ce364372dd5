// What the mat control asks of the window that holds it: the current document and page, the scroll
// position the hosting scroll view keeps, and the printer's page for the print-area frame. The
// window logic lives above this library and implements these; an answer of false (or null) leaves
// the control to its own behaviour. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"

class TDW_KoltDocument;
class TDW_KoltPage;

// The default printer's page: sizes and margins in inches; orientation 0 portrait, 1 landscape,
// 2 reversed portrait, 3 reversed landscape.
struct TDW_MatPrinterPage {
  double paperWidth = 8.5;
  double paperHeight = 11.0;
  double left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t orientation = 0;
  CDW_String name;
};

class CDW_KoltMatOwner {
 public:
  virtual ~CDW_KoltMatOwner() = default;

  // Null when there is none.
  virtual TDW_KoltDocument* GetDocument() = 0;
  virtual TDW_KoltPage* GetCurrentPage() = 0;

  // The scroll view's position (content pixels); false: the control keeps its own offset.
  virtual bool GetScrollPosition(int& x, int& y) {
    (void)x;
    (void)y;
    return false;
  }
  // Scrolls the canvas; false: the control stores the offset and announces it itself.
  virtual bool ScrollCanvasTo(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }
  // The scroll ranges changed; false: the control announces it itself.
  virtual bool SetScrollImageSize() { return false; }
  // The printer's page; false when no printer is known (no print-area frame is drawn).
  virtual bool GetPrinterPage(TDW_MatPrinterPage& page) {
    (void)page;
    return false;
  }
};
