// The path object of the polygon engine: a command list (moves, lines, cubics, closes and the
// record kinds splines, arcs and forced points) beside a polyline that flattening makes from the
// commands and that the graph builder and refitting consume.
//
// A path owns both arrays. Growth failures and counts past 32 bits are refused: an append or a
// push answers -1 and leaves the path unchanged. Coordinates are whatever units the caller uses.
// Not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LivarotGraph;

// One command record. Every record has the header fields; the rest is read by kind.
struct LivarotPathCommand {
  static constexpr int32_t kMove = 0;
  static constexpr int32_t kLine = 1;
  static constexpr int32_t kCubic = 2;
  static constexpr int32_t kSpline = 3;
  static constexpr int32_t kArc = 4;
  static constexpr int32_t kClose = 5;
  static constexpr int32_t kSplineControl = 6;
  static constexpr int32_t kForced = 7;
  static constexpr int32_t kKindMask = 0x0F;
  static constexpr int32_t kWeightBit = 0x10;  // the record carries a weight for its end point

  int32_t kindWord = 0;
  // -1 on creation; Flatten and FlattenWithMaxStep store the index of the command's last point.
  int32_t polylineIndex = -1;
  double parameterStart = 0.0;
  double parameterEnd = 1.0;
  // End point (move, line, cubic, spline, arc) or control point (spline control).
  double x = 0.0;
  double y = 0.0;
  // Move: sub-path length. Spline: control point count n (the n kSplineControl records follow).
  int32_t count = 0;
  // Cubic: derivatives at the two ends (3 x the control point offsets).
  double startTangentX = 0.0;
  double startTangentY = 0.0;
  double endTangentX = 0.0;
  double endTangentY = 0.0;
  // Arc: ellipse radii, rotation of its x axis in radians, and the two flags.
  double radiusX = 0.0;
  double radiusY = 0.0;
  double rotation = 0.0;
  uint8_t largeArc = 0;
  uint8_t decreasingAngle = 0;
  double weight = 1.0;  // read only when kWeightBit is set

  int32_t Kind() const { return kindWord & kKindMask; }
  bool HasWeight() const { return (kindWord & kWeightBit) != 0; }
};

// One polyline point as read back; the path stores points packed in the layout its options select
// (20, 28, 32 or 40 bytes).
struct LivarotPolylinePoint {
  static constexpr int32_t kOrdinary = 0;
  static constexpr int32_t kStart = 1;   // first point of a sub-path
  static constexpr int32_t kForced = 2;  // refitting keeps it as a segment end

  int32_t kind = kOrdinary;
  double x = 0.0;
  double y = 0.0;
  double weight = 1.0;              // 1.0 when the path is not weighted
  int32_t sourceCommand = -1;       // -1 when the path does not track sources
  double sourceParameter = 0.0;     // position along the source command, 0 at its start
};

class LivarotPath {
 public:
  // State flags.
  static constexpr uint32_t kSplineOpen = 1;
  static constexpr uint32_t kSubpathOpen = 2;
  static constexpr uint32_t kSplineRecordExists = 4;

  LivarotPath();
  ~LivarotPath();
  LivarotPath(const LivarotPath&) = delete;
  LivarotPath& operator=(const LivarotPath&) = delete;

  // ---- storage and command list ----
  // Frees both arrays; flags, indexes and options stay.
  void ReleaseStorage();
  // Empties the command list; the storage and the polyline stay.
  void ClearCommands();
  // Room for k more commands; false when the array cannot grow (nothing changes then).
  bool ReserveCommands(int k);

  // Each answers the index of the new command, or -1 when it was refused (close without an open
  // sub-path, a non-finite coordinate, an array that cannot grow).
  int AppendMove(double x, double y);
  int AppendLine(double x, double y);
  // Cubic to (x, y); the tangents are the curve's derivatives at its two ends.
  int AppendCubic(double x, double y, double startTangentX, double startTangentY,
                  double endTangentX, double endTangentY);
  int AppendClose();
  // Gives the open spline its end point: -1, or the result of the line or move it turns into.
  int FinishSpline(double x, double y);
  void DropPendingSpline();
  // Ends the open sub-path and writes its length (plus extra) into its move.
  void RecordSubpathLength(int extra);
  // Appends one record as it stands (any kind, e.g. an arc, a forced point or spline control
  // points); no sub-path or spline rules apply. Index, or -1 for a bad kind, a non-finite field
  // or full storage.
  int AppendRecord(const LivarotPathCommand& record);
  // Appends a spline record with n control points to come and opens the spline (bits 0 and 2):
  // the control points are appended with AppendRecord, the end point given by FinishSpline.
  int OpenSpline(int controlPointCount);
  // Ceiling in bytes for each of the two arrays (default and maximum: what 32-bit counts hold);
  // growth past it is refused.
  void SetStorageLimit(size_t bytes);

  uint32_t StateFlags() const { return stateFlags_; }
  int CommandCount() const { return commandCount_; }
  const LivarotPathCommand& Command(int index) const { return commands_[index]; }
  const LivarotPathCommand* Commands() const { return commands_; }
  int PendingSplineIndex() const { return pendingSplineIndex_; }
  int OpenSubpathIndex() const { return openSubpathIndex_; }
  int CommandCapacity() const { return commandCapacity_; }

  // ---- polyline ----
  void SetWeighted(bool on);
  void SetSourceTracking(bool on);
  bool IsWeighted() const { return weighted_; }
  bool TracksSource() const { return tracksSource_; }
  // Empties the polyline and makes room for n points of the current layout.
  void ResetPolyline(int n);

  // The push family: each writes the layout the options select. Index of the new point, or -1
  // (duplicate of the last point, non-finite coordinates, array that cannot grow).
  int PushPoint(double x, double y, bool isStart);
  int PushPointWithSource(double x, double y, int sourceCommand, double sourceParameter,
                          bool isStart);
  int PushWeightedPoint(double x, double y, double weight, bool isStart);
  int PushWeightedPointWithSource(double x, double y, double weight, int sourceCommand,
                                  double sourceParameter, bool isStart);
  // Repeats the last point as a forced point; the arguments are not used. -1 when the polyline
  // is empty or its last point is not an ordinary point.
  int PushForcedPoint(double x, double y);
  int PushForcedPointWithSource(double x, double y, int sourceCommand, double sourceParameter);
  int PushForcedWeightedPoint(double x, double y, double weight);
  int PushForcedWeightedPointWithSource(double x, double y, double weight, int sourceCommand,
                                        double sourceParameter);

  int PointCount() const { return pointCount_; }
  int PointRecordSize() const;
  int PointCapacityBytes() const { return pointCapacity_; }
  int PointBytesInUse() const { return pointBytes_; }
  // Index in [0, PointCount()).
  LivarotPolylinePoint Point(int index) const;

  // ---- flattening: each replaces the polyline and ends an open sub-path ----
  // Each answers false, with an empty polyline, when the points do not fit the storage.
  // Points carry their source command and parameter.
  bool FlattenTracked(double tolerance);
  // No source data; every command records the index of its last polyline point.
  bool Flatten(double tolerance);
  // As Flatten, and no straight piece is longer than 4 x tolerance (a tolerance that is not a
  // positive number cuts nothing).
  bool FlattenWithMaxStep(double tolerance);

  // ---- polyline to graph, and refitting ----
  // Adds the polyline's points and edges to the graph (none: nothing happens). keepExisting
  // false empties the graph first; closeIfNeeded closes every sub-path; pointsOnly adds nothing
  // (the fifth flag). False when the graph could not store a point or an edge.
  bool AddToGraph(LivarotGraph* graph, int pathId, bool keepExisting, bool closeIfNeeded,
                  bool pointsOnly);
  // Rebuilds the command list from the polyline as lines and cubics within the tolerance.
  void Refit(double tolerance);

  // The fitting result: end point, start tangent, end tangent (derivatives).
  struct FitResult {
    double x = 0.0;
    double y = 0.0;
    double startTangentX = 0.0;
    double startTangentY = 0.0;
    double endTangentX = 0.0;
    double endTangentY = 0.0;
  };
  // Refits the points in view as one run.
  void RefitRun(double tolerance);
  // True when the points in view are fitted within the tolerance; a failed fit leaves the result
  // untouched.
  bool FitCubic(double tolerance, FitResult& result);
  // One Newton step of parameter u toward the point of the cubic P0..P3 nearest (x, y).
  static double RefineCubicParameter(double x, double y, double p0x, double p0y, double p1x,
                                     double p1y, double p2x, double p2y, double p3x, double p3y,
                                     double u);

  // The window of the polyline that RefitRun and FitCubic see; Refit sets it per run and shows
  // the full polyline again afterwards. Out-of-range windows are clipped.
  void SetView(int first, int count);
  void ShowAllPoints();
  int ViewFirst() const { return viewFirst_; }
  int ViewCount() const { return viewCount_ < 0 ? pointCount_ : viewCount_; }

 private:
  struct Point2 {
    double x;
    double y;
  };
  // One flattening run: its options and whether a point failed to fit the storage.
  struct FlatState;

  int AppendCommandRecord(const LivarotPathCommand& record);
  int PushRecord(const LivarotPolylinePoint& point, bool isStart);
  int PushForcedRecord();
  bool GrowPoints(size_t needed);
  void WriteRecord(size_t offset, const LivarotPolylinePoint& point);
  LivarotPolylinePoint ReadRecord(size_t offset) const;

  void EndSplineBefore(double x, double y);
  bool FlattenDriver(double tolerance, bool tracked, double maxStep);
  int PushFlat(FlatState& state, double x, double y, double weight, int source, double parameter,
               bool isStart);
  void SubdivideCubic(FlatState& state, Point2 p0, Point2 t0, double w0, Point2 p3, Point2 t1,
                      double w1, double tolerance, int depth, double t0Param, double t1Param,
                      int source, double maxChord);
  void SubdivideSpline(FlatState& state, Point2 s, double ws, Point2 c, double wc, Point2 e,
                       double we, double tolerance, int depth, double t0Param, double t1Param,
                       int source, double maxChord);
  void SubdivideArc(FlatState& state, Point2 p, double wp, Point2 q, double wq, double rx,
                    double ry, double rotation, bool largeArc, bool decreasing, int source);
  void CutStraight(FlatState& state, Point2 from, double wFrom, Point2 to, double wTo,
                   double step, int source);

  bool FitWindow(int first, int count, double tolerance, FitResult& result);
  // Straight stretches, where every window's fit is exact: refitting skips their plain fits.
  bool StraightWindow(int s, int end, double tolerance);
  int FindStraightBlock(int s, int limit, double tolerance);
  bool StraightDeterminantHolds(int s, int end) const;

  uint32_t stateFlags_ = 0;
  int32_t commandCapacity_ = 0;
  int32_t commandCount_ = 0;
  LivarotPathCommand* commands_ = nullptr;
  int32_t pendingSplineIndex_ = -1;
  int32_t openSubpathIndex_ = -1;
  bool weighted_ = false;
  bool tracksSource_ = false;
  int32_t pointCount_ = 0;
  int32_t pointCapacity_ = 0;
  int32_t pointBytes_ = 0;
  unsigned char* points_ = nullptr;
  int32_t viewFirst_ = 0;
  int32_t viewCount_ = -1;  // -1: the whole polyline
  size_t storageLimit_ = static_cast<size_t>(INT32_MAX);
  std::vector<double> fitX_, fitY_, fitU_, blockChord_;
};
