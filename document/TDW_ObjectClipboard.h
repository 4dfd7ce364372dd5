// Copies of design objects for copy and paste inside the program. The main window keeps one for
// its Copy, Cut, Paste and fill commands; moving a selection to another page and duplicating by
// dragging use a temporary one. Pasted copies get a running number appended to their names and,
// when asked, land a little further away with every paste.
//
// Ownership: the stored copies are owned and deleted by Copy, Clear and the destructor; a paste
// adds fresh copies of them to the page. Positions and sizes are user units (internal / 96).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;
class TDW_ObjectSelection;

// The area the fill command covers with copies, and the spacing around them (user units).
struct TDW_FillArea {
  double left = 0, right = 0, top = 0, bottom = 0;
  double spacing = 0;
};

class TDW_ObjectClipboard {
 public:
  // Each offset paste lands this much further right and down.
  static constexpr double kPasteStep = 0.25;

  TDW_ObjectClipboard() = default;
  ~TDW_ObjectClipboard();
  TDW_ObjectClipboard(const TDW_ObjectClipboard&) = delete;
  TDW_ObjectClipboard& operator=(const TDW_ObjectClipboard&) = delete;

  int Count() const { return static_cast<int>(objects.size()); }
  // Deletes the stored copies.
  void Clear();
  // Stores copies of the selection's objects in reverse selection order, each with its ancestors'
  // transforms baked in, and the selection's size and position; the offsets go back to 0 and the
  // counter to 1. False (offsets reset, copies kept) without a selection.
  bool Copy(const TDW_ObjectSelection* selection);
  // Clears the page's selection and adds a copy of each stored object on top, selected, its name
  // followed by " (n)"; with an undo step each addition is recorded. False without a page.
  bool Paste(TDW_KoltPage* page, bool withOffset, CDW_UndoAction_Kolt* undoStep);
  // The size of the stored copies (one copy: its own size); 0 x 0 when nothing is stored.
  void GetSize(double& outWidth, double& outHeight) const;
  // Adds a folder "<Fill>" covering the area with a grid of copies of every stored object (empty
  // when not one whole grid cell fits). False without a page.
  bool Fill(TDW_KoltPage* page, const TDW_FillArea& area);

  std::vector<CDW_KoltObject*> objects;  // owned, in reverse selection order
  double width = 0, height = 0;          // of the selection at copy time
  double left = 0, top = 0;              // of the selection at copy time
  double offsetX = 0, offsetY = 0;
  std::int32_t pasteCounter = 0;
};
