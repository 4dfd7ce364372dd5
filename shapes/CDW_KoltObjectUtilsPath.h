// CDW_KoltObjectUtilsPath: turns objects into plain vector objects. A text becomes one shape per
// glyph, a text laid along a path loses its path, a shape becomes a plain shape holding its
// effective outline (effects and blackout included), and groups and folders are rebuilt as plain
// groups and folders around their converted children. Images and other kinds stay as they are.
// The same utility holds the page's group and ungroup operations and the ungrouping of texts.
//
// Calling order (convert to paths): AddObjects(selection, 0), clear the selection, Run(0), all
// inside one undo step; the results are the objects it created.
// Ownership: results belong to the tree they were put into; converted objects are deleted, and
// their entries (and those of anything inside them) in the source, leaf and result lists become
// null or are dropped. Text-specific steps go through the page's text services
// (TDW_KoltPageTextServices.h); while those are not registered a text cannot be split.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectUtilsPath : public CDW_KoltObjectUtilsBase {
 public:
  // Mode bit 0: a converted text becomes a folder instead of a plain group.
  enum : std::int32_t { kModeTextAsFolder = 1 };

  CDW_KoltObjectUtilsPath() = default;
  ~CDW_KoltObjectUtilsPath() override;

  // The base Reset, and the results emptied.
  CDW_KoltObjectUtilsPath& Reset() override;
  // Empties the results, bakes every source's top-level transform into its children
  // (RefreshTransform mode 1) and converts every source. True when something was converted.
  bool Run(std::int32_t mode);
  // Converts object and its subtree in place. An object without a parent keeps its place (only
  // its children are converted), since there is nowhere to put a replacement.
  void ConvertObject(CDW_KoltObject* object, std::int32_t mode);

  // A new plain shape (owned by the caller) holding the object's effective outline for every
  // effect, its points as local points; the blackout styles leave the inner contours out. Tags,
  // names, visibility, lock, fill and stroke are the object's.
  static CDW_KoltObject* ShapeCopyOf(const CDW_KoltObject& object);
  // A new group (a folder with kModeTextAsFolder; owned by the caller) with the text's names,
  // visibility and lock, holding one shape per glyph in order; the text is not changed.
  static CDW_KoltObject* TextToShapes(const CDW_KoltObject& text, std::int32_t mode);

  // The page's grouping: the listed objects (null entries skipped) leave their parents and go
  // into a new group named "<group>" in the reverse of the list's order; null for an empty list.
  static CDW_KoltObject* GroupObjects(const std::vector<CDW_KoltObject*>& objects, bool asGroupPath = false);
  // The page's ungrouping: every listed group gives its children to its parent's end and is
  // deleted; texts are broken apart (BreakApartText). Other objects stay. True.
  static bool UngroupObjects(const std::vector<CDW_KoltObject*>& objects);
  // Ungrouping one text: a text along a path or an arched text becomes a folder of glyph shapes
  // in its place; any other text is split into a "<Text Folder>" of one-glyph texts. The text is
  // deleted. False (nothing changed) for a text without a parent or one that cannot be split.
  static bool BreakApartText(CDW_KoltObject* text);
  // Appends to the text's parent a folder "<Text Folder>" of one-glyph texts of the text's class,
  // each glyph keeping its place on the page; the text is left empty in its parent. Horizontal and
  // vertical texts only; false (nothing changed) otherwise or without the text services.
  static bool SplitTextIntoFolder(CDW_KoltObject* text);

  // The objects this run created and put into the tree, in creation order.
  const std::vector<CDW_KoltObject*>& GetResults() const { return results_; }

 private:
  // replacement takes object's place in its parent; object is deleted. False (replacement
  // deleted) when object is not a child of its parent.
  bool ReplaceConverted(CDW_KoltObject* object, CDW_KoltObject* replacement);

  std::vector<CDW_KoltObject*> results_;
};

// Registers BreakApartText as the text services' breakApart (the page's ungrouping of texts).
// Other members of the table stay as they are. Call once at start-up, on the main thread.
void RegisterPathConversionServices();
