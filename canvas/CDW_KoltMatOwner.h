// What the mat control asks of the window that holds it: the current document and page, the scroll
// position the hosting scroll view keeps, the printer's page for the print-area frame, and the
// window operations its input routing and live feedback call (tool shortcuts, zoom, status bar,
// context-menu submenus). The window logic lives above this library and implements these; an
// answer of false (or null) leaves the control to its own behaviour, and the empty defaults do
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"

class CDW_Menu;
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

  // ---- what the canvas's input routing and live feedback ask of the window ----
  // A one-letter tool shortcut: the window stores the id in the tool data, switches the footer and
  // selects the tool on the canvas (SelectToolById with the stack cleared).
  virtual void SelectTool(int id) { (void)id; }
  // The pointer in the document's display unit, for the status bar.
  virtual void ShowCursorPosition(double x, double y) {
    (void)x;
    (void)y;
  }
  // The zoom commands the wheel gives with Option held.
  virtual void ZoomIn() {}
  virtual void ZoomOut() {}
  // The control took a new zoom (about a point or to a rectangle): the window's zoom boxes follow.
  virtual void ZoomChanged() {}
  virtual void LeavePreviewMode(bool redraw) { (void)redraw; }
  // False while another view of the window is active (the canvas then ignores pointer moves).
  virtual bool IsCanvasActive() { return true; }
  // The context menus' submenus and check marks.
  virtual void UpdateMatSizeMenu(CDW_Menu& menu) { (void)menu; }
  virtual void UpdateMaterialSizeMenu(CDW_Menu& menu) { (void)menu; }
  virtual void UpdateUnitsMenu(CDW_Menu& menu) { (void)menu; }
  virtual void UpdatePathMenuFor(CDW_Menu& menu) { (void)menu; }
  // The status bar's first field (plain) and second field.
  virtual void SetStatusString(const char* text) { (void)text; }
  virtual void SetStatusText(const char* text) { (void)text; }
  // The selection was moved, resized or turned: the Position and size section shows its bounds.
  virtual void RefreshPositionSection() {}
  virtual void RefreshProperties() {}
  virtual void RefreshLayersPanel(bool reset) { (void)reset; }
};
