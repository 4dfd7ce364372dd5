// The ordered contours that make up a design object's outline, with the union of their bounds,
// a contour under construction that the builders extend, and the inner/outer classification.
//
// Ownership: an owning list deletes its contours and its contour under construction; a
// CDW_KoltPathListReference only refers to contours that belong to other lists. The owner (the
// design object whose outline this is) is not owned. Coordinates are document units (1/96 inch), y down. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/TDW_Matrix3x3.h"

class CDW_KoltPath;
class CDW_KoltPathNode;
struct TDW_PathHit;

// What a path list asks of the design object that holds it: the object keeps its bounds and its
// parent's group path in step with the contours, and lends its stroke colour to contours that are
// collected into another list.
class CDW_KoltPathListOwner {
 public:
  virtual int GetStrokeColor(std::uint32_t& out) const = 0;
  virtual void UpdateBoundsFromPaths() = 0;
  virtual void UpdateParentGroupPath() = 0;

 protected:
  ~CDW_KoltPathListOwner() = default;
};

class CDW_KoltPathList {
 public:
  // Modes of EndPath / MoveTo / BeginPathAt, tested in this order.
  static constexpr int kEndClose = 1;
  static constexpr int kEndCloseIfEndsMeet = 2;
  static constexpr int kEndDetach = 4;
  // Copy flags
  static constexpr int kCopySkipInner = 1;
  static constexpr int kCopyResetLocal = 2;

  std::vector<CDW_KoltPath*> paths;
  double pointBounds[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
  double curveBounds[4] = {0, 0, 0, 0};
  uint8_t rolesStale = 1;
  uint8_t isReference = 0;
  CDW_KoltPath* currentPath = nullptr;    // under construction; owned
  CDW_KoltPath* auxiliaryPath = nullptr;  // neither owned nor listed; the list never sets it
  CDW_KoltPathListOwner* owner = nullptr;
  double emWidth = 0;   // glyph outlines only
  double emHeight = 0;

  explicit CDW_KoltPathList(CDW_KoltPathListOwner* ownerObject = nullptr);
  virtual ~CDW_KoltPathList();
  CDW_KoltPathList(const CDW_KoltPathList&) = delete;
  CDW_KoltPathList& operator=(const CDW_KoltPathList&) = delete;

  virtual void Clear();
  virtual bool RemovePath(CDW_KoltPath* contour);
  virtual bool RemovePathAt(int index);
  virtual void MarkInnerPaths();
  virtual void RemoveInnerPaths();
  // The subsystem-3 names of the two operations above.
  void MarkDuplicatePaths() { MarkInnerPaths(); }
  void RemoveDuplicatePaths() { RemoveInnerPaths(); }

  // ---- contour list ----
  int PathCount() const { return static_cast<int>(paths.size()); }
  // Takes ownership (not for a reference list); drops leading handles; does not notify.
  void AppendPath(CDW_KoltPath* contour);
  int AppendCopiesOf(const CDW_KoltPathList* other, int flags);
  bool AppendCopyOfPathAt(const CDW_KoltPathList* other, int index, int flags);
  CDW_KoltPath* PathAt(int index) const;
  void Compact();
  void SetFirstPathMark(int value);

  // ---- builders ----
  void BeginPath() {}
  CDW_KoltPath* MoveTo(double x, double y, int mode);
  CDW_KoltPath* BeginPathAt(CDW_KoltPathNode* node, int mode);
  void LineTo(double x, double y);
  void LineToPoint(CDW_KoltPathNode* node);
  void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
  void CurveToNodes(CDW_KoltPathNode* h1, CDW_KoltPathNode* h2, CDW_KoltPathNode* anchor);
  void QuadTo(double cx, double cy, double x, double y);
  void QuadBezierTo(double cx, double cy, double x, double y);
  // The contour (owned by the list unless mode detached it), or null without one.
  CDW_KoltPath* EndPath(int mode);
  void GetStartPoint(double* x, double* y) const;
  void GetCurrentPoint(double* x, double* y) const;
  // rect: left, top, right, bottom.
  void AddRect(const double rect[4]);
  void AddRoundedRect(const double rect[4], double radius);
  void AddCircle(const double rect[4]);
  void AddEllipse(const double rect[4]);

  // ---- whole-list geometry ----
  bool SmoothPaths();
  void FlattenPaths(double tolerance, double scale, bool subdivideLines);
  void DeselectAllNodes();
  void SaveNodePositions();
  void RecomputeAllBounds();
  // Rebuilds the union, then tells the owner object (bounds and group path).
  void UpdateBounds();
  void Translate(double dx, double dy);
  void Offset(double dx, double dy) { Translate(dx, dy); }
  void RebaseFromSavedPoints(double left, double right, double top, double bottom, bool flip);
  void TransformSavedPoints(const TDW_Matrix3x3& m);
  void ProjectSavedPoints(const TDW_Matrix3x3& m);
  int CountNodes() const;
  int CountAnchors() const;
  bool HasSegments() const;
  int CloseWhereEndsMeet();
  int CloseOpenPaths();
  int ReversePaths();
  // Appends this list's contours to target (a reference list). flags bit 0 skips inner contours.
  void CollectInto(CDW_KoltPathList* target, int flags);

  // ---- hit tests (document units unless noted) ----
  static constexpr double kLineHitExtra = 1.0;
  bool HitTestOutline(double x, double y, int flags);
  bool HitTestAnyPath(double x, double y, TDW_PathHit* hit, double tolerance, int flags);
  bool HitTestDetail(double x, double y, TDW_PathHit* hit, double tolerance, int flags,
                     double* distance);
  // x, y, w, h in inches; returns nodes' new size.
  int CollectNodesInRect(double x, double y, double w, double h,
                         std::vector<CDW_KoltPathNode*>& nodes, int flags);
  // x, y in inches.
  CDW_KoltPathNode* NodeAtPoint(double x, double y, int flags);
  CDW_KoltPathNode* FindNearestNode(double x, double y, int flags, double* distance);

  // ---- pen drawing through the contour under construction ----
  CDW_KoltPath* BeginDrawnPath(double x, double y);
  void EndDrawnPath(int flags);
  void DrawTo(double x, double y, bool trim);
  void DragDrawnPoint(double x, double y, bool adjust);
  // True when the contour closed itself (it is then no longer under construction).
  bool CommitActiveNode(bool keepCurve, bool snapToStart);
  void DropFirstSegment();
  void MoveActiveNode(double dx, double dy);
  // Gives the active node a node type (see CDW_KoltPath::ConvertNode); false without one.
  bool ConvertActiveNode(int32_t type);
  void GetActivePoint(double* x, double* y) const;
  bool IsActiveNode(const CDW_KoltPathNode* node) const;
  bool ResumeLastSegment(double h1[2], double h2[2], double end[2]);
  bool AppendDrawnCurve(const double h1[2], const double h2[2], const double end[2]);
  bool ResumeAtNode(CDW_KoltPathNode* node, bool startSegment);

 protected:
  explicit CDW_KoltPathList(CDW_KoltPathListOwner* ownerObject, bool reference);
  void ClearContours();
  void WidenBoundsBy(const CDW_KoltPath* contour);
  // Union of the contours; with none: zero when zeroIfEmpty, else unchanged.
  void RebuildBounds(bool zeroIfEmpty);
  void NotifyOwner();
  void FinishCurrent(int mode);
  void FinishGenerated(bool ellipse);
  void CopyBoundsFromCurrent();
};

// A list that refers to contours of other lists without owning them.
class CDW_KoltPathListReference : public CDW_KoltPathList {
 public:
  explicit CDW_KoltPathListReference(CDW_KoltPathListOwner* ownerObject = nullptr);
  ~CDW_KoltPathListReference() override;
  void Clear() override;
  bool RemovePath(CDW_KoltPath* contour) override;
  void RemoveInnerPaths() override;
};
