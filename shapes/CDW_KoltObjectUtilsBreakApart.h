// CDW_KoltObjectUtilsBreakApart: splits objects with several contours into single-contour shapes
// (pieces) so that each part can be moved, coloured or cut on its own.
//
// Mode 0 flattens every source that lies on a page into one new top-level layer of pieces and
// deletes the source; any other mode breaks each source in place, an object with several contours
// becoming a folder of pieces in its parent. A piece copies one contour of the object's effective
// outline (its local points are the source's points); the blackout styles give no piece for an
// inner contour. Pieces are named "<name> (<contour number>)".
// Ownership: pieces and folders belong to the tree they are put into; broken objects are deleted
// and their entries in the source and leaf lists become null. Main thread only.
#pragma once

#include <cstdint>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltPath;

class CDW_KoltObjectUtilsBreakApart : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsBreakApart() = default;
  ~CDW_KoltObjectUtilsBreakApart() override;

  // Stores the mode; mode 0 answers BreakAllIntoFolders, any other mode breaks every source in
  // place and answers true.
  bool Run(std::int32_t mode);
  // Mode 0 over the sources; false when there are none.
  bool BreakAllIntoFolders();
  // Moves the pieces of object (recursively) into folder and deletes object. Objects without a
  // vector outline stay where they are, and so does a container that still holds them.
  void BreakInto(CDW_KoltObject* object, CDW_KoltObject* folder);
  // Breaks object in place; with a container (a folder) the break folders go into it instead
  // and the object itself is left for the caller.
  void BreakInPlace(CDW_KoltObject* object, CDW_KoltObject* container);
  // A text (kind 8) becomes a folder of its glyphs' pieces, a glyph with several contours a
  // sub-folder; pieces take the text's names and attributes.
  void BreakText(CDW_KoltObject* text, CDW_KoltObject* container);

  std::int32_t GetMode() const { return mode_; }

 private:
  // A new shape holding a copy of contour (null when the blackout rule drops it and keepEmpty
  // is false), with attributeSource's names and attributes (and tags when asked) and the given
  // contour number.
  static CDW_KoltObject* MakePiece(const CDW_KoltObject& attributeSource, const CDW_KoltPath& contour,
                                   bool blackout, int number, bool keepEmpty, bool withTags);
  // A new folder with source's names, visibility and lock; " <break>" appended when asked.
  static CDW_KoltObject* MakeBreakFolder(const CDW_KoltObject& source, bool suffix);
  // Removes object from its parent and deletes it; list entries inside it become null first.
  void DeleteBroken(CDW_KoltObject* object);

  std::int32_t mode_ = 0;
};
