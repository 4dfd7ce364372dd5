// The Bezier pen, tool id 9: a click sets an anchor, a press-and-drag sets one and pulls out its
// handles, a click on the first anchor closes the path, Enter or Return finishes it (closed with
// Shift), Esc or Delete finishes it open. While drawing, a click on the current anchor makes it a
// cusp, a click on another anchor deletes it and a click on a segment inserts one. While idle, a
// click on an open path's end continues it, on an interior anchor deletes it, on a segment inserts
// an anchor; anywhere else it starts a new "<path>" object. Every change is one undo step.
//
// The path being drawn is the document's tool data's (CDW_KoltToolData::penObject, owned by its
// page); its path list holds the contour under construction with its current anchor and the
// rubber-band segment after it. Points handed in are view pixels; the canvas gives inches; the
// path list works in internal units (1/96 inch). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI.h"

class CDW_KoltObject;
class CDW_KoltPathList;
class CDW_KoltPathNode;
class CDW_KoltToolData;
class CDW_UndoAction;

class CDW_KoltToolUI_Draw : public CDW_KoltToolUI {
 public:
  static constexpr int kPenDrag = 13;
  // Undo label ids.
  static constexpr int kPenEditLabel = 4046;
  static constexpr int kInsertNodeLabel = 4048;
  static constexpr int kDeleteNodeLabel = 4058;
  // Cursor kinds.
  static constexpr int kCursorAddPoint = 6;
  static constexpr int kCursorInsert = 7;
  static constexpr int kCursorDelete = 8;
  static constexpr int kCursorContinue = 9;
  static constexpr int kCursorOnAnchor = 10;
  static constexpr int kCursorClosed = 11;

  explicit CDW_KoltToolUI_Draw(CDW_KoltControlMatUI* canvas);
  ~CDW_KoltToolUI_Draw() override;

  // Finishes the path being drawn, open.
  void Reset() override;
  // Answers true for an immediate edit (cusp, delete, insert), false after a tracked press.
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  bool DoubleClick(int x, int y, std::uint32_t modifiers) override;
  // Command pushes the node tool over the pen; true when it did.
  bool ModifiersChanged(std::uint32_t modifiers) override;
  bool EnterKey() override;
  bool ReturnKey() override;
  bool Cancel() override;
  bool DeleteKey() override;
  // Move the current anchor by 1 unit (10 with Shift); true also without a path.
  bool ArrowLeft() override;
  bool ArrowRight() override;
  bool ArrowUp() override;
  bool ArrowDown() override;
  void Suspend() override;
  void Resume() override;
  void AfterUndo() override {}

  // The path held while a temporary tool is over the pen, or null (the node tool edits it).
  CDW_KoltObject* GetSuspendedPath() const;
  // The path being drawn, or null.
  CDW_KoltObject* GetDrawnPath() const;

 private:
  struct SuspendedState {
    CDW_KoltObject* path = nullptr;  // not owned
  };

  CDW_KoltToolData* ToolData() const;
  CDW_KoltPathList* DrawnList() const;
  double NodeLimit() const;
  // The pointer taken to the nearest 45-degree direction from the current anchor (inches).
  void ConstrainToCurrentAnchor(double& x, double& y) const;
  bool PressWhileDrawing(double& x, double& y, bool& closing);
  // Answers true when the press was an immediate edit of an existing object.
  bool PressWhileIdle(double x, double y, bool& made);
  void TrackPress(double x, double y, bool made);
  void UpdateDrag(int vx, int vy);
  // One standard pen step (label 4046) around the change.
  void PenStep(const std::function<void()>& change);
  void CommitPenStep(CDW_UndoAction_Kolt* step);
  bool InsertIntoObject(CDW_KoltObject* object, double x, double y);
  bool DeleteObjectNode(CDW_KoltObject* object, CDW_KoltPathNode* node);
  bool ContinueObject(CDW_KoltObject* object, CDW_KoltPathNode* node);
  void Finish(bool close, bool redraw);
  // The drawing ends: the draw style goes to the path that remains, the pen forgets it.
  void EndDrawing(bool redraw);
  // A path left with one anchor or none goes, and so do the steps that recorded it.
  void RemoveUnfinishedPath(CDW_KoltObject* path);
  bool IsPenStep(const CDW_UndoAction* step) const;
  void ShowDrawnPath();
  void MoveCurrentAnchor(double dx, double dy);

  bool closing_ = false;
  bool hover_ = false;
  int dragOffsetX_ = 0, dragOffsetY_ = 0;
  std::unique_ptr<SuspendedState> suspended_;
  CDW_UndoAction_Kolt* pending_ = nullptr;  // owned until committed or deleted
  bool continued_ = false;  // this press went on from the end of an existing path
  std::string pendingText_;  // the contour when the pending step began
  // The ids of the objects the pen made, and the steps it committed (compared by address and
  // label only), newest last.
  std::vector<std::int32_t> createdIds_;
  std::vector<const CDW_UndoAction*> penSteps_;
};
