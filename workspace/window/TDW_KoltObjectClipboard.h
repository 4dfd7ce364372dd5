// The window's object clipboard: clones of the objects last copied, the selection's position and
// size when they were copied, the paste offset and the paste counter. Copies stay inside the
// program; the system clipboard only carries a marker (see CDW_KoltWorkspaceUI).
//
// Ownership: the clones are owned and deleted by Clear and the destructor; a paste adds fresh
// clones of them to the page. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;
class TDW_ObjectSelection;

class TDW_KoltObjectClipboard {
 public:
  // Each stepped paste moves the copies this much further (user units, both ways).
  static constexpr double kPasteStep = 0.25;

  TDW_KoltObjectClipboard() = default;
  ~TDW_KoltObjectClipboard() { Clear(); }
  TDW_KoltObjectClipboard(const TDW_KoltObjectClipboard&) = delete;
  TDW_KoltObjectClipboard& operator=(const TDW_KoltObjectClipboard&) = delete;

  // Deletes the kept clones.
  void Clear();
  // Keeps clones of the selected objects: offsets back to 0, earlier clones deleted, position and
  // size of the selection kept, paste counter 1. Answers the number of objects copied.
  int Copy(const TDW_ObjectSelection& selection);
  // Clears the page's selection and adds a clone of each kept object on top, selected, named
  // with " (n)" for paste n; with offset the copies move by the accumulated step first. Answers
  // the number of objects added (0 without a page or without copies).
  int Paste(TDW_KoltPage* page, bool withOffset, CDW_UndoAction_Kolt* step);

  bool IsEmpty() const { return objects_.empty(); }
  int Count() const { return static_cast<int>(objects_.size()); }
  std::int32_t GetPasteCounter() const { return pasteCounter_; }
  double GetOffsetX() const { return offsetX_; }
  double GetOffsetY() const { return offsetY_; }

 private:
  std::vector<CDW_KoltObject*> objects_;  // owned
  double offsetX_ = 0, offsetY_ = 0;
  double copiedX_ = 0, copiedY_ = 0, copiedWidth_ = 0, copiedHeight_ = 0;
  std::int32_t pasteCounter_ = 1;
};
