// The engine path's command list and polyline: append rules, sub-path lengths, the push family
// and its layouts, and refusals (duplicates, non-finite values, storage that cannot grow).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/livarot/LivarotPath.h"

namespace {

using Cmd = LivarotPathCommand;

// S marks the spline record and P a control record after it, as in the string MSPLZ below.
std::string PathTestKinds(const LivarotPath& path) {
  std::string out;
  for (int i = 0; i < path.CommandCount(); ++i) {
    static const char* names = "MLCSAZPF";
    out += names[path.Command(i).Kind()];
  }
  return out;
}

TEST(LivarotPath, NewPathIsEmpty) {
  LivarotPath path;
  EXPECT_EQ(path.CommandCount(), 0);
  EXPECT_EQ(path.PointCount(), 0);
  EXPECT_EQ(path.StateFlags(), 0u);
  EXPECT_EQ(path.PendingSplineIndex(), -1);
  EXPECT_EQ(path.OpenSubpathIndex(), -1);
  EXPECT_FALSE(path.IsWeighted());
  EXPECT_FALSE(path.TracksSource());
  // 20 bytes is the plain record, without weight or source data.
  EXPECT_EQ(path.PointRecordSize(), 20);
}

// Each case: a program of appends, the kinds that result and the answers of each call.
struct AppendCase {
  const char* name;
  const char* program;  // M move, L line, C cubic, Z close
  const char* kinds;
  // One answer per letter of the program: the index of the appended command, or -1 when it was
  // refused.
  std::vector<int> answers;
};

TEST(LivarotPath, AppendRules) {
  // In MLZL the close ends the sub-path, so the last line has no current point to start from and
  // is stored as a move at index 3. A refused close leaves no record, which is why MLZZ yields
  // just three commands.
  const AppendCase cases[] = {
      {"line on empty path becomes a move", "L", "M", {0}},
      {"cubic on empty path becomes a move", "C", "M", {0}},
      {"line after close becomes a move", "MLZL", "MLZM", {0, 1, 2, 3}},
      {"second close refused", "MLZZ", "MLZ", {0, 1, 2, -1}},
      {"close without sub-path", "Z", "", {-1}},
      {"two sub-paths", "MLML", "MLML", {0, 1, 2, 3}},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    LivarotPath path;
    std::vector<int> answers;
    double x = 0;
    for (const char* p = c.program; *p; ++p) {
      // Each letter gets its own x, so successive commands do not share an end point.
      x += 1;
      switch (*p) {
        case 'M': answers.push_back(path.AppendMove(x, 0)); break;
        case 'L': answers.push_back(path.AppendLine(x, 1)); break;
        case 'C': answers.push_back(path.AppendCubic(x, 2, 5, 5, 6, 6)); break;
        case 'Z': answers.push_back(path.AppendClose()); break;
      }
    }
    EXPECT_EQ(PathTestKinds(path), c.kinds);
    EXPECT_EQ(answers, c.answers);
  }
}

TEST(LivarotPath, CubicOnEmptyPathLosesTangents) {
  LivarotPath path;
  path.AppendCubic(3, 4, 9, 9, 9, 9);
  ASSERT_EQ(path.CommandCount(), 1);
  const Cmd& move = path.Command(0);
  EXPECT_EQ(move.Kind(), Cmd::kMove);
  EXPECT_EQ(move.x, 3);
  EXPECT_EQ(move.y, 4);
  // Only the end point of the cubic survives the change into a move; the fields below hold their
  // defaults, with -1 meaning that no polyline point belongs to the command yet.
  EXPECT_EQ(move.startTangentX, 0);
  EXPECT_EQ(move.polylineIndex, -1);
  EXPECT_EQ(move.parameterStart, 0.0);
  EXPECT_EQ(move.parameterEnd, 1.0);
}

TEST(LivarotPath, SubpathLengths) {
  LivarotPath closed;
  closed.AppendMove(0, 0);
  closed.AppendLine(1, 0);
  closed.AppendLine(1, 1);
  closed.AppendClose();
  // The length is stored in the move that opens the sub-path and counts the move and the close:
  // one move, two lines and one close make 4.
  EXPECT_EQ(closed.Command(0).count, 4);
  EXPECT_EQ(closed.StateFlags() & LivarotPath::kSubpathOpen, 0u);
  EXPECT_EQ(closed.OpenSubpathIndex(), -1);

  LivarotPath open;
  open.AppendMove(0, 0);
  open.AppendLine(1, 0);
  open.AppendMove(5, 5);
  // The second move ends the first sub-path and writes its length, 2. Its own count stays 0 while
  // its sub-path is still open.
  EXPECT_EQ(open.Command(0).count, 2);
  EXPECT_EQ(open.Command(2).count, 0);
  EXPECT_EQ(open.OpenSubpathIndex(), 2);
  EXPECT_NE(open.StateFlags() & LivarotPath::kSubpathOpen, 0u);

  // No move at all: nothing written, but the sub-path state is reset.
  LivarotPath none;
  none.RecordSubpathLength(3);
  EXPECT_EQ(none.StateFlags(), 0u);
}

TEST(LivarotPath, SplineFinishAndDrop) {
  LivarotPath path;
  path.AppendMove(0, 0);
  const int spline = path.OpenSpline(1);
  ASSERT_EQ(spline, 1);
  Cmd control;
  control.kindWord = Cmd::kSplineControl;
  control.x = 5;
  control.y = 10;
  ASSERT_EQ(path.AppendRecord(control), 2);
  // Both bits of the mask are set while a spline waits for its end point and are cleared together
  // once it is finished.
  EXPECT_EQ(path.StateFlags() & 5u, 5u);
  EXPECT_EQ(path.PendingSplineIndex(), 1);
  // The next line gives the spline its end point, then appends itself.
  EXPECT_EQ(path.AppendLine(10, 0), 3);
  EXPECT_EQ(path.Command(1).x, 10);
  EXPECT_EQ(path.Command(1).y, 0);
  EXPECT_EQ(path.StateFlags() & 5u, 0u);
  EXPECT_EQ(path.PendingSplineIndex(), -1);

  // A close drops an open spline with everything after it.
  path.OpenSpline(1);
  path.AppendRecord(control);
  EXPECT_EQ(path.CommandCount(), 6);
  // The commands are M, S, P, L, S, P, with the unfinished spline at index 4. The close cuts the
  // list back to four and takes index 4 itself, while the first spline stays because the line had
  // already finished it.
  EXPECT_EQ(path.AppendClose(), 4);
  EXPECT_EQ(PathTestKinds(path), "MSPLZ");

  // FinishSpline without an open spline is a line.
  LivarotPath plain;
  plain.AppendMove(0, 0);
  EXPECT_EQ(plain.FinishSpline(2, 2), 1);
  EXPECT_EQ(PathTestKinds(plain), "ML");
}

TEST(LivarotPath, SplineWithoutSubpathStartsOneOnce) {
  LivarotPath path;
  path.OpenSpline(0);
  // One call finishes the waiting spline and leaves a single move after it, not two, so the next
  // line gets index 2.
  EXPECT_EQ(path.AppendMove(4, 4), 1);
  EXPECT_EQ(PathTestKinds(path), "SM");
  EXPECT_EQ(path.StateFlags() & 5u, 0u);
  EXPECT_EQ(path.AppendLine(5, 5), 2);
}

TEST(LivarotPath, ClearAndRelease) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendLine(1, 1);
  path.PushPoint(0, 0, true);
  path.PushPoint(1, 1, false);
  // Read before clearing, to show that ClearCommands keeps the allocated storage. The polyline is
  // a separate array and keeps its two points.
  const int capacity = path.CommandCapacity();
  path.ClearCommands();
  EXPECT_EQ(path.CommandCount(), 0);
  EXPECT_EQ(path.CommandCapacity(), capacity);
  EXPECT_EQ(path.PointCount(), 2);
  EXPECT_EQ(path.StateFlags(), 0u);

  path.AppendMove(0, 0);
  path.SetWeighted(true);
  // Both arrays are freed, but the sub-path state and the weighted option are not reset, unlike
  // the flags after ClearCommands.
  path.ReleaseStorage();
  EXPECT_EQ(path.CommandCount(), 0);
  EXPECT_EQ(path.CommandCapacity(), 0);
  EXPECT_EQ(path.PointCount(), 0);
  EXPECT_EQ(path.PointCapacityBytes(), 0);
  EXPECT_EQ(path.OpenSubpathIndex(), 0);  // kept
  EXPECT_NE(path.StateFlags() & LivarotPath::kSubpathOpen, 0u);
  EXPECT_TRUE(path.IsWeighted());
  // Usable again afterwards.
  EXPECT_EQ(path.AppendMove(1, 1), 0);
}

TEST(LivarotPath, CommandGrowth) {
  LivarotPath path;
  path.AppendMove(0, 0);
  EXPECT_EQ(path.CommandCapacity(), 1);
  path.AppendLine(1, 0);
  // With one more command needed and one present, the new capacity is 1 + 2 x 1 = 3. The
  // reservation below adds 10 + 2 x 2 = 14.
  EXPECT_EQ(path.CommandCapacity(), 3);  // k + 2 x count
  path.ReserveCommands(10);
  EXPECT_EQ(path.CommandCapacity(), 14);
}

TEST(LivarotPath, PushRules) {
  LivarotPath path;
  EXPECT_EQ(path.PushPoint(1, 1, false), 0);
  EXPECT_EQ(path.PushPoint(1, 1, false), -1);  // duplicate
  EXPECT_EQ(path.PushPoint(1, 1, true), 1);    // a start is never a duplicate
  EXPECT_EQ(path.PushForcedPoint(0, 0), -1);   // after a start
  EXPECT_EQ(path.PushPoint(2, 1, false), 2);
  EXPECT_EQ(path.PushForcedPoint(99, 99), 3);  // copies the last point, not the arguments
  EXPECT_EQ(path.PushForcedPoint(0, 0), -1);   // after a forced point
  EXPECT_EQ(path.PointCount(), 4);
  // The forced point repeats the coordinates of point 2 and is still stored, so the duplicate rule
  // does not apply to it.
  const LivarotPolylinePoint forced = path.Point(3);
  EXPECT_EQ(forced.kind, LivarotPolylinePoint::kForced);
  EXPECT_EQ(forced.x, 2);
  EXPECT_EQ(forced.y, 1);
  EXPECT_EQ(path.Point(1).kind, LivarotPolylinePoint::kStart);

  LivarotPath empty;
  // An empty polyline has no last point to copy.
  EXPECT_EQ(empty.PushForcedPoint(0, 0), -1);
}

TEST(LivarotPath, NonFiniteRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  LivarotPath path;
  EXPECT_EQ(path.AppendMove(nan, 0), -1);
  EXPECT_EQ(path.AppendLine(0, inf), -1);
  // One bad tangent is enough for a refusal, even though a cubic on an empty path would drop its
  // tangents anyway.
  EXPECT_EQ(path.AppendCubic(0, 0, nan, 0, 0, 0), -1);
  EXPECT_EQ(path.CommandCount(), 0);
  // A refused move must not open a sub-path, or a later line would build on a start that was never
  // stored.
  EXPECT_EQ(path.StateFlags(), 0u);
  // Being a start exempts a point from the duplicate rule but not from the check for finite
  // values.
  EXPECT_EQ(path.PushPoint(nan, nan, true), -1);
  EXPECT_EQ(path.PushPoint(-inf, 0, false), -1);
  EXPECT_EQ(path.PointCount(), 0);
  Cmd arc;
  arc.kindWord = Cmd::kArc;
  arc.radiusX = inf;
  EXPECT_EQ(path.AppendRecord(arc), -1);
  Cmd bad;
  // The kinds in use run from 0 to 7, so 9 is outside the range.
  bad.kindWord = 9;
  EXPECT_EQ(path.AppendRecord(bad), -1);
}

// Layouts: every member of the push family writes the layout that the options select.
TEST(LivarotPath, PushLayouts) {
  struct Layout {
    bool weighted, tracked;
    int size;
  };
  // A weight adds 8 bytes to the plain 20 and source data adds 12, so both together give 40.
  for (const Layout l : {Layout{false, false, 20}, Layout{true, false, 28},
                         Layout{false, true, 32}, Layout{true, true, 40}}) {
    SCOPED_TRACE(l.size);
    LivarotPath path;
    // The options have to be set before the first push, because changing one later empties the
    // polyline.
    path.SetWeighted(l.weighted);
    path.SetSourceTracking(l.tracked);
    EXPECT_EQ(path.PointRecordSize(), l.size);
    path.PushPoint(0, 0, true);
    path.PushPointWithSource(1, 0, 7, 0.5, false);
    path.PushWeightedPoint(2, 0, 3.0, false);
    path.PushWeightedPointWithSource(3, 0, 4.0, 8, 0.25, false);
    path.PushForcedPoint(0, 0);
    ASSERT_EQ(path.PointCount(), 5);
    EXPECT_EQ(path.PointBytesInUse(), 5 * l.size);
    const LivarotPolylinePoint p1 = path.Point(1), p2 = path.Point(2), p3 = path.Point(3),
                               p4 = path.Point(4);
    // Values the layout has no room for are dropped, and reading gives the defaults: source
    // command -1, parameter 0 and weight 1. The same defaults fill fields that a push did not
    // supply.
    EXPECT_EQ(p1.sourceCommand, l.tracked ? 7 : -1);
    EXPECT_EQ(p1.weight, 1.0);
    EXPECT_EQ(p2.weight, l.weighted ? 3.0 : 1.0);
    EXPECT_EQ(p2.sourceCommand, -1);
    EXPECT_EQ(p2.sourceParameter, 0.0);
    EXPECT_EQ(p3.weight, l.weighted ? 4.0 : 1.0);
    EXPECT_EQ(p3.sourceParameter, l.tracked ? 0.25 : 0.0);
    // The forced point copies weight and source along with the position, so it reads the same as
    // point 3 in each layout.
    EXPECT_EQ(p4.x, 3);
    EXPECT_EQ(p4.weight, p3.weight);
    EXPECT_EQ(p4.sourceCommand, p3.sourceCommand);
  }
}

TEST(LivarotPath, OptionSwitchesEmptyOnlyOnChange) {
  LivarotPath path;
  path.SetWeighted(true);
  path.PushPoint(0, 0, true);
  path.PushPoint(1, 0, false);
  path.SetWeighted(true);
  EXPECT_EQ(path.PointCount(), 2);
  // A real change alters the record size, so points stored in the old layout could not be read any
  // more.
  path.SetWeighted(false);
  EXPECT_EQ(path.PointCount(), 0);
  path.PushPoint(0, 0, true);
  path.SetSourceTracking(true);
  EXPECT_EQ(path.PointCount(), 0);
}

TEST(LivarotPath, PointGrowth) {
  LivarotPath path;
  path.ResetPolyline(3);
  EXPECT_EQ(path.PointCapacityBytes(), 60);
  for (int i = 0; i < 3; ++i) path.PushPoint(i, 0, i == 0);
  EXPECT_EQ(path.PointCapacityBytes(), 60);
  path.PushPoint(9, 0, false);
  // Three records use 60 bytes, so the fourth push grows the array to 2 x 60 + 20 = 140.
  EXPECT_EQ(path.PointCapacityBytes(), 140);  // 2 x bytes in use + one record
}

// Arrays that cannot grow refuse the append and leave the path as it was.
TEST(LivarotPath, StorageCeilingRefuses) {
  LivarotPath path;
  // The ceiling is in bytes and leaves room for exactly three commands.
  path.SetStorageLimit(3 * sizeof(LivarotPathCommand));
  EXPECT_EQ(path.AppendMove(0, 0), 0);
  EXPECT_EQ(path.AppendLine(1, 0), 1);
  EXPECT_EQ(path.AppendLine(2, 0), 2);
  int refused = 0;
  for (int i = 0; i < 10; ++i) refused += path.AppendLine(i + 3, 0) < 0 ? 1 : 0;
  EXPECT_EQ(refused, 10);
  // A move would normally end the open sub-path first. When there is no room it must fail before
  // changing anything, which the flag check below confirms.
  EXPECT_EQ(path.AppendMove(9, 9), -1);
  EXPECT_EQ(path.AppendClose(), -1);
  EXPECT_EQ(path.CommandCount(), 3);
  EXPECT_EQ(path.Command(2).x, 2);
  EXPECT_NE(path.StateFlags() & LivarotPath::kSubpathOpen, 0u);  // still open, nothing lost
  EXPECT_FALSE(path.ReserveCommands(100));
  EXPECT_FALSE(path.ReserveCommands(-1));

  LivarotPath points;
  // The usual growth after three points would ask for 140 bytes. Five points are stored all the
  // same, so growth has to settle for what the ceiling allows.
  points.SetStorageLimit(100);  // five 20-byte records
  int stored = 0;
  for (int i = 0; i < 20; ++i) stored += points.PushPoint(i, 0, i == 0) >= 0 ? 1 : 0;
  EXPECT_EQ(stored, 5);
  EXPECT_EQ(points.PointCount(), 5);
  EXPECT_EQ(points.PushForcedPoint(0, 0), -1);
  EXPECT_EQ(points.Point(4).x, 4);
}

TEST(LivarotPath, ManyCommandsAndPoints) {
  LivarotPath path;
  path.AppendMove(0, 0);
  for (int i = 1; i < 100000; ++i) ASSERT_EQ(path.AppendLine(i, i % 7), i);
  EXPECT_EQ(path.AppendClose(), 100000);
  // 100000 drawing commands and the close make 100001, all in one sub-path counted from its move.
  EXPECT_EQ(path.Command(0).count, 100001);
}

}  // namespace
