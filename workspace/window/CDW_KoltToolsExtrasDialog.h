// The pop-up list of a family button of the tool palette: one row per tool of the family, in the
// order the button registered them, each with its icon and label. The row under the pointer is
// highlighted, the button's current tool carries a small black square. A mouse up or down on a
// row picks that tool through the button; any mouse up or down hides the pop-up. Made from the
// interface file "IDD_TOOLS_EXTRAS" as a window of the palette's window. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_OffscreenContext.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltToolsButton;

class CDW_KoltToolsExtrasDialog : public CDW_Dialog {
 public:
  static constexpr const char* kWindowName = "IDD_TOOLS_EXTRAS";
  static constexpr std::int32_t kSignature = 2105;
  static constexpr int kRowHeight = 28;
  static constexpr int kWidth = 200;
  // Offset of the pop-up from the button's top-left corner.
  static constexpr int kOffsetX = 12;
  // Row colours: the plain rows' theme brush and the highlight grey.
  static constexpr int kHighlightGrey = 120;

  explicit CDW_KoltToolsExtrasDialog(CDW_KoltToolsButton* button);

  // Draws every row once plain and once highlighted and sizes the window to the rows.
  bool OnInitDialog() override;
  bool OnDrawInContext(CGContextRef* context) override;
  // Mouse positions are global, as the window's handlers and the button's tracking pass them.
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;
  bool OnMouseUp(int x, int y, std::uint32_t modifiers) override;
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;

  // Composes the rows and shows the window beside the button, in front.
  void ShowPopUp();
  int GetHoveredToolId() const { return hovered_; }
  void SetHoveredToolId(int toolId) { hovered_ = toolId; }
  // The row under the global point; -1 outside the rows.
  int RowAt(int x, int y);
  // The global point at the middle of the row (for whoever drives the pop-up as a user would).
  bool GetRowCentre(int row, int& x, int& y);

 private:
  // A mouse up or down: the row's tool is picked, then the pop-up hides.
  bool Pick(int x, int y);
  void PrepareRows();
  void Compose();
  void Redraw();
  int RowCount() const;

  CDW_KoltToolsButton* button_;
  int hovered_;
  // Each row drawn plain (left half) and highlighted (right half).
  CDW_OffscreenContext rows_;
  // What the window shows.
  CDW_OffscreenContext shown_;
};
