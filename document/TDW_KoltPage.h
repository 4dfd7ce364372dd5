// One page of a document: the object tree under its root, the page's selection and its
// registration-mark settings. Every structural edit of the page's objects goes through the page or
// its selection; each edit that takes an undo step records its item into the step when one is
// given (see TDW_KoltDocumentUndoHooks.h) and otherwise acts directly.
//
// Ownership: the page owns its root (and through it the whole tree), its snap lines and its
// id list; an object removed with an undo step belongs to the undo item from then on, otherwise it
// is destroyed. The document is not owned. Positions are user units (inches) unless stated.
// Main thread only; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "document/TDW_KoltSnapLines.h"
#include "document/TDW_KoltTiling.h"
#include "document/TDW_ObjectSelection.h"

class CDW_KoltObject;
class CDW_KoltObjectRoot;
class CDW_KoltPath;
class CDW_UndoAction_Kolt;
class TDW_KoltDocument;

class TDW_KoltPage {
 public:
  static constexpr int kLayerColorCount = 17;
  // The layer-colour table shared by every page (red in the lowest byte, 255 in the highest).
  static const std::uint32_t kLayerColors[kLayerColorCount];

  // Takes the document's next page id and page name; document may be null (a detached page then
  // has id 0, "Page 1" and the first page colour).
  explicit TDW_KoltPage(TDW_KoltDocument* document);
  ~TDW_KoltPage();
  TDW_KoltPage(const TDW_KoltPage&) = delete;
  TDW_KoltPage& operator=(const TDW_KoltPage&) = delete;

  // Fresh empty tree, registration marks off, new name and colour; keeps id and corner points.
  void Reset();

  // ---- accessors ----
  // The page's snap lines, filled when a move starts.
  TDW_KoltSnapLines* GetSnapGuides() const { return snapGuides.get(); }
  int GetPageIndex() const;
  void SetName(const char* text);
  const CDW_String& GetName() const { return name; }
  void SetColor(std::uint32_t value);
  std::uint32_t GetColor() const { return color; }
  void SetRegMarkType(std::int32_t type) { regMarkType = type; }
  void SetRegMarkRect(double left, double top, double right, double bottom);
  void GetRegMarkBounds(double& left, double& top, double& right, double& bottom) const;
  void SetDisplayFlag(bool flag) { displayFlag = flag; }
  bool IsEmpty() const;
  CDW_KoltObject* FindObjectById(std::int32_t objectId) const;
  CDW_KoltObject* GetEditedText();
  TDW_ObjectSelection& GetSelection() { return selection; }
  CDW_KoltObjectRoot* GetRoot() const { return root; }
  TDW_KoltDocument* GetDocument() const { return document; }
  std::int32_t GetId() const { return id; }
  // The page's division into tiles; built and destroyed with the page.
  TDW_KoltTiling& GetTiling() { return tiling; }
  const TDW_KoltTiling& GetTiling() const { return tiling; }
  // The next entry of the layer-colour table; advances (and wraps) the page's index.
  std::uint32_t NextLayerColor();

  // ---- collection (objects of the whole tree appended to the caller's vector) ----
  bool CollectPrintable(std::vector<CDW_KoltObject*>& out);
  bool CollectCuttable(std::vector<CDW_KoltObject*>& out);
  bool CollectVisibleImages(std::vector<CDW_KoltObject*>& out);
  // Tags of every object, sorted as unsigned values, without repeats.
  void CollectTags(std::vector<std::int32_t>& tags) const;

  // Pre-order tree numbers 1, 2, 3, ... from the root.
  void RenumberObjects();

  // ---- structural edits ----
  // flags value 1: the object takes the next layer colour.
  bool AddObject(CDW_KoltObject* object, int flags, CDW_UndoAction_Kolt* undoStep);
  bool InsertObjectBehind(CDW_KoltObject* object, CDW_KoltObject* before, int flags);
  bool DeleteObject(CDW_KoltObject* object, CDW_UndoAction_Kolt* undoStep);
  bool DeleteSelection(CDW_UndoAction_Kolt* undoStep);
  // flags: 1 empty groups, 2 empty folders, 4 empty text objects. Returns how many were deleted.
  int DeleteEmptyContainers(CDW_KoltObject* object, int flags, CDW_UndoAction_Kolt* undoStep);
  int DeleteEmptyContainersOfPage(int flags, CDW_UndoAction_Kolt* undoStep);
  // Null object: every selected object is duplicated.
  bool DuplicateObject(CDW_KoltObject* object, CDW_UndoAction_Kolt* undoStep);
  bool MoveSelectionInto(CDW_KoltObject* target, CDW_KoltObject* after);
  bool GroupSelection();
  bool UngroupSelection();
  int EraseWithShape(CDW_KoltObject* shape, bool fillOnly, CDW_UndoAction_Kolt* undoStep);
  bool DeleteTextAtCaret(bool forward, CDW_UndoAction_Kolt* undoStep);

  // ---- whole-tree switches ----
  void SetAllVisible(bool visible);
  void SetAllLocked(bool locked);
  void ToggleAllVisible();
  void ToggleAllLocked();
  void RefreshGeometry();
  CDW_KoltObject* ForEachObject(int a, int b);
  void ForEachObjectRecursive(int a);

  // ---- z-order of the selection ----
  bool BringSelectionToFront();
  bool BringSelectionForward();
  bool SendSelectionBackward();
  bool SendSelectionToBack();

  // ---- selection helpers (user units) ----
  // SelectAt acts on the page's own selection when target is null; the Touching and Crossing
  // operations only count when target is null.
  bool ClearSelection();
  void SelectAll(bool enable);
  CDW_KoltObject* SelectAt(double x, double y, TDW_ObjectSelection* target, bool clearFirst,
                           double toleranceX, double toleranceY, int flags);
  CDW_KoltObject* ObjectAt(double x, double y, double toleranceX, double toleranceY);
  int SelectInRect(double x, double y, double width, double height);
  int SelectTouchingRect(double x, double y, double width, double height, TDW_ObjectSelection* target,
                         int flags);
  int SelectTouchingPath(CDW_KoltPath* contour, TDW_ObjectSelection* target, int flags);
  int SelectCrossingLine(double x1, double y1, double x2, double y2, TDW_ObjectSelection* target,
                         int flags);

  CDW_String name;
  std::uint32_t color = 0;
  std::unique_ptr<TDW_KoltSnapLines> snapGuides;
  TDW_ObjectSelection selection;
  CDW_KoltObjectRoot* root = nullptr;  // owned
  std::vector<std::int32_t> idList;
  std::int32_t regMarkType = 0;        // 0 none, 1 rectangle, 2 four corner points
  double regMarkPoints[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // tl x, y; tr x, y; br x, y; bl x, y
  double regMarkRect[4] = {0, 0, 0, 0};                // left, right, top, bottom
  std::int32_t layerColorIndex = 0;
  std::int32_t id = 0;
  TDW_KoltDocument* document = nullptr;  // not owned
  bool displayFlag = true;
  TDW_KoltTiling tiling;

 private:
  bool AddGlyph(CDW_KoltObject* glyph, int flags, CDW_UndoAction_Kolt* undoStep);
  bool GroupSelectionAs(bool asGroupPath);
  void DeleteEmptyContainersIn(CDW_KoltObject* object, int flags, CDW_UndoAction_Kolt* undoStep,
                               int& count);
};
