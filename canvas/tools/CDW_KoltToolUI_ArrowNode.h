// The node tool, tool id 1: selects anchors and curve handles of the selected objects' outlines by
// click, Shift-click and marquee, drags them, bends a segment by dragging a point on it, nudges the
// selected nodes with the arrow keys and deletes them. Each edit is one undo step of whole-page
// snapshots, recorded only when something moved.
//
// Units: points handed in are view pixels; the canvas's ViewToDocument gives inches; nodes and the
// thresholds are internal units (1/96 inch). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "draw/TDW_Rect.h"

class CDW_KoltObject;
class CDW_KoltPathNode;
struct TDW_PathHit;

// What a press or hover found: the nearest node (anchor or shown handle) or, failing that, the
// nearest segment, with its distance in internal units and the object that owns it.
struct TDW_NodeHit {
  TDW_NodeHit();
  ~TDW_NodeHit();
  TDW_NodeHit(TDW_NodeHit&& other) noexcept;
  TDW_NodeHit& operator=(TDW_NodeHit&& other) noexcept;
  void Clear();
  double distance = 99999;
  CDW_KoltPathNode* node = nullptr;
  std::unique_ptr<TDW_PathHit> segment;  // null when no segment was hit
  double segmentDistance = 99999;
  CDW_KoltObject* object = nullptr;
};

class CDW_KoltToolUI_ArrowNode : public CDW_KoltToolUI {
 public:
  // Feedback kinds.
  static constexpr int kNodeDrag = 14;
  static constexpr int kSegmentDrag = 15;
  static constexpr int kNodeMarquee = 16;
  // Undo label ids.
  static constexpr int kMoveNodesLabel = 4056;
  static constexpr int kDeleteNodesLabel = 4058;
  static constexpr int kBendLabel = 4061;
  // Cursor kinds.
  static constexpr int kCursorArrowNode = 2;
  static constexpr int kCursorNodeEdge = 3;
  static constexpr int kCursorNodeMove = 4;

  explicit CDW_KoltToolUI_ArrowNode(CDW_KoltControlMatUI* canvas);
  ~CDW_KoltToolUI_ArrowNode() override;

  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  bool DoubleClick(int x, int y, std::uint32_t modifiers) override;
  // True exactly while Option is held.
  bool ModifiersChanged(std::uint32_t modifiers) override;
  // A running node or segment drag keeps what changed so far as its step.
  bool Cancel() override;
  // Deletes the selected nodes as one step labelled 4058; true.
  bool DeleteKey() override;
  bool ArrowLeft() override;
  bool ArrowRight() override;
  bool ArrowUp() override;
  bool ArrowDown() override;
  // The base's selection, then every node of every selected object.
  void SelectAll() override;
  // Forgets the document's path being edited; the state word stays.
  void ClearState() override;

  // Node thresholds in internal units for a zoom: 4 (node) and 2 (segment) up to zoom 1, else 1.8.
  static double NodeThreshold(double zoom);
  static double SegmentThreshold(double zoom);
  // (x, y) inches: the selected objects first, then the topmost object under the point.
  static bool HitTestNodes(double x, double y, TDW_KoltPage* page, TDW_NodeHit& hit);
  static bool HitTestObjectNodes(double x, double y, CDW_KoltObject* object, TDW_NodeHit& hit);

  int GetDragKind() const { return dragKind_; }
  // The node highlighted under the pointer, or null.
  const CDW_KoltPathNode* GetHoverNode() const { return hoverNode_; }

 private:
  void RunNodeDrag(double px, double py);
  void RunSegmentDrag(double px, double py);
  void RunMarquee(int vx, int vy, double px, double py);
  void UpdateDrag(int vx, int vy);
  void UpdateMarquee(int vx, int vy);
  void FinishMarquee();
  // Tracks until release (MouseUp) or cancel (Cancel).
  void TrackDrag();
  // Commits the feedback's step when the change counter shows a change, else drops it.
  void FinishStep();
  bool NudgeNodes(double dx, double dy);
  void ShowNodes();

  int dragKind_ = 0;
  std::uint32_t handleFlag_ = 0;
  bool prepared_ = false;
  double lastX_ = 0, lastY_ = 0;  // inches
  int marqueeX0_ = 0, marqueeY0_ = 0, marqueeX1_ = 0, marqueeY1_ = 0;
  TDW_Rect marqueeDrawn_;
  bool marqueeShown_ = false;
  TDW_NodeHit hit_;
  CDW_KoltPathNode* hoverNode_ = nullptr;  // not owned; forgotten when a drag ends
};
