// The cut order: nesting by containment, the four sweep strategies with their jump tests, the box
// distance, and the depth-first emission into a command builder. Random nested shapes are checked
// against GEOS, which decides containment independently of our contour test.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/TDW_CutObjectSorter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Device units equal design units: 96 per inch, no output turn.
class OrderCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  OrderCutter() {
    settings.unitsPerInchX = 96;
    settings.unitsPerInchY = 96;
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  // Leaves the point as it is. The contour ids depend on this, since they are looked up by the
  // emitted start coordinates.
  void AdjustDevicePoint(double*, double*) override {}
};

// Contour ids by the point each contour starts at (rounded to 1/1024 unit). The cut order stamps
// every contour with its object's stroke colour, so the id cannot ride on the colour: the builder
// learns it at the contour's first move. Device units equal design units here.
std::map<std::pair<long long, long long>, int>& OrderIds() {
  // One map for the whole test program, so ids stay in it until SetUp of the next fixture case
  // clears them.
  static std::map<std::pair<long long, long long>, int> ids;
  return ids;
}
// Rounding absorbs tiny floating-point differences between the point registered and the point
// emitted: 30 and 30.0001 both become 30720. Two contours that start at the same rounded point
// share a key, so the contours of a case need different start points.
std::pair<long long, long long> OrderKey(double x, double y) { return {std::llround(x * 1024), std::llround(y * 1024)}; }

// Logs actions, tools, contours (by their id), moves and blackout brackets.
class LoggingBuilder : public CDW_KoltCommandBuilderBase {
 public:
  std::vector<std::string> log;
  std::vector<int> contours;  // contour ids in emission order
  // The value npos means that no contour is waiting for its first move.
  std::size_t pendingContour = std::string::npos;  // log slot of the contour whose move is awaited
  void ActionCut() override { log.push_back("cut"); }
  void ActionDraw() override { log.push_back("draw"); }
  void ActionScore() override { log.push_back("score"); }
  void SetToolIndex(std::int32_t index) override {
    toolIndex = index;
    log.push_back("tool" + std::to_string(index));
  }
  // The colour is set before the contour's start is known, so a placeholder holds its place in the
  // log. The first move that follows replaces it with the id, even when a blackout bracket has
  // been logged in between.
  void SetColor(std::int32_t) override {
    pendingContour = log.size();
    log.push_back("c?");
  }
  void MoveTo(double x, double y) override {
    // Only the first move after a colour names a contour; later moves are logged as plain moves.
    if (pendingContour != std::string::npos) {
      auto found = OrderIds().find(OrderKey(x, y));
      // A start that no polygon registered gives -1, which the random test rejects.
      const int id = found == OrderIds().end() ? -1 : found->second;
      contours.push_back(id);
      log[pendingContour] = "c" + std::to_string(id);
      pendingContour = std::string::npos;
    }
    log.push_back("m");
  }
  void BeginBlackout() override { log.push_back("b+"); }
  void EndBlackout() override { log.push_back("b-"); }
};

struct OrderPt {
  double x, y;
};

// Needs at least one point. The outline is closed by an explicit line back to the start as well as
// by the flag, and the id is registered under the first point. The caller takes over the new path.
CDW_KoltPath* OrderPolygon(const std::vector<OrderPt>& points, int id) {
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].x, points[i].y);
  contour->LineTo(points[0].x, points[0].y);
  contour->closed = 1;
  // A later contour with the same start overwrites the id of the earlier one.
  OrderIds()[OrderKey(points[0].x, points[0].y)] = id;
  return contour;
}

// The corner with the smallest x and y comes first and so becomes the key of the id: a square at
// (30, 30) with side 40 spans 30 to 70 and is found under (30, 30).
std::vector<OrderPt> OrderSquare(double x, double y, double side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Type 0 is cut, 1 is drawn and 2 is scored, as the logs expected below show. The object is
// returned without an owner, so each caller hands it to Keep, a group or a scene.
CDW_KoltObject* ObjectOf(std::vector<CDW_KoltPath*> contours, std::int32_t type = 0, std::int32_t tool = 0) {
  auto* object = new CDW_KoltObjectShape();
  for (CDW_KoltPath* contour : contours) object->GetPathList()->AppendPath(contour);
  object->SetCutDrawType(type);
  object->SetTool(tool);
  return object;
}

// Owns the objects of a case and runs the sorter over them.
class CutOrder : public ::testing::Test {
 protected:
  OrderCutter cutter;
  // The sorter works on raw pointers to these objects, so they have to live as long as any sorter
  // that uses them.
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;

  void SetUp() override {
    // The alignment is set through a free function and not through the fixture, so every case
    // starts by setting the same values.
    SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
    // Many cases start a contour at (0, 0); without this, an id left by an earlier case could be
    // found there.
    OrderIds().clear();
  }

  CDW_KoltObject* Keep(CDW_KoltObject* object) {
    owned.emplace_back(object);
    return object;
  }
  // The objects come in the order in which they were kept, which is the order the sorter receives
  // them in.
  std::vector<CDW_KoltObject*> All() const {
    std::vector<CDW_KoltObject*> list;
    for (const auto& object : owned) list.push_back(object.get());
    return list;
  }
  struct Emitted {
    std::vector<std::string> log;
    std::vector<int> contours;
  };
  // Each call uses a sorter and a builder of its own, so runs with different strategies share only
  // the objects. The log and the ids are copied out before the builder goes away.
  Emitted Run(const std::vector<CDW_KoltObject*>& objects, int strategy, int flags) {
    TDW_CutObjectSorter sorter;
    sorter.Init();
    sorter.SetObjects(objects, true);
    sorter.Sort(strategy, flags);
    LoggingBuilder builder;
    EXPECT_EQ(sorter.Emit(&cutter, builder), 1);
    sorter.Destroy();
    return {builder.log, builder.contours};
  }
};

// One line of text lets a case compare the whole command sequence at once and shows it in full
// when it differs.
std::string Joined(const std::vector<std::string>& log) {
  std::string text;
  for (const std::string& item : log) text += (text.empty() ? "" : " ") + item;
  return text;
}

// ---- strategies on bare boxes ----

struct Box {
  double minX, minY, maxX, maxY;
};

// A top-level list of plain entries with the given boxes; ids are the positions.
class BoxList {
 public:
  TDW_CutEntryList list;
  // The entries have a box but no contour, which is enough for ordering because the walks look
  // only at the edges.
  explicit BoxList(const std::vector<Box>& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      auto* entry = new CDW_KoltCutObjectSorterEntry();
      entry->minX = boxes[i].minX;
      entry->minY = boxes[i].minY;
      entry->maxX = boxes[i].maxX;
      entry->maxY = boxes[i].maxY;
      ids[entry] = static_cast<int>(i);
      list.Append(entry);
    }
  }
  // Orders the list directly, without Sort, using the jump limits that Init sets. The list is
  // reordered in place, so a second call would start from the result of the first.
  std::vector<int> Ordered(int strategy, int flags = 0) {
    TDW_CutObjectSorter sorter;
    sorter.Init();
    sorter.strategy = strategy;
    sorter.flags = flags;
    list.Order(sorter, 0);
    std::vector<int> order;
    for (CDW_KoltCutObjectSorterEntry* entry : list.entries) order.push_back(ids[entry]);
    return order;
  }
  // Keyed by pointer, because ordering moves the pointers about while the entries themselves stay
  // where they are.
  std::map<const CDW_KoltCutObjectSorterEntry*, int> ids;
};

Box BoxAt(double x, double y, double size = 10) { return {x, y, x + size, y + size}; }

// The expected values are positions in boxes, listed in the order of the walk.
struct SweepCase {
  const char* name;
  int strategy;
  std::vector<Box> boxes;
  std::vector<int> expected;
};

// In the first case box 1 starts, since 0 and 50 share a row and its x of 100 is the smaller. From
// there box 2 is 90 across and 140 down, about 166 away, while box 0 is 190 across and 40 up,
// about 194 away. The nearer one is within the limit, which gives 1, 2, 0.
TEST(CutOrderStrategy, SweepsAndJumps) {
  // The snaking case goes from box 1 straight down to box 3, 150 away, although the sweep would
  // return to box 2, about 175 away. When the same step is 400, it is refused and box 2 comes
  // next. The default vertical limit therefore lies above 150 and not above 400.
  const std::vector<SweepCase> cases = {
      {"rows from the top: 0 and 50 share a row, the lower min x starts",
       0,
       {BoxAt(300, 0), BoxAt(100, 50), BoxAt(0, 200)},
       {1, 2, 0}},
      {"rows from the top: the entry 400 below the row's right end is too far; the sweep goes on",
       0,
       {BoxAt(0, 0), BoxAt(100, 0), BoxAt(0, 410), BoxAt(100, 410)},
       {0, 1, 2, 3}},
      {"rows from the top: 150 below is near enough, so the rows snake",
       0,
       {BoxAt(0, 0), BoxAt(100, 0), BoxAt(0, 160), BoxAt(100, 160)},
       {0, 1, 3, 2}},
      {"rows from the top: a nearer entry below the first one is taken",
       0,
       {BoxAt(0, 0), BoxAt(1000, 0), BoxAt(0, 150)},
       {0, 2, 1}},
      {"rows from the bottom start at the largest max y, right first",
       1,
       {BoxAt(0, 0), BoxAt(500, 300), BoxAt(0, 300)},
       {1, 2, 0}},
      {"columns from the left: equal min x, the earlier entry first",
       2,
       {BoxAt(50, 500), BoxAt(50, 0), BoxAt(400, 0)},
       {0, 1, 2}},
      {"columns from the left: a jump of 400 across is refused",
       2,
       {BoxAt(0, 0), BoxAt(10, 2000), BoxAt(420, 0)},
       {0, 1, 2}},
      {"columns from the left: the nearer entry within the limit is taken",
       2,
       {BoxAt(0, 0), BoxAt(10, 2000), BoxAt(150, 0)},
       {0, 2, 1}},
      {"columns from the right start at the largest max x",
       3,
       {BoxAt(0, 0), BoxAt(900, 0), BoxAt(400, 0)},
       {1, 2, 0}},
      {"one entry stays", 0, {BoxAt(5, 5)}, {0}},
      {"a code outside 0..3 keeps the order", 7, {BoxAt(900, 900), BoxAt(0, 0), BoxAt(400, 0)}, {0, 1, 2}},
      {"a negative code keeps the order", -1, {BoxAt(900, 900), BoxAt(0, 0)}, {0, 1}},
  };
  for (const SweepCase& c : cases) {
    BoxList boxes(c.boxes);
    EXPECT_EQ(boxes.Ordered(c.strategy), c.expected) << c.name;
  }
}

// With no entry to start from, each sweep has to end before it takes a first one.
TEST(CutOrderStrategy, EmptyListStaysEmpty) {
  for (int strategy = 0; strategy < 4; ++strategy) {
    BoxList boxes({});
    EXPECT_TRUE(boxes.Ordered(strategy).empty()) << strategy;
  }
}

// Here c is the box measured and r the one it is measured from; the two gaps are what the function
// writes through its pointers.
struct DistanceCase {
  const char* name;
  Box c, r;
  double distance, horizontalGap, verticalGap;
};

// For boxes side by side, 0..10 and 13..20 leave 3 across; the tops differ by 4 and the bottoms by
// 20, so 4 is used and the distance is 5. Overlap does not mean zero: two identical boxes 20 high
// are 20 apart. In the last case the gap is cut to 2 while the distance stays 2.7.
TEST(CutOrderStrategy, BoxDistance) {
  const std::vector<DistanceCase> cases = {
      {"identical boxes: the height, no horizontal gap", {0, 0, 10, 20}, {0, 0, 10, 20}, 20, 0, 20},
      {"left and above: corner to corner", {0, 0, 10, 10}, {13, 14, 20, 20}, 5, 3, 4},
      {"left and below: corner to corner", {0, 24, 10, 30}, {13, 0, 20, 20}, 5, 3, 4},
      {"right and above", {30, 0, 40, 10}, {0, 14, 27, 20}, 5, 3, 4},
      {"side by side: smaller of the top and bottom differences", {0, 0, 10, 10}, {13, 4, 20, 30}, 5, 3, 4},
      {"side by side, bottoms nearer", {30, 0, 40, 10}, {0, -20, 27, 6}, 5, 3, 4},
      {"above one another: smaller of the left and right differences",
       {0, 0, 10, 10},
       {3, 14, 30, 20},
       5,
       3,
       4},
      {"below, right edges nearer", {0, 24, 10, 30}, {-20, 0, 6, 20}, std::sqrt(32.0), 4, 4},
      {"overlapping boxes: a negative vertical gap", {0, 0, 10, 10}, {0, 5, 10, 15}, 15, 0, 15},
      {"fractions are truncated in the gaps", {0, 0, 10, 10}, {12.7, 0, 20, 10}, 2.7, 2, 0},
  };
  for (const DistanceCase& c : cases) {
    CDW_KoltCutObjectSorterEntry a, b;
    a.minX = c.c.minX, a.minY = c.c.minY, a.maxX = c.c.maxX, a.maxY = c.c.maxY;
    b.minX = c.r.minX, b.minY = c.r.minY, b.maxX = c.r.maxX, b.maxY = c.r.maxY;
    // No case expects a negative gap, so a value the function failed to write would show up as -1.
    double h = -1, v = -1;
    EXPECT_NEAR(BoxDistance(a, b, &h, &v), c.distance, 1e-9) << c.name;
    // Truncated gaps are whole numbers and can be compared exactly; the distance comes from a
    // square root in some cases and needs a tolerance.
    EXPECT_EQ(h, c.horizontalGap) << c.name;
    EXPECT_EQ(v, c.verticalGap) << c.name;
  }
}

// Kind 0 gives strategy 2, columns from the left, at orientation 0 and strategy 0, rows from the
// top, otherwise. Kinds without a row of their own, such as 7 and -1, give 1 at either
// orientation.
TEST(CutOrderStrategy, JobPreparationTable) {
  struct Row {
    int kind;
    int orientation0, other;
  };
  for (const Row& row : std::vector<Row>{{0, 2, 0}, {2, 2, 1}, {3, 3, 1}, {1, 1, 1}, {7, 1, 1}, {-1, 1, 1}}) {
    EXPECT_EQ(CutOrderStrategyFor(row.kind, 0), row.orientation0) << row.kind;
    EXPECT_EQ(CutOrderStrategyFor(row.kind, 1), row.other) << row.kind;
    // An orientation of 5 has to act like 1: only zero is told apart from the rest.
    EXPECT_EQ(CutOrderStrategyFor(row.kind, 5), row.other) << row.kind;
  }
}

// ---- nesting and emission ----

TEST_F(CutOrder, LetterOCutsTheInnerContourFirstInBlackout) {
  Keep(ObjectOf({OrderPolygon(OrderSquare(0, 0, 100), 1), OrderPolygon(OrderSquare(30, 30, 40), 2)}));
  TDW_CutObjectSorter sorter;
  sorter.Init();
  sorter.SetObjects(All(), true);
  sorter.Sort(0, TDW_CutObjectSorter::kFlagCompoundsFirst);
  // The object yields one compound, the compound holds the outer contour, and the outer contour
  // holds the inner one. The checks below go down this chain level by level.
  ASSERT_EQ(sorter.cutList.entries.size(), 1u);
  CDW_KoltCutObjectSorterEntry* compound = sorter.cutList.entries[0];
  EXPECT_EQ(compound->IsCompound(), 1);
  ASSERT_EQ(compound->children.entries.size(), 1u);
  CDW_KoltCutObjectSorterEntry* outer = compound->children.entries[0];
  EXPECT_EQ(outer->contour, owned[0]->GetPathList()->paths[0]);
  ASSERT_EQ(outer->children.entries.size(), 1u);
  EXPECT_EQ(outer->children.entries[0]->contour, owned[0]->GetPathList()->paths[1]);
  EXPECT_EQ(outer->children.entries[0]->contour->role, CDW_KoltPath::kRoleInner);
  // The compound takes its box from the outer contour, 0 to 100, and not from the hole at 30 to
  // 70.
  EXPECT_EQ(compound->minX, 0);
  EXPECT_EQ(compound->maxY, 100);
  LoggingBuilder builder;
  EXPECT_EQ(sorter.Emit(&cutter, builder), 1);
  // The action and tool appear once for each of the two contours. The outer one sets them first,
  // but its own path waits until its child has gone out, so c2 precedes c1. Only the inner
  // contour's move stands inside the blackout brackets.
  EXPECT_EQ(Joined(builder.log), "cut tool0 cut tool0 c2 b+ m b- c1 m");
  sorter.Destroy();
  // Destroy empties both the tree and the object list.
  EXPECT_TRUE(sorter.cutList.entries.empty());
  EXPECT_TRUE(sorter.objects.empty());
}

TEST_F(CutOrder, ContourBeforeItsSurroundingOneMovesUnderIt) {
  // inner first, then the outer one, then one in the ring beside the hole
  Keep(ObjectOf({OrderPolygon(OrderSquare(30, 30, 20), 2), OrderPolygon(OrderSquare(0, 0, 100), 1),
                 OrderPolygon(OrderSquare(70, 70, 10), 3)}));
  // The outer contour is the second to arrive, so it has to take in the entry already placed.
  // Strategy 2 then walks the two inner squares by their left edges, 30 before 70, and the
  // surrounding contour follows them.
  Emitted builder = Run(All(), 2, TDW_CutObjectSorter::kFlagCompoundsFirst);
  EXPECT_EQ(builder.contours, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(owned[0]->GetPathList()->paths[1]->role, CDW_KoltPath::kRoleOrdinary);
}

TEST_F(CutOrder, ObjectInsideAnotherObjectsBoundsIsCutFirst) {
  Keep(ObjectOf({OrderPolygon(OrderSquare(0, 0, 300), 1)}));
  Keep(ObjectOf({OrderPolygon(OrderSquare(100, 100, 50), 2)}));
  Keep(ObjectOf({OrderPolygon(OrderSquare(500, 0, 50), 3)}));
  // Only the order of the nested pair is checked for each strategy, because the place of the
  // separate third object depends on the sweep.
  for (int strategy = 0; strategy < 4; ++strategy) {
    Emitted builder = Run(All(), strategy, TDW_CutObjectSorter::kFlagCompoundsFirst);
    auto at = [&](int id) { return std::find(builder.contours.begin(), builder.contours.end(), id); };
    EXPECT_LT(at(2), at(1)) << strategy;
    // Rules out a missing or repeated contour, which the comparison of positions alone could let
    // through.
    EXPECT_EQ(builder.contours.size(), 3u) << strategy;
  }
  // a separate object is no blackout contour
  EXPECT_NE(owned[1]->GetPathList()->paths[0]->role, CDW_KoltPath::kRoleInner);
}

TEST_F(CutOrder, CompoundsComeBeforePlainEntriesWithFlag2) {
  // one object of three separate contours spanning 0..1000; two objects within its bounds
  Keep(ObjectOf({OrderPolygon(OrderSquare(0, 0, 20), 1), OrderPolygon(OrderSquare(980, 0, 20), 2),
                 OrderPolygon(OrderSquare(0, 980, 20), 3)}));
  Keep(ObjectOf({OrderPolygon(OrderSquare(400, 400, 100), 4)}));
  Keep(ObjectOf({OrderPolygon(OrderSquare(600, 600, 100), 5)}));
  TDW_CutObjectSorter sorter;
  sorter.Init();
  sorter.SetObjects(All(), true);
  sorter.Sort(0, TDW_CutObjectSorter::kFlagCompoundsFirst);
  // Both smaller objects lie within the bounds of the first, so nothing but its compound stays at
  // the top.
  ASSERT_EQ(sorter.cutList.entries.size(), 1u);
  TDW_CutEntryList& level = sorter.cutList.entries[0]->children;
  ASSERT_EQ(level.entries.size(), 5u);
  std::vector<int> kinds;
  for (auto* entry : level.entries) kinds.push_back(entry->IsCompound());
  // The five entries are the two nested objects and the first object's own three contours. Within
  // each kind the walked order survives, hence 4, 5 and then 1, 2, 3 below.
  EXPECT_EQ(kinds, (std::vector<int>{1, 1, 0, 0, 0}));
  // the rows walk 1, 2, 4, 5, 3 (the jump from 1 down to 4 is too far); compounds then moved first
  LoggingBuilder builder;
  sorter.Emit(&cutter, builder);
  EXPECT_EQ(builder.contours, (std::vector<int>{4, 5, 1, 2, 3}));
  // without flag 2 the strategy order stands: the big contour starts the rows
  sorter.Sort(0, 0);
  // Sorting again without setting the objects anew rebuilds the tree, so the result of the first
  // sort does not show here.
  EXPECT_EQ(sorter.cutList.entries[0]->children.entries[0]->IsCompound(), 0);
}

// The drawn object has the largest left edge, 900, so the sweep alone would put it last; only the
// flag can bring it to the front. The scored object stays among the cut ones in both cases.
TEST_F(CutOrder, DrawListComesFirstWithFlag32) {
  Keep(ObjectOf({OrderPolygon(OrderSquare(0, 0, 50), 1)}, 0, 0));
  Keep(ObjectOf({OrderPolygon(OrderSquare(900, 900, 50), 2)}, 1, 1));  // drawn, far away
  Keep(ObjectOf({OrderPolygon(OrderSquare(100, 0, 50), 3)}, 2, 0));    // scored
  struct Case {
    int flags;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {TDW_CutObjectSorter::kFlagCompoundsFirst | TDW_CutObjectSorter::kFlagDrawList,
       "draw tool1 c2 m cut tool0 c1 m score tool0 c3 m"},
      {TDW_CutObjectSorter::kFlagCompoundsFirst, "cut tool0 c1 m score tool0 c3 m draw tool1 c2 m"},
  };
  for (const Case& c : cases) {
    Emitted builder = Run(All(), 2, c.flags);
    EXPECT_EQ(Joined(builder.log), c.expected) << c.flags;
  }
}

// One member is drawn and the other cut, so a single group has to end up divided between the two
// lists.
TEST_F(CutOrder, GroupsAreClassifiedMemberByMember) {
  auto* group = new CDW_KoltObjectGroup();
  group->AddChild(ObjectOf({OrderPolygon(OrderSquare(0, 0, 50), 1)}, 1, 0));
  group->AddChild(ObjectOf({OrderPolygon(OrderSquare(100, 0, 50), 2)}, 0, 0));
  Keep(group);
  TDW_CutObjectSorter sorter;
  sorter.Init();
  sorter.SetObjects(All(), true);
  sorter.Sort(2, TDW_CutObjectSorter::kFlagCompoundsFirst | TDW_CutObjectSorter::kFlagDrawList);
  EXPECT_EQ(sorter.drawList.entries.size(), 1u);
  EXPECT_EQ(sorter.cutList.entries.size(), 1u);
  LoggingBuilder builder;
  sorter.Emit(&cutter, builder);
  EXPECT_EQ(Joined(builder.log), "draw tool0 c1 m cut tool0 c2 m");
}

TEST_F(CutOrder, ObjectWithoutContoursEmitsNothing) {
  Keep(new CDW_KoltObjectShape());
  EXPECT_TRUE(Run(All(), 0, TDW_CutObjectSorter::kFlagCompoundsFirst).log.empty());
  TDW_CutObjectSorter sorter;
  sorter.Init();
  // A null object in the list is passed over and leaves no entry behind.
  sorter.SetObjects({nullptr}, true);
  sorter.Sort(0, 2);
  EXPECT_TRUE(sorter.cutList.entries.empty());
  LoggingBuilder none;
  // Without a cutter the result is 0 and nothing reaches the builder. Run, by contrast, expects 1
  // even for the shape that emits nothing.
  EXPECT_EQ(sorter.Emit(nullptr, none), 0);
  EXPECT_TRUE(none.log.empty());
}

// The second argument chooses: true replaces the list, false adds to it. After a and then an added
// b the list is a, b; replacing with b leaves b alone.
TEST_F(CutOrder, SetObjectsAppendsOrReplaces) {
  CDW_KoltObject* a = Keep(ObjectOf({OrderPolygon(OrderSquare(0, 0, 10), 1)}));
  CDW_KoltObject* b = Keep(ObjectOf({OrderPolygon(OrderSquare(50, 0, 10), 2)}));
  TDW_CutObjectSorter sorter;
  sorter.Init();
  sorter.SetObjects({a}, true);
  sorter.SetObjects({b}, false);
  EXPECT_EQ(sorter.objects, (std::vector<CDW_KoltObject*>{a, b}));
  sorter.SetObjects({b}, true);
  EXPECT_EQ(sorter.objects, (std::vector<CDW_KoltObject*>{b}));
}

// ---- random nested shapes against GEOS ----

class GeosContext {
 public:
  GeosContext() : handle_(GEOS_init_r()) {}
  ~GeosContext() { GEOS_finish_r(handle_); }
  // A copy would finish the same handle a second time on destruction.
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;
  GEOSContextHandle_t get() const { return handle_; }

 private:
  GEOSContextHandle_t handle_;
};

// GEOS wants a ring whose last point repeats the first, so five points give six coordinates and
// the index wraps to point 0 at the end. The ring takes over the sequence and the polygon takes
// over the ring; the caller destroys only the polygon.
GEOSGeometry* GeosPolygon(GEOSContextHandle_t h, const std::vector<OrderPt>& points) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(points.size() + 1), 2);
  for (size_t i = 0; i <= points.size(); ++i) {
    const OrderPt& p = points[i % points.size()];
    GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p.x, p.y);
  }
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// A star-shaped polygon about (cx, cy) whose radii lie between rMin and rMax.
std::vector<OrderPt> Blob(std::mt19937& random, double cx, double cy, double rMin, double rMax) {
  std::uniform_real_distribution<double> radius(rMin, rMax);
  std::uniform_int_distribution<int> count(5, 14);
  const int n = count(random);
  std::vector<OrderPt> points;
  for (int i = 0; i < n; ++i) {
    // The angles rise in equal steps through one full turn, so the outline cannot cross itself
    // whatever radii are drawn.
    double a = 2 * std::numbers::pi * i / n;
    double r = radius(random);
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

// The position of an outline in the second list is the id under which its contour was registered,
// which ties the GEOS polygons to the emitted contours.
struct RandomScene {
  std::vector<std::unique_ptr<CDW_KoltObject>> objects;
  std::vector<std::vector<OrderPt>> outlines;  // by contour id
};

// Objects in a square cell: an outer blob, maybe a hole, and smaller objects inside the hole (or
// inside the solid blob); neighbouring cells never overlap.
void FillCell(std::mt19937& random, RandomScene& scene, double cx, double cy, double half, int depth) {
  std::uniform_int_distribution<int> coin(0, 1);
  // The largest radius stays below half the cell, which keeps neighbours apart. For a half of 580
  // the radii run from 464 to 551.
  const double rMax = half * 0.95, rMin = half * 0.8;
  std::vector<CDW_KoltPath*> contours;
  auto add = [&](const std::vector<OrderPt>& outline) {
    // Read before the outline is appended, so the id equals the index the outline is about to get.
    int id = static_cast<int>(scene.outlines.size());
    scene.outlines.push_back(outline);
    contours.push_back(OrderPolygon(outline, id));
  };
  // A blob of five or more corners at radii of at least r holds the disc of radius 0.8 r, and
  // that disc a square of half side 0.55 r.
  add(Blob(random, cx, cy, rMin, rMax));
  double room = rMin * 0.55;
  if (coin(random)) {
    // The hole reaches at most 0.7 of the smallest outer radius, inside the disc of 0.8 that the
    // outer blob is sure to hold. With 464 that is about 325 against 371.
    add(Blob(random, cx, cy, rMin * 0.6, rMin * 0.7));
    // Objects further in now have to fit the hole: with 464 the half side drops from about 255 to
    // about 153.
    room = rMin * 0.6 * 0.55;
  }
  // The blob and its hole form one object, while everything nested deeper becomes separate
  // objects. Both kinds of nesting are tested this way.
  scene.objects.emplace_back(ObjectOf(contours));
  if (depth == 0) return;
  std::uniform_int_distribution<int> split(1, 2);
  const int side = split(random);
  const double cell = 2 * room / side;
  // The first cell is always filled, so each object above the last depth has at least one other
  // object inside it.
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      if (coin(random) || (i == 0 && j == 0))
        FillCell(random, scene, cx - room + cell * (i + 0.5), cy - room + cell * (j + 0.5), cell / 2,
                 depth - 1);
}

TEST_F(CutOrder, RandomNestedShapesCutInsidesFirst) {
  GeosContext geos;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    RandomScene scene;
    // Cell centres are 1200 apart and each cell is 1160 wide, so 40 units stay free between them.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) FillCell(random, scene, 1200 * i + 600, 1200 * j + 600, 580, 3);
    std::vector<CDW_KoltObject*> objects;
    for (auto& object : scene.objects) objects.push_back(object.get());
    // Shuffled so that an inner object may reach the sorter before or after the one around it.
    std::shuffle(objects.begin(), objects.end(), random);
    const size_t count = scene.outlines.size();
    std::vector<GEOSGeometry*> shapes;
    for (const auto& outline : scene.outlines) shapes.push_back(GeosPolygon(geos.get(), outline));
    std::vector<std::pair<size_t, size_t>> nested;  // (inner, outer)
    // The polygons have no holes, so a shape inside a hole counts as within the hole and within
    // the outer blob alike. Only a result of 1 means within; GEOS reports an error with a
    // different value.
    for (size_t inner = 0; inner < count; ++inner)
      for (size_t outer = 0; outer < count; ++outer)
        if (inner != outer && GEOSWithin_r(geos.get(), shapes[inner], shapes[outer]) == 1)
          nested.emplace_back(inner, outer);
    // Destroyed ahead of the assertions, since a failing ASSERT leaves the test at once.
    for (GEOSGeometry* shape : shapes) GEOSGeom_destroy_r(geos.get(), shape);
    ASSERT_GT(nested.size(), count / 2) << "seed " << seed;  // the scene does nest
    for (int strategy = 0; strategy < 4; ++strategy) {
      Emitted builder = Run(objects, strategy, TDW_CutObjectSorter::kFlagCompoundsFirst);
      ASSERT_EQ(builder.contours.size(), count) << "seed " << seed;
      // The value count is no valid position and marks a contour that has not been emitted.
      std::vector<size_t> position(count, count);
      for (size_t k = 0; k < builder.contours.size(); ++k) {
        // An unknown contour has the id -1 and must stop the test before it is used as an index.
        ASSERT_GE(builder.contours[k], 0) << "an emitted contour of no known start, seed " << seed;
        position[builder.contours[k]] = k;
      }
      for (size_t id = 0; id < count; ++id)
        ASSERT_LT(position[id], count) << "contour " << id << " not emitted, seed " << seed;
      // Contours that do not contain each other may come in any order; only the nested pairs bind
      // the result.
      for (const auto& [inner, outer] : nested) {
        EXPECT_LT(position[inner], position[outer]) << "contour " << inner << " lies inside " << outer
                                                    << ", seed " << seed << ", strategy " << strategy;
      }
    }
  }
}

}  // namespace
