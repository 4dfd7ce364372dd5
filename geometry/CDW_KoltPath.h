// One contour of an outline: an ordered run of anchor and handle nodes. A line is one anchor after
// the previous anchor; a cubic is handle, handle, anchor after its start anchor; a closed contour
// repeats its first anchor as its last and has `closed` set.
//
// Ownership: a contour owns its nodes. A path list owns the contours it lists (a reference list
// does not). Coordinates are document units (1/96 inch), y down. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/CDW_Point.h"
#include "base/TDW_Matrix3x3.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_PathHit.h"

// Handle length, in radii, of a quarter circle drawn as one cubic.
inline constexpr double kCircleKappa = 0.5522847498;

inline CDW_PointD PointOf(const CDW_KoltPathNode* node) { return {node->x, node->y}; }

class CDW_KoltPathList;

class CDW_KoltPath {
 public:
  // role
  static constexpr int32_t kRoleOrdinary = 0;
  static constexpr int32_t kRoleOnly = 1;   // the only contour of its list
  static constexpr int32_t kRoleInner = 2;  // lies inside another contour of its list (a hole)
  // Clone flags
  static constexpr int kCloneSkipInner = 1;
  static constexpr int kCloneResetLocal = 2;
  // IsNearStroke flags
  static constexpr int kStrokeSkipInner = 1;
  static constexpr int kStrokeSkipLastSegment = 4;

  std::vector<CDW_KoltPathNode*> nodes;
  uint32_t colour = 0xFFFFFF;  // output colour, 0x00BBGGRR
  int32_t role = kRoleOrdinary;
  // Bit 0: the canvas draws no node marks for the last three nodes (set during a node drag).
  int32_t tailMarkFlags = 0;
  uint8_t closed = 0;
  uint8_t pierce = 0;  // output as single pierce points
  double scale = 1.0;
  // min x, min y, max x, max y. Point bounds enclose the node points (handles included after
  // RecomputeBounds); curve bounds are the tight extent of the drawn outline.
  double pointBounds[4] = {0, 0, 0, 0};
  double curveBounds[4] = {0, 0, 0, 0};
  CDW_KoltPathList* ownerList = nullptr;      // the owning list, not owned
  CDW_KoltPathList* referenceList = nullptr;  // a reference list holding it, not owned
  CDW_KoltPathNode* activeNode = nullptr;     // the node the pen tool is placing

  explicit CDW_KoltPath(int32_t contourRole = kRoleOrdinary);
  ~CDW_KoltPath();
  // Contours come and go with their objects (every glyph of a long text has one or two, and its
  // hilite box one more): they are carved from blocks and recycled per thread instead of going
  // through the general heap one by one.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  CDW_KoltPath(const CDW_KoltPath&) = delete;
  CDW_KoltPath& operator=(const CDW_KoltPath&) = delete;

  // ---- copying (results owned by the caller) ----
  // Null with kCloneSkipInner on an inner contour. Copies nodes, bounds, role, closed, pierce;
  // colour stays white, no links.
  CDW_KoltPath* Clone(int flags) const;
  // Nodes from the local points (point = local = source local), colour, closed and pierce copied,
  // role 0, curve bounds zero (callers recompute bounds).
  CDW_KoltPath* CloneFromLocalPoints() const;
  CDW_KoltPath* Copy(int flags) const { return Clone(flags); }
  static CDW_KoltPath* Duplicate(const CDW_KoltPath& source) { return source.CloneFromLocalPoints(); }

  // ---- appending nodes (each takes ownership) ----
  void AppendNode(CDW_KoltPathNode* node);
  void AppendFirstNode(CDW_KoltPathNode* node);
  void AppendLineNode(CDW_KoltPathNode* node);
  // Inserts before nodes[position] (appends when position == NodeCount()); returns its position.
  int InsertNodeBefore(int position, CDW_KoltPathNode* node);
  void StartAtNode(CDW_KoltPathNode* node) { AppendFirstNode(node); }
  void LineToNode(CDW_KoltPathNode* node) { AppendLineNode(node); }

  // ---- builders ----
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void AppendCurveNodes(CDW_KoltPathNode* handle1, CDW_KoltPathNode* handle2, CDW_KoltPathNode* anchor);
  void CurveToNodes(CDW_KoltPathNode* h1, CDW_KoltPathNode* h2, CDW_KoltPathNode* anchor) {
    AppendCurveNodes(h1, h2, anchor);
  }
  void QuadTo(double qx, double qy, double x, double y);
  // A circle of radius (right - left) / 2 about the rectangle's centre; not closed.
  void AddCircle(double left, double top, double right, double bottom);

  // ---- closing ----
  void Close();
  bool CloseIfEndsMeet();

  // ---- access ----
  CDW_KoltPathNode* FirstNode() const { return nodes.empty() ? nullptr : nodes.front(); }
  CDW_KoltPathNode* LastNode() const { return nodes.empty() ? nullptr : nodes.back(); }
  CDW_KoltPathNode* NodeAt(int index) const;
  CDW_KoltPathNode* AnchorAt(int index) const;
  CDW_KoltPathNode* AnchorFromEnd(int index) const;
  int NodeCount() const { return static_cast<int>(nodes.size()); }
  int AnchorCount() const;

  // ---- structural edits ----
  void DropLeadingHandles();
  void StripLeadingHandles() { DropLeadingHandles(); }
  CDW_KoltPathNode* Reverse();
  bool RemoveLastSegment();
  void RemoveFirstSegment();
  void DropFirstSegment() { RemoveFirstSegment(); }
  void DeleteNodes();
  void ClearHandleShownMarks();
  void DeselectNodes() { ClearHandleShownMarks(); }

  // ---- bounds ----
  void RecomputeBounds();
  // RecomputeBounds, then the owning list rebuilds its bounds and tells its object.
  void RecomputeBoundsAndNotify();
  void ComputeCurveBounds(double box[4]) const;
  void UpdateCurveBounds() { ComputeCurveBounds(curveBounds); }

  // ---- coordinates and transforms ----
  void Translate(double dx, double dy);
  // point := local point times the matrix (affine); bounds recomputed.
  void ApplyMatrix(const TDW_Matrix3x3& m);
  // point := local point times the matrix with the projective division.
  void ApplyPerspective(const TDW_Matrix3x3& m);
  // local := local - (dx, dy), with flip local y := height - local y; point := local.
  void Rebase(double dx, double dy, double height, bool flip);
  void BakeTransform();
  void SaveNodePositions() { BakeTransform(); }
  void TransformSavedPoints(const TDW_Matrix3x3& m) { ApplyMatrix(m); }
  void ProjectSavedPoints(const TDW_Matrix3x3& m) { ApplyPerspective(m); }
  void RebaseFromSavedPoints(double left, double right, double top, double bottom, bool flip) {
    (void)right;
    Rebase(left, top, bottom, flip);
  }

  // ---- geometry ----
  static CDW_PointD EvaluateCubic(const CDW_PointD& p0, const CDW_PointD& p1, const CDW_PointD& p2,
                                  const CDW_PointD& p3, float t);
  // Appends the polyline (scaled) to out and returns the outline length (unscaled).
  double FlattenToList(double tolerance, double scale, bool subdivideLines,
                       std::vector<CDW_PointD>& out) const;
  void Flatten(double tolerance, double scale, bool subdivideLines);
  CDW_KoltPath* FlattenToPath(double tolerance, double scale, bool subdivideLines) const;
  void FlattenLocalToList(double tolerance, double scale, std::vector<CDW_PointD>& out) const;
  CDW_KoltPath* FlattenLocalToPath(double tolerance, double scale, bool subdivideLines) const;
  // Replaces the nodes by cubics fitted to a dense polyline; false (unchanged) when nothing fits.
  bool Refit();
  bool Smooth() { return Refit(); }
  double GetLength() const;
  // Even-odd test against the drawn outline (cubics flattened), closed by the edge last to first.
  bool ContainsPoint(double x, double y) const;
  // Whether inner lies inside this closed contour; on true inner's role becomes kRoleInner.
  bool ContainsPath(CDW_KoltPath* inner, bool slack) const;
  bool OverlapsPath(const CDW_KoltPath* other) const;
  bool CrossesPath(const CDW_KoltPath* other) const { return OverlapsPath(other); }
  // Nearest point of the outline; true when the contour has a segment (compare distance yourself).
  bool FindNearestPoint(double x, double y, TDW_PathHit* hit, double tolerance, double* distance) const;
  // Whether (x, y) lies within tolerance of the drawn outline (kStroke* flags).
  bool IsNearStroke(double x, double y, TDW_PathHit* hit, double tolerance, int flags) const;
  bool HitTest(double x, double y, TDW_PathHit* hit, double tolerance, int flags) const {
    return IsNearStroke(x, y, hit, tolerance, flags);
  }
  // FindNearestPoint; true when a segment lies within tolerance + allowance.
  bool NearestHit(double x, double y, TDW_PathHit* hit, double tolerance, double allowance,
                  double* distance) const;

  // ---- node editing (the node-edit tool's operations) ----
  // Sets a cusp on an anchor (on both seam nodes when it is an end of a closed contour); no node
  // moves. False for a handle, a node not in the contour or a contour of fewer than three nodes.
  bool SetCuspAt(CDW_KoltPathNode* node);
  // Gives an anchor a node type (CDW_KoltPathNode::kCusp .. kSymmetric), turning its lines into
  // cubics or aligning its handles as the type needs; the end of a closed contour converts the
  // seam. False for a handle, another type, a node not in the contour or fewer than three nodes.
  bool ConvertNode(CDW_KoltPathNode* node, int32_t type);
  // Deletes an anchor with the handles of the segments it ends, joining its neighbours (two
  // cubics become one). Bounds are not recomputed. False when the node is not in the contour or
  // stands alone. onRemove, when given, sees every node just before it is destroyed.
  bool DeleteNode(CDW_KoltPathNode* node,
                  const std::function<void(const CDW_KoltPathNode*)>& onRemove = nullptr);

  // ---- pen drawing ----
  CDW_KoltPathNode* BeginPenPath(double x, double y);
  void AddPenPoint(double x, double y, bool trim);
  CDW_KoltPathNode* AppendPenCurve(double x1, double y1, double x2, double y2, double x3, double y3);
  void SetPenEndPoint(double x, double y, bool moveFirstHandle);
  void MoveActiveNode(double dx, double dy);
  // ConvertNode on the active node; false without one.
  bool ConvertActiveNode(int32_t type);
  // Null when the contour closed itself and finished.
  CDW_KoltPathNode* CommitActiveNode(bool keepCurve, bool allowClose);
  void FinishPenPath(bool trim);
  CDW_KoltPathNode* BeginDrawing(double x, double y) { return BeginPenPath(x, y); }
  void AddDrawnSegment(double x, double y, bool trim) { AddPenPoint(x, y, trim); }
  CDW_KoltPathNode* AppendDrawnCurve(const CDW_PointD& h1, const CDW_PointD& h2, const CDW_PointD& end) {
    return AppendPenCurve(h1.x, h1.y, h2.x, h2.y, end.x, end.y);
  }
  void MoveDrawnEnd(double x, double y, bool adjust) { SetPenEndPoint(x, y, adjust); }
  void FinishDrawing(bool trim) { FinishPenPath(trim); }

 private:
  friend class CDW_KoltPathOwnerLink;
  // Where pooled contours are named by offsets: how nodes name this contour when it lies outside
  // the contour range (kOutside and its table entry), 0 until a node first does.
  uint32_t outsideBits_ = 0;

  void GrowPointBounds(double x, double y);
  void SetBoundsToPoint(double x, double y);
  void GrowBoundsByCubic(const CDW_PointD& p0, const CDW_PointD& p1, const CDW_PointD& p2,
                         const CDW_PointD& p3);
  void DeleteNodesAfter(CDW_KoltPathNode* node);
  bool Holds(const CDW_KoltPathNode* node) const;
  // Unlinks nodes[first..last] (inclusive), joins their neighbours and destroys them.
  void EraseNodeRun(std::size_t first, std::size_t last,
                    const std::function<void(const CDW_KoltPathNode*)>& onRemove);
};

// The Euclidean distance between two points.
double DistanceBetweenCoords(double x1, double y1, double x2, double y2);
// A new straight-segment contour (caller owns it) approximating source: cubics split into
// (50-chord length / step) pieces of equal parameter, every coordinate times scale. Null for a
// contour without nodes.
CDW_KoltPath* FlattenPath(const CDW_KoltPath& source, double step, double scale, bool flag);
