// The polygon form of the Livarot engine: a directed graph of points and straight edges. A raw
// graph (edges of flattened contours) is made clean by BuildFromRaw under a fill rule; clean
// graphs are combined, offset, and written back into a LivarotPath. Indexes are int32; every
// link is an index, so the arrays may be reallocated freely. One thread per graph (a sweep also
// writes the working records of its input graphs).
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/livarot/LivarotSweep.h"

class LivarotPath;

struct LivarotGraphPoint {
  double x = 0, y = 0;
  int32_t incoming = 0;   // edges that end here
  int32_t outgoing = 0;   // edges that start here
  int32_t firstEdge = -1; // head of the incidence list
  int32_t lastEdge = -1;  // tail of the incidence list
};

struct LivarotGraphEdge {
  double dx = 0, dy = 0;  // end minus start when appended
  int32_t start = -1, end = -1;
  int32_t nextAtStart = -1, prevAtStart = -1;
  int32_t nextAtEnd = -1, prevAtEnd = -1;
};

struct LivarotEdgeGeometry {
  int32_t weight = 1;
  double dx = 0, dy = 0;
  double squaredLength = 0, length = 0, inverseSquaredLength = 0, inverseLength = 0;
  double sortedUnitY = 0, sortedUnitX = 0;  // unit vector with a y part never negative
};

struct LivarotEdgeWindings {
  int32_t visited = 0;
  int32_t previous = -1;
  int32_t leftWinding = 0;   // region toward (-dy, dx)
  int32_t rightWinding = 0;  // region toward (dy, -dx); right = left + weight
};

// The path piece an edge came from.
struct LivarotEdgeSource {
  int32_t pathId = -1;
  int32_t piece = -1;
  double tStart = 0, tEnd = 0;
};

struct LivarotPointSweepData {
  int32_t creationIndex = 0;
  int32_t finalIndex = 0;
  int32_t pendingOrMerged = 0;  // input: queued crossings ending here; result: merged index
  int32_t nextWaiting = -1;
  LivarotGraph* leftEdgeGraph = nullptr;
  int32_t leftEdge = -1;
  double snappedX = 0, snappedY = 0;
};

struct LivarotEdgeSweepData {
  LivarotSweepNode* node = nullptr;
  int32_t waitingPoints = -1;
  int32_t startResultPoint = -1;
  int32_t endResultPoint = -1;
  int32_t levelLeftmost = -1;
  int32_t levelRightmost = -1;
  LivarotGraph* chainNextGraph = nullptr;
  int32_t chainNextEdge = -1;
  int32_t lastEmittedPoint = -1;
  int32_t levelDone = -1;
};

struct LivarotLevelChange {
  int32_t kind = 0;  // 0 entered, 1 left, 2 crossed
  int32_t point = -1;
  LivarotGraph* firstGraph = nullptr;
  int32_t firstEdge = -1;
  LivarotGraph* secondGraph = nullptr;
  int32_t secondEdge = -1;
  LivarotGraph* leftGraph = nullptr;
  int32_t leftEdge = -1;
  LivarotGraph* rightGraph = nullptr;
  int32_t rightEdge = -1;
};

class LivarotGraph {
 public:
  enum : uint32_t {
    kFlagStaleOrder = 0x02,
    kFlagPointSweepData = 0x04,
    kFlagEdgeGeometry = 0x08,
    kFlagEdgeSweepData = 0x10,
    kFlagEdgeWindings = 0x20,
    kFlagSweepAllocated = 0x40,
    kFlagEdgeSources = 0x200,
  };
  enum : int32_t { kFillEvenOdd = 0, kFillNonZero = 1, kFillPositive = 2 };
  enum : int32_t { kUnion = 0, kIntersection = 1, kDifference = 2, kSymmetricDifference = 3 };
  enum : int32_t { kJoinBevel = 0, kJoinRound = 1, kJoinMiter = 2 };
  // Results of BuildFromRaw, Combine and Offset.
  enum : int32_t {
    kOk = 0,
    kResultUnbalanced = 4,
    kBadInput = 5,           // unbalanced, raw or missing input
    kStorageFailed = 6,      // an array could not grow, a count would pass 32 bits or the
                             // sweep's level records would pass kMaxSweepChanges
    kBadCoordinates = 7,     // non-finite, or beyond what the grid snap holds exactly
    kTooManyCrossings = 8,   // more crossings than the inputs' edges can make (a damaged sweep)
                             // or than kMaxSweepCrossings
  };
  // Bounds of one sweep, checked as it goes: beyond them the work would take gigabytes (each
  // crossing becomes a point, each record ~90 bytes) and the sweep gives up with a result code.
  static constexpr int64_t kMaxSweepCrossings = int64_t{1} << 20;
  static constexpr int32_t kMaxSweepChanges = int32_t{1} << 21;
  // Coordinates the 1/32 single-precision grid holds exactly, with room for the sweep's products.
  static constexpr double kMaxCoordinate = 262144.0;

  LivarotGraph();
  ~LivarotGraph();
  LivarotGraph(const LivarotGraph&) = delete;
  LivarotGraph& operator=(const LivarotGraph&) = delete;

  void ReleaseStorage();
  // Counts to 0, clean; grows the arrays to at least capacity. False when they cannot grow.
  bool Clear(int32_t capacity = 0);

  int32_t PointCount() const { return pointCount_; }
  int32_t EdgeCount() const { return edgeCount_; }
  int32_t PointCapacity() const { return pointCapacity_; }
  int32_t EdgeCapacity() const { return edgeCapacity_; }
  bool IsClean() const { return clean_ != 0; }
  const LivarotGraphPoint& Point(int32_t i) const { return points_[i]; }
  const LivarotGraphEdge& Edge(int32_t i) const { return edges_[i]; }
  // Present only while their flags are set.
  LivarotEdgeGeometry& Geometry(int32_t e) { return geometry_[e]; }
  LivarotEdgeSweepData& EdgeSweep(int32_t e) { return edgeSweep_[e]; }
  LivarotEdgeWindings& Windings(int32_t e) { return windings_[e]; }
  LivarotPointSweepData& PointSweep(int32_t p) { return pointSweep_[p]; }
  LivarotEdgeSource& Source(int32_t e) { return sources_[e]; }
  const LivarotEdgeSource& Source(int32_t e) const { return sources_[e]; }

  // Index of the new point, -1 when the array cannot grow.
  int32_t AppendPoint(double x, double y);
  // Index of the new edge; -1 (nothing added) for start == end, a negative index or full storage.
  int32_t AppendEdge(int32_t start, int32_t end);
  void RemoveEdge(int32_t edge);
  void AttachStart(int32_t point, int32_t edge);
  void AttachEnd(int32_t point, int32_t edge);
  void DetachStart(int32_t edge);
  void DetachEnd(int32_t edge);
  void ReverseEdge(int32_t edge);
  void ExchangeEdges(int32_t a, int32_t b);
  void ExchangePoints(int32_t a, int32_t b);
  void CyclePoints(int32_t a, int32_t b, int32_t c);
  void SortPointsBySnapped();
  void SortPointRangeByPosition(int32_t first, int32_t last);
  void OrderEdgesAroundPoints();
  static int32_t CompareDirections(double x1, double y1, double x2, double y2);
  bool IsBalanced(bool directed) const;
  static double SnapToGrid(double v);

  bool HasFlag(uint32_t bits) const { return (flags_ & bits) != 0; }
  bool SetFlag(uint32_t bits, bool on);
  // Optional arrays; switching on returns false when the array cannot be allocated.
  bool UsePointSweepData(bool on);
  bool UseEdgeGeometry(bool on);
  bool UseEdgeSweepData(bool on);
  bool UseEdgeWindings(bool on);
  bool UseEdgeSources(bool on);
  bool BeginSweepInput();
  void EndSweepInput();

  // Clean outline of a raw source (another graph) under a fill rule; the source's points are
  // reordered, and a contour that repeats another (from any start, in either direction, on the
  // 1/32 grid) is folded into it first, the first copy's edges counting every copy (the winding
  // stays): traced and imported art stacks copies of one contour by the thousand, and the sweep
  // would record every copy at every level. Where snapping moves a crossing of edges that meet at a small angle, a copy of
  // the source is split there and rebuilt again. Result codes above.
  int32_t BuildFromRaw(LivarotGraph& source, int32_t fillRule, bool invert);
  // Union, intersection, difference or symmetric difference of two clean graphs.
  int32_t Combine(LivarotGraph* first, LivarotGraph* second, int32_t operation);
  // Raw outline of a clean source moved sideways (positive: to the left of every edge, the shape
  // grows); rebuild it with the positive rule.
  int32_t Offset(LivarotGraph& source, double distance, int32_t joinKind, double miterLimit);
  // The contours as closed polylines; leaves the path alone for an unbalanced or tiny graph.
  void ToPath(LivarotPath& path);
  // The offset outline of a path as the design objects build it: flatten with the tolerance,
  // even-odd rebuild, Offset (distance in single precision, miter limit 160), positive rebuild.
  // While the result has no edges the chain is repeated with a coarser flattening: from 0.03 by
  // 0.05, 10 attempts; legacyObject: from 0.5 by 0.1, 100 attempts, always bevel joins. The last
  // attempt's result stays even when empty. The path's polyline is replaced.
  static int32_t OffsetOutline(LivarotPath& path, double tolerance, double distance,
                               int32_t joinKind, bool legacyObject, LivarotGraph& result);

  // Offset joins: out a, the point where the incoming edge's offset ends; out b, where the
  // outgoing edge's offset starts. Kinds: bevel, round, miter (limit is a distance).
  static void AppendJoinLeft(LivarotGraph& graph, double width, int32_t joinKind, double vx,
                             double vy, double px, double py, double qx, double qy,
                             double miterLimit, int32_t& a, int32_t& b);
  static void AppendJoinRight(LivarotGraph& graph, double width, int32_t joinKind, double vx,
                              double vy, double px, double py, double qx, double qy,
                              double miterLimit, int32_t& a, int32_t& b);
  static void AppendQuadraticArc(LivarotGraph& graph, int32_t from, int32_t to, double cx,
                                 double cy, double sx, double sy, double ex, double ey,
                                 double tolerance, int32_t depth);

  // Sweep machinery, public for the sweep structures and for tests.
  bool FindCrossing(LivarotSweepNode* left, LivarotSweepNode* right, bool onlyAcross, double& x,
                    double& y, double& tLeft, double& tRight) const;
  void QueueCrossing(LivarotSweepNode* node, int32_t side, bool onlyAcross);
  static bool PointTouchesEdge(LivarotGraph& input, int32_t edge, double x, double y,
                               int32_t resultPoint);
  // Prepares this graph as a sweep input: snapped coordinates, geometry, sorted points.
  bool PrepareSweepInput();
  int32_t MergeCoincidentPoints(int32_t first, int32_t end);
  void RecordChange(int32_t point, int32_t levelStart, LivarotGraph*& chainGraph,
                    int32_t& chainEdge, int32_t kind, LivarotGraph* firstGraph, int32_t firstEdge,
                    LivarotGraph* secondGraph, int32_t secondEdge);
  void SnapEdgesToLevelPoints(int32_t levelEnd, int32_t levelStart);
  void EmitLevelEdges(int32_t levelEnd, int32_t levelStart, LivarotGraph* firstInput,
                      LivarotGraph* secondInput, int32_t operation);
  void EmitEdgeThroughLevel(int32_t levelEnd, int32_t levelStart, LivarotGraph* graph,
                            int32_t edge, LivarotGraph* secondInput, int32_t operation);
  void EmitEdgePiece(LivarotGraph* graph, int32_t edge, int32_t point, bool keepDirection,
                     bool forward);
  void MergeParallelEdges();
  void ComputeWindings();
  int32_t WindingLeftOfPoint(int32_t point);

  LivarotSweepStatus& Status() { return status_; }
  LivarotCrossingQueue& Queue() { return queue_; }

 private:
  struct SweepState;
  bool GrowPoints(int32_t capacity);
  bool GrowEdges(int32_t capacity);
  bool GrowChanges();
  void ApplyFillRule(int32_t fillRule, bool invert);
  void ApplyOperationRule(int32_t operation);
  int32_t Sweep(LivarotGraph* first, LivarotGraph* second, int32_t operation, int32_t fillRule,
                bool invert);
  void HandleInputPoint(SweepState& state, LivarotGraph* input, int32_t p, int32_t n);
  void HandleCrossing(SweepState& state, const LivarotCrossing& crossing, int32_t n);
  bool CoordinatesUsable() const;
  // Folds every contour (a cycle through points with one edge in and one out) whose snapped
  // points repeat an earlier contour's into that one: its edges go, the earlier one's count it.
  // False when the working sets cannot be had.
  bool RemoveRepeatedContours();
  // How many edges, signed by direction, an edge stands for.
  int32_t CopiesOf(int32_t e) const { return e < static_cast<int32_t>(copies_.size()) ? copies_[e] : 1; }
  // This graph becomes a copy of the source's points and edges (no optional data).
  bool CopyRecords(const LivarotGraph& source);
  int32_t MergeEdgeInto(int32_t keep, int32_t merged);
  void ReleaseSweep(LivarotGraph* first, LivarotGraph* second);
  // Where the rebuild's snapped edges part from the given ones: two edges that cross far from
  // where their snapped copies cross (or that these miss), or an end of one edge (point) that
  // lies on another as given but not as snapped. The edges are split there and the rebuild
  // runs again.
  struct ExactSplit {
    int32_t a, b;   // input edges; b is -1 for an end point on edge a
    int32_t point;  // that end point, -1 for a crossing
    double x, y, t, u;  // position; parameters along a and b
  };
  // Where the unsnapped lines of two edges of one graph cross, when that lies inside both
  // edges: false otherwise. t and u are the parameters along each edge from its start.
  static bool ExactCrossing(const LivarotGraph& g, int32_t a, int32_t b, double& x, double& y,
                            double& t, double& u);
  void NoteNearMisses(const LivarotSweepNode* left, const LivarotSweepNode* right, bool found,
                      double x, double y);
  // This graph becomes the source with every split point put into both of its edges.
  bool CopySplitting(const LivarotGraph& source, const std::vector<ExactSplit>& splits);
  void TakeResult(LivarotGraph& other);
  void CloseLevel(SweepState& state, int32_t end);
  int32_t FailSweep(LivarotGraph* first, LivarotGraph* second, int32_t code);

  int32_t pointCount_ = 0;
  int32_t pointCapacity_ = 0;
  std::vector<LivarotGraphPoint> points_;
  int32_t edgeCount_ = 0;
  int32_t edgeCapacity_ = 0;
  std::vector<LivarotGraphEdge> edges_;
  int32_t clean_ = 1;
  uint32_t flags_ = 0;
  std::vector<LivarotEdgeGeometry> geometry_;
  std::vector<LivarotEdgeSweepData> edgeSweep_;
  std::vector<LivarotEdgeWindings> windings_;
  std::vector<LivarotPointSweepData> pointSweep_;
  std::vector<LivarotEdgeSource> sources_;
  std::vector<int32_t> copies_;  // of folded contours; empty while every edge stands for one
  int32_t changeCount_ = 0;
  std::vector<LivarotLevelChange> changes_;
  LivarotSweepStatus status_;
  LivarotCrossingQueue queue_;
  bool storageFailed_ = false;  // an append failed during a sweep or an offset
  bool onlyAcross_ = false;     // crossing tests of the running sweep
  double levelY_ = 0;           // y of the sweep's current level
  bool noteSplits_ = false;     // the running rebuild collects its near misses in splits_
  std::vector<ExactSplit> splits_;
};
