// The arrow (selection) tool, tool id 0: selects objects of the current page by click and marquee,
// and moves, scales, rotates, skews, duplicates (Option-drag), nudges and deletes the selection.
// The live transform is the canvas's feedback (MoveFeedback, ResizeFeedback, RotateFeedback); this
// tool decides what a press starts and turns the result into one undo step (a page snapshot step).
//
// Units: points handed in are view pixels; the canvas's ViewToDocument gives inches ("user
// units"); objects store 1/96 inch. Grip geometry is in view pixels. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "draw/TDW_Rect.h"

class CDW_KoltObject;
class TDW_ObjectSelection;

class CDW_KoltToolUI_Arrow : public CDW_KoltToolUI {
 public:
  // HitTestPoint flags.
  static constexpr int kHitOutline = 0x04;  // unselected objects must pass the outline test too
  static constexpr int kHitWide = 0x20;     // outline tests with the wider tolerance (mode 2)
  static constexpr int kHitPick = 0x80;     // only objects that pass their own pick test
  static constexpr int kHitArrow = 100;     // what the arrow tool passes
  // Feedback kinds: the marquee and the eight grips.
  enum Grip : int {
    kGripNone = 0,
    kMarquee = 1,
    kGripTL = 2,
    kGripTM = 3,
    kGripTR = 4,
    kGripRM = 5,
    kGripBR = 6,
    kGripBM = 7,
    kGripBL = 8,
    kGripLM = 9
  };
  // What a grip does in a handle style.
  enum GripAction : int { kMoveBoth, kMoveVertical, kMoveHorizontal, kScale, kRotate, kSkewH, kSkewV };
  // Undo label ids.
  static constexpr int kMoveLabel = 4057;
  static constexpr int kResizeLabel = 4059;
  static constexpr int kRotateLabel = 4060;
  static constexpr int kDuplicateLabel = 4034;

  // The result of the grip test: the grip (kGripNone when missed), whether only its outer zone was
  // hit (advanced style), and whether the grip is ignored (zero width or height).
  struct GripHit {
    int grip = kGripNone;
    bool outerZone = false;
    bool ignored = false;
  };

  explicit CDW_KoltToolUI_Arrow(CDW_KoltControlMatUI* canvas);
  ~CDW_KoltToolUI_Arrow() override;

  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  bool DoubleClick(int x, int y, std::uint32_t modifiers) override;
  bool ModifiersChanged(std::uint32_t modifiers) override;
  // A grip drag ends without a step and puts the selection back; a marquee selects as at release.
  // Answers false.
  bool Cancel() override;
  // The window's delete of the selection; true.
  bool DeleteKey() override;
  // Nudges by "arrow_key_increment" inches in one step labelled 4057; true.
  bool ArrowLeft() override;
  bool ArrowRight() override;
  bool ArrowUp() override;
  bool ArrowDown() override;

  // The topmost object of the page under (x, y) inches: selected objects first (outline test),
  // then the tree from the top (visible, unlocked; folders searched inside), then a selected
  // object whose bounds hold the point. Null when none.
  static CDW_KoltObject* HitTestPoint(double x, double y, TDW_KoltPage* page, int flags);
  // The grip under (x, y) of a selection frame (view pixels: left, top, width, height) for grip
  // size g and offset o, testing outer zones in the advanced style (style 1).
  static GripHit HitTestGrip(int frameX, int frameY, int width, int height, int size, int offset,
                             int style, int x, int y);
  // The grip's action and resize mask in a handle style (0, 1 or 2).
  static GripAction GetGripAction(int grip, int style, std::uint32_t& mask);
  static int GetGripLabel(int grip);
  // Selects the page's visible, unlocked objects inside the rectangle (inches; normalised), or
  // touching it when touching is set; folders are searched, hidden or locked ones are not.
  static void SelectInRect(TDW_KoltPage* page, double left, double top, double right, double bottom,
                           bool touching);

  // The drag in progress: kGripNone when idle.
  int GetDragKind() const { return dragKind_; }
  bool IsMoveWhole() const { return moveWhole_; }
  CDW_KoltObject* GetHoverObject() const { return hover_; }
  // An undo or redo may have replaced the hovered object, and the canvas is drawn again without
  // its outline: the next motion finds and outlines it afresh.
  void Reset() override { hover_ = nullptr; }

 private:
  void StartGripDrag(int grip, int style, bool moveWhole, double px, double py);
  void UpdateGripDrag(int vx, int vy);
  void StartMarquee(int vx, int vy, double px, double py);
  void UpdateMarquee(int vx, int vy);
  // Runs the tracking loop of the current drag; false when the drag was cancelled.
  void TrackDrag();
  // The move step it committed (null for any other end: not followed, only named to the canvas).
  const CDW_UndoAction_Kolt* FinishGripDrag(bool optionHeld);
  void FinishMarquee(bool touching);
  void EndDrag();
  void Duplicate();
  bool NudgeBy(double dx, double dy);
  void RepaintFromObjectLayer(const TDW_Rect& rect);
  // Highlights the object under the point; repaint redraws the overlay even when it is unchanged.
  void UpdateHover(double px, double py, bool repaint);

  bool moveWhole_ = false;
  int dragKind_ = kGripNone;
  int dragStyle_ = 0;
  GripAction dragAction_ = kMoveBoth;
  std::uint32_t dragMask_ = 0;
  double startX_ = 0, startY_ = 0;  // inches
  bool moved_ = false;
  double offsetX_ = 0, offsetY_ = 0;  // selection left/top minus the start point, inches
  double centreX_ = 0, centreY_ = 0;  // rotation centre, view pixels
  double startAngle_ = 0;             // degrees
  int lastX_ = 0, lastY_ = 0;  // view pixels of the last tracked pointer
  // Marquee corners in view pixels.
  int marqueeX0_ = 0, marqueeY0_ = 0, marqueeX1_ = 0, marqueeY1_ = 0;
  TDW_Rect marqueeDrawn_;
  bool marqueeShown_ = false;
  CDW_KoltObject* hover_ = nullptr;  // not owned; forgotten when a drag ends
};
