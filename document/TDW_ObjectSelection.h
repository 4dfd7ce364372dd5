// The selection of one page: the selected objects in the order they were selected, the path nodes
// of the node tool, and the id lists the undo code remembers around a step.
//
// Rules kept by Add on a selection that belongs to a page: every listed object has its selected
// flag set (with its descendants); no listed object lies inside another listed object; an object is
// listed once. A detached selection (no page) lists objects without touching their flags.
// Objects are not owned. Lengths given in user units are internal units / 96.
// Main thread only; nothing throws.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "document/TDW_NodeSelection.h"

class CDW_DrawContext;
class CDW_KoltGradient;
class CDW_KoltFont;
class TDW_TextFont;
class CDW_KoltObject;
class CDW_KoltPath;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;
struct TDW_Matrix3x3;
class TDW_ObjectRecord;
struct TDW_DashStyle;
struct TDW_Pen;

class TDW_ObjectSelection {
 public:
  explicit TDW_ObjectSelection(TDW_KoltPage* owningPage);
  TDW_ObjectSelection(const TDW_ObjectSelection&) = delete;
  TDW_ObjectSelection& operator=(const TDW_ObjectSelection&) = delete;

  // ---- list maintenance ----
  void Add(CDW_KoltObject* object, bool toggle, bool force);
  bool Remove(CDW_KoltObject* object);
  void Clear();
  // Clears the selection, then adds each visible, unlocked object of siblings (children of one
  // parent, last first) as Add does. Siblings are distinct and none lies inside another, so the
  // list is not searched for each one: selecting a whole page stays linear.
  void SelectSiblings(const std::vector<CDW_KoltObject*>& siblings);
  // Add(object, false, false) for each object in order, in one pass for the objects without
  // children (nulls are skipped).
  void AddInOrder(const std::vector<CDW_KoltObject*>& list);
  // Appends without flags and without the descendant rule (the arrow tool while dragging).
  void AppendUnmarked(CDW_KoltObject* object, bool clearFirst);
  bool Contains(const CDW_KoltObject* object) const;
  // Drops the object and everything inside it from the list and the node selection without
  // touching any flag: the page calls it before an object leaves the tree for good.
  void Forget(const CDW_KoltObject* object);
  CDW_KoltObject* At(int index) const;
  int Count() const { return static_cast<int>(objects.size()); }
  // Folders count by their content; last receives the last listed non-folder object (for a folder
  // the last object of its own content).
  int CountObjects(CDW_KoltObject** last) const;
  void SortByTreeOrder();

  // ---- queries ----
  CDW_KoltObject* GetSingleText() const;
  CDW_KoltObject* GetSinglePathObject() const;
  CDW_KoltObject* GetActiveFolder() const;
  bool IsMultiple() const;
  bool HasSeveralPaths() const;
  bool CanUngroup() const;
  CDW_KoltObject* FindFirstImage() const;
  bool IsAllImages() const;
  bool IsAllText() const;
  bool IsAllTextOnPath() const;
  bool HasEffects() const;

  // ---- bounds: rect is left, top, right, bottom; flags bit 0 takes the first non-empty object ----
  void GetBounds(double rect[4], int flags) const;
  void GetBoundsInUnits(double rect[4], int flags) const;
  void GetPosition(double& x, double& y) const;
  void GetSize(double& width, double& height) const;
  void GetCenter(double& x, double& y) const;

  // ---- text objects and nodes ----
  // flags: 1 horizontal, 2 vertical, 8 arched text objects; 4 the text of text-and-path pairs.
  static void CollectTexts(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out, int flags);
  void EndTextEditing();
  bool DeleteEmptyTexts(TDW_KoltPage* targetPage, CDW_UndoAction_Kolt* undoStep);
  void SelectAllNodes();
  void SelectMarkedNodes(const std::map<CDW_KoltObject*, std::vector<CDW_KoltPath*>>& marked);
  // User units; answers the number of selected nodes afterwards.
  int SelectNodesInRect(double x, double y, double width, double height, bool clearFirst);

  // ---- undo support ----
  // which 0: beforeIds and beforeTextCaret; 1: afterIds and afterTextCaret.
  void RememberSelection(int which);
  void RestoreSelection(int which);
  void ClearSpareIds() { spareIds.clear(); }
  void RecordTransformUndo(CDW_UndoAction_Kolt* undoStep);
  void RecordAppearanceUndo(CDW_UndoAction_Kolt* undoStep);
  void RecordSimpleAppearanceUndo(CDW_UndoAction_Kolt* undoStep, int option);

  // ---- style, shadow and output attributes (TDW_ObjectSelectionStyle.cpp) ----
  // Common values answer 0 when the selected objects agree (out holds the value), 1 for an empty
  // selection (out unchanged) and 2 when they differ: out then holds the attribute's mixed value
  // where it has one (style, shadow type, cut/draw type), else the first object's value.
  int GetCommonStyle(std::int32_t& out) const;
  int GetCommonShadowType(std::int32_t& out) const;
  int GetCommonShadowSize(double& out) const;
  int GetCommonShadowDetail(double& out) const;
  int GetCommonWeld(bool& out) const;
  int GetCommonCutDrawType(std::int32_t& out) const;
  int GetCommonTool(std::int32_t& out) const;
  // Each calls the object setter of the same name on every selected object; the shadow styles
  // first collect the top-level objects.
  void SetStyle(std::int32_t style, bool rebuild);
  void SetShadowType(std::int32_t type, bool rebuild);
  void SetShadowSize(double size);
  void SetShadowDetail(double value);
  void SetWeld(bool weld);
  void SetCutDrawType(std::int32_t type);
  void SetTool(std::int32_t tool);
  // Selected objects inside groups give way to their top-level group, once each, in tree order.
  void Collect(int mode);
  // Every selected object rebuilds its effects after an attribute change.
  void QueryEffects();

  // ---- transforms in progress and effects ----
  void SaveTransformState();
  void RestoreTransformState();
  // RestoreTransformState followed by MoveTo(x, y) (moveX and moveY), SetX(x) (moveX alone),
  // SetY(y) (moveY alone) or nothing (neither), with the same result. The frames of a live move
  // restore and move in one pass over the outlines: the restored bounds are those the previous
  // call found, as long as the objects are still as that call left them.
  void RestoreTransformStateAndMove(double x, double y, bool moveX, bool moveY);
  // A live move shown before it is made: the objects stay as the transform found them and the
  // bounds (GetBounds, GetBoundsInUnits and what reads them) answer where they will lie, so a drag
  // step costs the same however many objects it moves. The target is RestoreTransformStateAndMove's;
  // MakePendingMove makes the last one as that call makes a move at once (the same arithmetic), but
  // for the restore, which the first pending frame made: the objects must not change meanwhile.
  // Outside a transform, or with a non-finite target, the move is made at once. Saving or restoring
  // the transform state drops a pending move; ending the transform makes it.
  void SetPendingMove(double x, double y, bool moveX, bool moveY);
  bool HasPendingMove() const;
  // The pending move in user units; 0, 0 without one.
  void GetPendingOffset(double& dx, double& dy) const;
  void MakePendingMove();
  void DropPendingMove() { pendingMove_.active = false; }
  // True right after MakePendingMove moved these very objects, plain leaves none of which has an
  // effect (rhinestones, lattice, line fill, pierce) that CDW_KoltObject::RebuildEffects would
  // make again: rebuilding their effects does nothing.
  bool MovedWithoutEffects() const;
  // Ends a transform: the shadow outlines of objects it resized, turned or skewed are made again
  // (CDW_KoltObject::RefreshShadowPlacement).
  void EndTransform();
  void SetLatticeUpdateMode(std::int32_t mode);
  CDW_KoltObject* GetBackmostObject() const;

  // ---- selection-wide geometry (user units; no undo: callers record it around these) ----
  // "Refresh" below: RefreshTopLevelTransforms(0), so that the bounds read next are current.
  // Non-finite targets, sizes or angles change nothing.
  // Each distinct top-level owner (the object itself when top-level) once.
  void RefreshTopLevelTransforms(int flags);
  void PushTopLevelMatrices();
  void TransformEach(const TDW_Matrix3x3& matrix, int flags);
  // Refreshed first unless a transform is in progress.
  void MoveTo(double x, double y);
  // The other coordinate stays where it was before the refresh.
  void SetX(double x);
  void SetY(double y);
  // Always refreshed; effects rebuilt afterwards.
  void NudgeLeft(double d);
  void NudgeRight(double d);
  void NudgeUp(double d);
  void NudgeDown(double d);
  // Scales about the internal origin (the position scales too; callers move it back with MoveTo).
  void SetSize(double width, double height, bool keepAspect);
  void SetWidth(double width, bool keepAspect);
  void SetHeight(double height, bool keepAspect);
  // True for an empty selection; sets keepAspectMixed when the objects differ.
  bool GetCommonKeepAspectRatio();
  void SetKeepAspectRatio(bool keep);
  // Rotations turn each object about its own reference point (degrees), refreshed first unless a
  // transform is in progress.
  void SetReferencePoint(double x, double y);
  void Rotate(double angle);
  // One object turns by its RotateSkewAboutCenter.
  void RotateSkew(double angleX, double angleY);
  // 0 for an empty selection, kRotateMixed when the objects differ.
  std::int32_t GetCommonRotateType() const;
  void SetRotateType(std::int32_t type);
  void FlipHorizontal(bool aboutAxis, double x, double y);
  void FlipVertical(bool aboutAxis, double x, double y);
  // Reference rectangle in user units; each object keeps its other coordinate.
  void AlignLeft(double left, double top, double right, double bottom);
  void AlignCenterHorizontally(double left, double top, double right, double bottom);
  void AlignRight(double left, double top, double right, double bottom);
  void AlignTop(double left, double top, double right, double bottom);
  void AlignCenterVertically(double left, double top, double right, double bottom);
  void AlignBottom(double left, double top, double right, double bottom);
  // flags bit 0 leaves the first listed object out; fewer than three taking part change nothing.
  void DistributeLeftEdges(double left, double top, double right, double bottom, int flags);
  void DistributeRightEdges(double left, double top, double right, double bottom, int flags);
  void DistributeCenters(double left, double top, double right, double bottom, int flags);
  void DistributeGaps(double left, double top, double right, double bottom, int flags);
  void DistributeTopEdges(double left, double top, double right, double bottom, int flags);
  void DistributeBottomEdges(double left, double top, double right, double bottom, int flags);
  void DistributeVerticalCenters(double left, double top, double right, double bottom, int flags);
  void DistributeVerticalGaps(double left, double top, double right, double bottom, int flags);
  void SetVisible(bool visible);
  void SetLocked(bool locked);
  // Green outlines for the canvas (the context draws internal units).
  void DrawOutlines(CDW_DrawContext& context, std::uint32_t flags);
  // Copies (keepOriginals) or moves the objects to another page; false without a target page,
  // without an own page or with nothing selected.
  bool CopyToPage(TDW_KoltPage* targetPage, bool keepOriginals, CDW_UndoAction_Kolt* undoStep);

  // ---- text settings: the text objects listed and the texts of listed text-and-path pairs ----
  // all: every glyph of each text, otherwise each text's selected glyphs. Steps are page snapshots
  // taken by the caller. Answers the number of text objects changed (SetFont) or true.
  int SetFont(const CDW_KoltFont* font, int style, bool all, CDW_UndoAction_Kolt* undoStep);
  bool SetFontSize(double size, bool all, CDW_UndoAction_Kolt* undoStep);
  bool SetTracking(double value, bool all, CDW_UndoAction_Kolt* undoStep);
  bool SetVerticalOffset(double value, bool all, CDW_UndoAction_Kolt* undoStep);
  bool SetCharWidth(double value, bool all, CDW_UndoAction_Kolt* undoStep);
  bool SetTextRotation(double value, bool all, CDW_UndoAction_Kolt* undoStep);
  bool SetTextSkew(double value, bool all, CDW_UndoAction_Kolt* undoStep);
  // Listed text objects only (no pairs).
  bool SetLineSpacing(double value, CDW_UndoAction_Kolt* undoStep);
  // Horizontal texts (CollectTexts flags 1); no undo.
  bool SetAlignment(std::int32_t mode);
  // all: the format summarises every glyph of every text; otherwise the first text's selection.
  bool GetTextFormat(TDW_TextFont& format, bool all) const;
  // The text objects the settings reach, in list order.
  std::vector<CDW_KoltObject*> SettingTexts(bool withPairs) const;
  // The first listed text-and-path pair's start length along its path (0 without a pair); the
  // setter answers the text's result, false without a pair.
  double GetPathTextStart() const;
  bool SetPathTextStart(double offset, CDW_UndoAction_Kolt* undoStep);
  // The first listed arched text's values (0, or the default radius, without one).
  std::int32_t GetArchType() const;
  std::int32_t GetArchAngle() const;
  double GetArchRadius() const;
  // Every listed arched text, laid out again. Angle and radius stop at the first text that refuses
  // the value (a radius not above 0) and answer false.
  bool SetArchType(std::int32_t type, CDW_UndoAction_Kolt* undoStep);
  bool SetArchAngle(std::int32_t angle, CDW_UndoAction_Kolt* undoStep);
  bool SetArchRadius(double radius, CDW_UndoAction_Kolt* undoStep);

  // ---- fill and stroke over the listed objects ----
  // The first object's value; answers 0 when every object agrees, 1 for an empty selection, 2
  // when they differ (the fill and stroke types then answer their mixed value, 4 and 3).
  int GetCommonFillType(std::int32_t& out) const;
  int GetCommonFillColor(std::uint32_t& out) const;
  int GetCommonFillAlpha(double& out) const;
  int GetCommonStrokeType(std::int32_t& out) const;
  int GetCommonStrokeColor(std::uint32_t& out) const;
  int GetCommonStrokeAlpha(double& out) const;
  int GetCommonStrokeWidth(double& out) const;
  int GetCommonStrokeCap(std::int32_t& out) const;
  int GetCommonStrokeJoin(std::int32_t& out) const;
  int GetCommonStrokeMiter(double& out) const;
  // The first record found (pattern fill, pen, gradient); 2 when another differs by content or
  // is missing where one exists.
  int GetCommonPatternFill(const TDW_ObjectRecord*& out) const;
  int GetCommonPen(const TDW_Pen*& out) const;
  int GetCommonGradient(const CDW_KoltGradient*& out) const;
  // The dash style every object shares; null when they differ or nothing is selected.
  const TDW_DashStyle* GetCommonCustomStroke() const;
  // which: 1 fill, 2 stroke (RecordSimpleAppearanceUndo's options).
  void RecordAttributeUndo(CDW_UndoAction_Kolt* undoStep, int which);
  // The object setters of the same names on every listed object; a value that changes an object
  // moves the change counter even where the object setter does not.
  void SetFillType(std::int32_t type);
  void SetFillColor(std::uint32_t color);
  void SetFillAlpha(double alpha);
  void SetPatternFill(const TDW_ObjectRecord* record);
  void SetStrokeType(std::int32_t type);
  void SetStrokeColor(std::uint32_t color);
  void SetStrokeAlpha(double alpha);
  void SetPen(const TDW_Pen* pen);
  void SetStrokeWidth(double width);
  void SetStrokeCap(std::int32_t cap);
  void SetStrokeJoin(std::int32_t join);
  void SetStrokeMiter(double miter);
  void SetCustomStroke(const TDW_DashStyle* style, bool rebuildDash);
  // Each object takes the gradient over the selection's bounds.
  void SetGradient(const CDW_KoltGradient* gradient);

  // ---- the side bar's values gathered in one walk over the listed objects ----
  // Each field is what the GetCommon... getter of its name answers: value as that getter leaves
  // its out (untouched for an empty selection, so set the defaults first), state its answer
  // (0 common, 1 empty, 2 mixed). One walk instead of one per getter on large selections.
  template <typename T>
  struct CommonAnswer {
    T value{};
    int state = 1;
  };
  struct FillStrokeValues {
    CommonAnswer<std::int32_t> fillType, strokeType, strokeCap, strokeJoin;
    CommonAnswer<std::uint32_t> fillColor, strokeColor;
    CommonAnswer<double> fillAlpha, strokeAlpha, strokeWidth, strokeMiter;
    const TDW_DashStyle* customStroke = nullptr;  // as GetCommonCustomStroke
  };
  struct StyleValues {
    CommonAnswer<std::int32_t> style, shadowType, cutDrawType, tool;
    CommonAnswer<double> shadowSize, shadowDetail;
    CommonAnswer<bool> weld;
  };
  void GetCommonFillStroke(FillStrokeValues& out) const;
  void GetCommonStyleValues(StyleValues& out) const;

  TDW_KoltPage* GetPage() const { return page; }

  std::vector<std::int32_t> beforeIds;
  std::vector<std::int32_t> afterIds;
  std::vector<std::int32_t> spareIds;
  bool beforeTextCaret = false;
  bool afterTextCaret = false;
  std::vector<CDW_KoltObject*> objects;  // not owned
  TDW_NodeSelection nodes;
  bool keepAspectMixed = false;
  bool textCaret = false;
  bool detached;
  TDW_KoltPage* page;  // not owned
  bool transformInProgress = false;

 private:
  void SplitSelectedAncestors(CDW_KoltObject* object);
  void RemoveDescendantsOf(CDW_KoltObject* object);
  void SelectNodesOf(CDW_KoltObject* object, CDW_KoltPath* contour);
  // Union of the listed objects' bounds (internal units); false when no object contributed.
  bool UnionBounds(double rect[4], int flags) const;
  // Moves the objects taking part (sorted by their left or top bound) by the distribution rule.
  void Distribute(int rule, bool vertical, double low, double high, int flags);
  void TranslateEach(double dx, double dy);
  // Whether the objects are as the last RestoreTransformStateAndMove left them.
  bool RestoredMoveStillHolds() const;

  // What the last RestoreTransformStateAndMove left: the objects, the bounds the restore gave
  // (internal units, with UnionBounds's answer) and the move made from them.
  struct RestoredMove {
    std::vector<CDW_KoltObject*> objects;
    double restored[4] = {0, 0, 0, 0};
    bool restoredFound = false;
    double dx = 0, dy = 0;  // user units
    bool valid = false;
  };
  RestoredMove restoredMove_;

  // The move SetPendingMove keeps: its target, the objects it was set for, their bounds as they
  // stand (internal units, with UnionBounds's answer) and the offset from there (user units).
  struct PendingMove {
    std::vector<CDW_KoltObject*> objects;
    double x = 0, y = 0;
    bool moveX = false, moveY = false;
    double rest[4] = {0, 0, 0, 0};
    bool restFound = false;
    double dx = 0, dy = 0;
    // Every object a plain leaf (no children, shadow or gradient) when the move was first set.
    bool plain = false;
    bool active = false;
  };
  PendingMove pendingMove_;
  // MakePendingMove moved plain leaves (restoredMove_ names them), and found none with effects
  // to rebuild; EndTransform clears both.
  bool plainMoveMade_ = false, plainMoveWithoutEffects_ = false;
  // Bounds with the pending move applied; false without one (or for other objects than it has).
  bool PendingBounds(double rect[4], int flags) const;
};
