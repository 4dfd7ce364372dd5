/*
 * Keeps two heap arrays that grow by realloc: fixed-size command records and a packed byte buffer
 * of polyline points. Moves, lines and cubics check their coordinates, make room, settle an open
 * spline and then hand a record to AppendCommandRecord; the state flags tell them whether a spline
 * or a sub-path is open. Point pushes meet in PushRecord or PushForcedRecord, which grow the
 * buffer and write through WriteRecord. The weight and source options fix the size of a point
 * record, so they belong before the pushes: changing one empties the polyline.
 */
#include "geometry/livarot/LivarotPath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Capacities and byte counts are kept in int32_t members, so a limit above this value would not
// survive the narrowing casts.
constexpr size_t kLivarotPathMaxBytes = static_cast<size_t>(std::numeric_limits<int32_t>::max());

bool LivarotPathFinite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Tests all twelve double fields whatever the kind, so a line with a NaN radius is refused too.
bool LivarotPathRecordFinite(const LivarotPathCommand& r) {
  const double values[] = {r.parameterStart, r.parameterEnd, r.x, r.y,
                           r.startTangentX, r.startTangentY, r.endTangentX, r.endTangentY,
                           r.radiusX, r.radiusY, r.rotation, r.weight};
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

LivarotPath::LivarotPath() = default;

LivarotPath::~LivarotPath() { ReleaseStorage(); }

void LivarotPath::ReleaseStorage() {
  std::free(commands_);
  commands_ = nullptr;
  commandCount_ = 0;
  commandCapacity_ = 0;
  std::free(points_);
  points_ = nullptr;
  pointCount_ = 0;
  pointCapacity_ = 0;
  pointBytes_ = 0;
}

void LivarotPath::ClearCommands() {
  commandCount_ = 0;
  pendingSplineIndex_ = -1;
  openSubpathIndex_ = -1;
  stateFlags_ = 0;
}

// Lowering the limit does not shrink an array that is already larger; it stops further growth.
void LivarotPath::SetStorageLimit(size_t bytes) {
  storageLimit_ = bytes < kLivarotPathMaxBytes ? bytes : kLivarotPathMaxBytes;
}

bool LivarotPath::ReserveCommands(int k) {
  if (k < 0) return false;
  const int64_t needed = static_cast<int64_t>(commandCount_) + k;
  if (needed <= commandCapacity_) return true;
  // The sum is done in 64 bits so that doubling cannot overflow. With 10 records and k = 1 it asks
  // for 21; if the limit holds 15, the capacity becomes 15, and if it holds 10, the call is
  // refused because 11 are needed.
  int64_t capacity = static_cast<int64_t>(k) + 2 * static_cast<int64_t>(commandCount_);
  // Geometric growth, clipped to the ceiling so that the last records still fit.
  const int64_t maxRecords = static_cast<int64_t>(storageLimit_ / sizeof(LivarotPathCommand));
  if (capacity > maxRecords) capacity = maxRecords;
  if (capacity < needed) return false;
  // The result goes into a separate pointer because a failed realloc leaves the old block
  // allocated and still owned here. Growth may move the block, which invalidates references
  // obtained from Command() or Commands().
  void* grown = std::realloc(commands_, static_cast<size_t>(capacity) * sizeof(LivarotPathCommand));
  if (grown == nullptr) return false;
  commands_ = static_cast<LivarotPathCommand*>(grown);
  commandCapacity_ = static_cast<int32_t>(capacity);
  return true;
}

int LivarotPath::AppendCommandRecord(const LivarotPathCommand& record) {
  if (!ReserveCommands(1)) return -1;
  const int index = commandCount_;
  commands_[index] = record;
  // These three fields are reset whatever the caller's record held, since they describe a
  // flattening that has not happened yet.
  commands_[index].polylineIndex = -1;
  commands_[index].parameterStart = 0.0;
  commands_[index].parameterEnd = 1.0;
  ++commandCount_;
  return index;
}

int LivarotPath::AppendRecord(const LivarotPathCommand& record) {
  // Bits outside the kind and weight masks are refused, and so are kinds 8 to 15, which fit the
  // mask but have no meaning. 0x13 passes as a weighted spline; 0x18 has kind 8 and fails.
  if ((record.kindWord & ~(LivarotPathCommand::kKindMask | LivarotPathCommand::kWeightBit)) != 0 ||
      record.Kind() > LivarotPathCommand::kForced || !LivarotPathRecordFinite(record)) {
    return -1;
  }
  return AppendCommandRecord(record);
}

int LivarotPath::OpenSpline(int controlPointCount) {
  if (controlPointCount < 0) return -1;
  LivarotPathCommand record;
  record.kindWord = LivarotPathCommand::kSpline;
  record.count = controlPointCount;
  const int index = AppendCommandRecord(record);
  if (index < 0) return -1;
  pendingSplineIndex_ = index;
  stateFlags_ |= kSplineOpen | kSplineRecordExists;
  return index;
}

// A move, line or cubic that arrives while a spline is open lends its own point to the spline as
// end point. Callers reserve their record first, so a refused append does not finish the spline.
void LivarotPath::EndSplineBefore(double x, double y) {
  if ((stateFlags_ & kSplineOpen) == 0) return;
  if ((stateFlags_ & kSubpathOpen) != 0) {
    FinishSpline(x, y);
    return;
  }
  // A spline without a sub-path has no start; the command that follows starts one itself
  // (going through FinishSpline here would append that move twice).
  stateFlags_ &= ~(kSplineOpen | kSplineRecordExists);
  pendingSplineIndex_ = -1;
}

int LivarotPath::AppendMove(double x, double y) {
  if (!LivarotPathFinite(x, y)) return -1;
  if (!ReserveCommands(1)) return -1;
  EndSplineBefore(x, y);
  // Has to run before the new move is appended, because the backward search would otherwise stop
  // at that one. For move, line, line it stores 3 - 0 + 0 = 3.
  if ((stateFlags_ & kSubpathOpen) != 0) RecordSubpathLength(0);
  LivarotPathCommand record;
  record.kindWord = LivarotPathCommand::kMove;
  record.x = x;
  record.y = y;
  const int index = AppendCommandRecord(record);
  openSubpathIndex_ = index;
  stateFlags_ |= kSubpathOpen;
  return index;
}

int LivarotPath::AppendLine(double x, double y) {
  if (!LivarotPathFinite(x, y)) return -1;
  if (!ReserveCommands(1)) return -1;
  EndSplineBefore(x, y);
  // After a close no sub-path is open, so a line becomes a move to its own end point, and the
  // index returned is that of the move.
  if ((stateFlags_ & kSubpathOpen) == 0) return AppendMove(x, y);
  LivarotPathCommand record;
  record.kindWord = LivarotPathCommand::kLine;
  record.x = x;
  record.y = y;
  return AppendCommandRecord(record);
}

int LivarotPath::AppendCubic(double x, double y, double startTangentX, double startTangentY,
                             double endTangentX, double endTangentY) {
  if (!LivarotPathFinite(x, y) || !LivarotPathFinite(startTangentX, startTangentY) ||
      !LivarotPathFinite(endTangentX, endTangentY)) {
    return -1;
  }
  if (!ReserveCommands(1)) return -1;
  EndSplineBefore(x, y);
  // Without a start point there is no curve to describe: the tangents are dropped and a move to
  // the end point remains.
  if ((stateFlags_ & kSubpathOpen) == 0) return AppendMove(x, y);
  LivarotPathCommand record;
  record.kindWord = LivarotPathCommand::kCubic;
  record.x = x;
  record.y = y;
  record.startTangentX = startTangentX;
  record.startTangentY = startTangentY;
  record.endTangentX = endTangentX;
  record.endTangentY = endTangentY;
  return AppendCommandRecord(record);
}

int LivarotPath::AppendClose() {
  if ((stateFlags_ & kSplineOpen) != 0) DropPendingSpline();
  if ((stateFlags_ & kSubpathOpen) == 0) return -1;
  // Room first, so that a refused close leaves the sub-path as it was.
  if (!ReserveCommands(1)) return -1;
  // The extra 1 counts the close that is appended next: move, line, line, close gives 3 - 0 + 1 =
  // 4. The close record keeps zero coordinates, as flattening takes its point from the start of
  // the sub-path.
  RecordSubpathLength(1);
  LivarotPathCommand record;
  record.kindWord = LivarotPathCommand::kClose;
  return AppendCommandRecord(record);
}

int LivarotPath::FinishSpline(double x, double y) {
  if ((stateFlags_ & kSplineOpen) == 0) return AppendLine(x, y);
  if ((stateFlags_ & kSubpathOpen) == 0) {
    // Clear the spline first: the move would otherwise come back here.
    stateFlags_ &= ~(kSplineOpen | kSplineRecordExists);
    pendingSplineIndex_ = -1;
    return AppendMove(x, y);
  }
  if (!LivarotPathFinite(x, y)) return -1;
  if ((stateFlags_ & kSplineRecordExists) != 0 && pendingSplineIndex_ >= 0 &&
      pendingSplineIndex_ < commandCount_) {
    LivarotPathCommand& record = commands_[pendingSplineIndex_];
    record.x = x;
    record.y = y;
    if (record.HasWeight()) record.weight = 1.0;
  }
  pendingSplineIndex_ = -1;
  stateFlags_ &= ~(kSplineOpen | kSplineRecordExists);
  // The end point went into an existing record and nothing was appended, so -1 is also the answer
  // on success here.
  return -1;
}

// Cutting the count back to the spline's index removes the spline record together with everything
// appended after it, such as its control points.
void LivarotPath::DropPendingSpline() {
  stateFlags_ &= ~(kSplineOpen | kSplineRecordExists);
  if (pendingSplineIndex_ >= 0) {
    if (pendingSplineIndex_ < commandCount_) commandCount_ = pendingSplineIndex_;
    pendingSplineIndex_ = -1;
  }
}

// Searches backward for the latest move instead of using openSubpathIndex_, so a move added
// through AppendRecord is found as well. When there is no move, no length is written but the
// sub-path still ends.
void LivarotPath::RecordSubpathLength(int extra) {
  for (int i = commandCount_ - 1; i >= 0; --i) {
    if (commands_[i].Kind() == LivarotPathCommand::kMove) {
      commands_[i].count = commandCount_ - i + extra;
      break;
    }
  }
  stateFlags_ &= ~kSubpathOpen;
  openSubpathIndex_ = -1;
}

// ---- polyline ----

int LivarotPath::PointRecordSize() const {
  // A 4-byte kind and two 8-byte coordinates make 20; the weight adds 8, the source index and
  // parameter add 4 + 8. This must agree with what WriteRecord and ReadRecord copy.
  int size = 20;
  if (weighted_) size += 8;
  if (tracksSource_) size += 12;
  return size;
}

void LivarotPath::SetWeighted(bool on) {
  if (weighted_ == on) return;
  // The option changes before the reset so that room is computed with the new record size. The old
  // points have to go because their bytes cannot be read in the new layout.
  weighted_ = on;
  ResetPolyline(pointCount_);
}

void LivarotPath::SetSourceTracking(bool on) {
  if (tracksSource_ == on) return;
  tracksSource_ = on;
  ResetPolyline(pointCount_);
}

void LivarotPath::ResetPolyline(int n) {
  pointCount_ = 0;
  pointBytes_ = 0;
  viewFirst_ = 0;
  viewCount_ = -1;
  // A failure to grow is not reported here; a later push tries again and answers -1 if it fails
  // too.
  if (n > 0) GrowPoints(static_cast<size_t>(n) * static_cast<size_t>(PointRecordSize()));
}

// Allocates exactly what is asked, leaving spare room to the callers. On failure the old buffer
// and its contents stay valid.
bool LivarotPath::GrowPoints(size_t needed) {
  if (needed <= static_cast<size_t>(pointCapacity_)) return true;
  if (needed > storageLimit_) return false;
  void* grown = std::realloc(points_, needed);
  if (grown == nullptr) return false;
  points_ = static_cast<unsigned char*>(grown);
  pointCapacity_ = static_cast<int32_t>(needed);
  return true;
}

// Copies bytes because the packed offsets, such as 4 for x, need not be aligned for a double. The
// caller must have made room; values the layout has no place for are dropped.
void LivarotPath::WriteRecord(size_t offset, const LivarotPolylinePoint& point) {
  unsigned char* at = points_ + offset;
  std::memcpy(at, &point.kind, 4);
  std::memcpy(at + 4, &point.x, 8);
  std::memcpy(at + 12, &point.y, 8);
  at += 20;
  if (weighted_) {
    std::memcpy(at, &point.weight, 8);
    at += 8;
  }
  if (tracksSource_) {
    std::memcpy(at, &point.sourceCommand, 4);
    std::memcpy(at + 4, &point.sourceParameter, 8);
  }
}

// Fields that the layout lacks keep their defaults, so a reader gets weight 1.0 and source -1
// without asking for the options.
LivarotPolylinePoint LivarotPath::ReadRecord(size_t offset) const {
  LivarotPolylinePoint point;
  const unsigned char* at = points_ + offset;
  std::memcpy(&point.kind, at, 4);
  std::memcpy(&point.x, at + 4, 8);
  std::memcpy(&point.y, at + 12, 8);
  at += 20;
  if (weighted_) {
    std::memcpy(&point.weight, at, 8);
    at += 8;
  }
  if (tracksSource_) {
    std::memcpy(&point.sourceCommand, at, 4);
    std::memcpy(&point.sourceParameter, at + 4, 8);
  }
  return point;
}

LivarotPolylinePoint LivarotPath::Point(int index) const {
  // Records share one size, so point 3 of a 28-byte layout starts at byte 84. The index is not
  // range-checked.
  return ReadRecord(static_cast<size_t>(index) * static_cast<size_t>(PointRecordSize()));
}

int LivarotPath::PushRecord(const LivarotPolylinePoint& point, bool isStart) {
  if (!LivarotPathFinite(point.x, point.y)) return -1;
  const size_t size = static_cast<size_t>(PointRecordSize());
  const size_t used = static_cast<size_t>(pointBytes_);
  if (used + size > static_cast<size_t>(pointCapacity_)) {
    // Geometric growth, clipped to the ceiling so that the last records still fit.
    size_t wanted = 2 * used + size;
    if (wanted > storageLimit_) wanted = storageLimit_;
    if (wanted < used + size || !GrowPoints(wanted)) return -1;
  }
  // The comparison is exact and looks at the previous point alone. A start point skips it, so a
  // sub-path that begins where the last one ended still gets its own start record.
  if (pointCount_ > 0 && !isStart) {
    const LivarotPolylinePoint last = ReadRecord(used - size);
    if (point.x == last.x && point.y == last.y) return -1;
  }
  LivarotPolylinePoint stored = point;
  stored.kind = isStart ? LivarotPolylinePoint::kStart : LivarotPolylinePoint::kOrdinary;
  WriteRecord(used, stored);
  const int index = pointCount_;
  ++pointCount_;
  pointBytes_ += static_cast<int32_t>(size);
  return index;
}

// The copy keeps the last point's weight and source and differs in kind. Since the copy is then
// the last point, a second forced point in a row is refused, as is one right after a start point.
int LivarotPath::PushForcedRecord() {
  if (pointCount_ == 0) return -1;
  const size_t size = static_cast<size_t>(PointRecordSize());
  const size_t used = static_cast<size_t>(pointBytes_);
  LivarotPolylinePoint last = ReadRecord(used - size);
  if (last.kind != LivarotPolylinePoint::kOrdinary) return -1;
  if (used + size > static_cast<size_t>(pointCapacity_)) {
    size_t wanted = 2 * used + size;
    if (wanted > storageLimit_) wanted = storageLimit_;
    if (wanted < used + size || !GrowPoints(wanted)) return -1;
  }
  last.kind = LivarotPolylinePoint::kForced;
  WriteRecord(used, last);
  const int index = pointCount_;
  ++pointCount_;
  pointBytes_ += static_cast<int32_t>(size);
  return index;
}

int LivarotPath::PushPoint(double x, double y, bool isStart) {
  LivarotPolylinePoint point;
  point.x = x;
  point.y = y;
  return PushRecord(point, isStart);
}

int LivarotPath::PushPointWithSource(double x, double y, int sourceCommand,
                                     double sourceParameter, bool isStart) {
  LivarotPolylinePoint point;
  point.x = x;
  point.y = y;
  point.sourceCommand = sourceCommand;
  point.sourceParameter = sourceParameter;
  return PushRecord(point, isStart);
}

int LivarotPath::PushWeightedPoint(double x, double y, double weight, bool isStart) {
  LivarotPolylinePoint point;
  point.x = x;
  point.y = y;
  point.weight = weight;
  return PushRecord(point, isStart);
}

int LivarotPath::PushWeightedPointWithSource(double x, double y, double weight,
                                             int sourceCommand, double sourceParameter,
                                             bool isStart) {
  LivarotPolylinePoint point;
  point.x = x;
  point.y = y;
  point.weight = weight;
  point.sourceCommand = sourceCommand;
  point.sourceParameter = sourceParameter;
  return PushRecord(point, isStart);
}

int LivarotPath::PushForcedPoint(double, double) { return PushForcedRecord(); }

int LivarotPath::PushForcedPointWithSource(double, double, int, double) {
  return PushForcedRecord();
}

int LivarotPath::PushForcedWeightedPoint(double, double, double) { return PushForcedRecord(); }

int LivarotPath::PushForcedWeightedPointWithSource(double, double, double, int, double) {
  return PushForcedRecord();
}

void LivarotPath::SetView(int first, int count) {
  if (first < 0) first = 0;
  // The start is clipped before the count, which depends on it. With 10 points, (7, 5) becomes
  // first 7, count 3, while (-2, 5) becomes first 0, count 5.
  if (first > pointCount_) first = pointCount_;
  if (count < 0) count = 0;
  if (count > pointCount_ - first) count = pointCount_ - first;
  viewFirst_ = first;
  viewCount_ = count;
}

void LivarotPath::ShowAllPoints() {
  viewFirst_ = 0;
  // Unlike a stored count, -1 makes ViewCount follow the polyline as it grows.
  viewCount_ = -1;
}
