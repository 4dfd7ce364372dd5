/*
 * Checks how a list of cut jobs is split, filtered and cleaned up, and whether its mirror options
 * reach the strokes a driver sends. The table tests put objects into one job, apply an operation
 * and write the remaining jobs as text, so a single string covers job order, pen, tool and
 * members. The list takes over the jobs added to it, while the objects belong to the fixture and
 * outlive the list. The pen finder is registered outside the fixture, which therefore clears it
 * around each test. The last test sends the same path plain and mirrored and compares the points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_Pen.h"
#include "tests/devices/HpglParse.h"

namespace {

// A stand-in pen library: pen 1 red, pen 2 blue; nearest by red channel.
int ColorJobTestFinder(std::int32_t, std::uint32_t color, TDW_Pen& out) {
  static TDW_Pen red, blue;
  // The pens are set up on the first call, while red.id is still 0, and then kept for later calls.
  // Red is initialised before blue, which matches the order in which the test below expects their
  // jobs.
  if (red.id == 0) {
    red.Init();
    red.color = 0x0000FF;
    blue.Init();
    blue.color = 0xFF0000;
  }
  // The low byte is the red channel: 0x0000F0 has F0 there and gives the red pen, 0xF00000 has 00
  // and gives the blue one. The caller receives a copy.
  out = (color & 0xFF) >= 0x80 ? red : blue;
  return 1;
}

struct ObjectRow {
  std::int32_t cutDraw;
  std::int32_t tool;
  int pen;  // 0 none, else index into the fixture's pens
  bool selected = true;
  bool tagged = false;
};

class ColorJobTest : public ::testing::Test {
 protected:
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  TDW_Pen pens[3];

  void SetUp() override {
    // Without this, a finder left by another test would give pens to objects that are expected to
    // stay without one.
    RegisterNearestPenFinder(nullptr);
    // SplitByTool is expected to order its jobs by pen, so the pens have to be initialised in
    // array order.
    for (TDW_Pen& pen : pens) pen.Init();  // ascending ids
  }
  void TearDown() override { RegisterNearestPenFinder(nullptr); }

  CDW_KoltObject* Make(const ObjectRow& row) {
    owned.push_back(std::make_unique<CDW_KoltObject>());
    CDW_KoltObject* object = owned.back().get();
    object->SetCutDrawType(row.cutDraw);
    object->SetTool(row.tool);
    // Row values start at 1 so that 0 can mean no pen: 2 selects pens[1].
    if (row.pen > 0) object->SetPen(&pens[row.pen - 1]);
    object->SetSelected(row.selected, false);
    if (row.tagged) object->AddTag(7, true);
    return object;
  }

  // One kind-0 job of the given objects in a fresh list.
  std::vector<CDW_KoltObject*> Fill(TDW_CutJobList& list, const std::vector<ObjectRow>& rows) {
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    for (const ObjectRow& row : rows) job->objects.push_back(Make(row));
    // From here on the list owns the job, so no test deletes it.
    EXPECT_TRUE(list.Add(job));
    // Returns a copy taken before any operation runs. The job's own vector shrinks later, while
    // this one keeps the original positions that Describe prints as indexes.
    return job->objects;
  }
};

// Each job as "kind:tool:pen index:[object indexes]" for comparison.
std::string Describe(const TDW_CutJobList& list, const std::vector<CDW_KoltObject*>& objects,
                     const TDW_Pen* pens) {
  std::string text;
  // Jobs are written without a separator: "1:0:1:[2]1:0:2:[03]" is two jobs, the second with kind
  // 1, tool 0, pen 2 and objects 0 and 3.
  for (const TDW_CutColorJob* job : list.jobs) {
    int penIndex = 0;
    for (int i = 0; i < 3 && job->pen; ++i)
      if (job->pen->id == pens[i].id) penIndex = i + 1;
    text += std::to_string(job->kind) + ":" + std::to_string(job->toolIndex) + ":" + std::to_string(penIndex) + ":[";
    for (const CDW_KoltObject* object : job->objects)
      for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == object) text += std::to_string(i);
    text += "]";
  }
  return text;
}

TEST_F(ColorJobTest, SplitByToolTable) {
  struct Case {
    const char* name;
    std::vector<ObjectRow> objects;
    std::int32_t tool;
    bool withCut;
    const char* expected;
  };
  // In the first row objects 0 and 3 draw with pen 2, object 2 draws with pen 1 and object 1 cuts.
  // The new jobs come out with pen 1 before pen 2, although pen 2 occurs first, and stand ahead of
  // the source job, which keeps object 1. A source job that loses everything still stays in the
  // list, as the closing "0:0:0:[]" of the second row shows.
  const Case cases[] = {
      {"two pens' draw objects then the cut objects",
       {{kCutDrawDraw, 0, 2}, {kCutDrawCut, 0, 1}, {kCutDrawDraw, 0, 1}, {kCutDrawDraw, 0, 2}},
       0, false, "1:0:1:[2]1:0:2:[03]0:0:0:[1]"},
      {"cut objects follow with the second argument",
       {{kCutDrawDraw, 1, 2}, {kCutDrawCut, 1, 1}, {kCutDrawScore, 1, 2}},
       1, true, "1:1:1:[1]1:1:2:[02]0:0:0:[]"},
      {"other tools stay in the job",
       {{kCutDrawDraw, 0, 1}, {kCutDrawDraw, 1, 1}},
       1, false, "1:1:1:[1]0:0:0:[0]"},
      {"nothing taken leaves the job alone", {{kCutDrawCut, 0, 1}}, 0, false, "0:0:0:[0]"},
      {"objects without pen and without a library stay",
       {{kCutDrawDraw, 0, 0}, {kCutDrawDraw, 0, 3}, {kCutDrawCut, 0, 0}},
       0, false, "1:0:3:[1]0:0:0:[02]"},
      {"empty page", {}, 0, true, "0:0:0:[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_CutJobList list;
    std::vector<CDW_KoltObject*> objects = Fill(list, c.objects);
    list.SplitByTool(c.tool, c.withCut);
    list.SplitDone();
    EXPECT_EQ(Describe(list, objects, pens), c.expected);
  }
}

TEST_F(ColorJobTest, ObjectWithoutPenTakesNearestLibraryPen) {
  // Has to happen before the split: with no finder registered, objects without a pen stay in their
  // job, as the split table shows.
  RegisterNearestPenFinder(ColorJobTestFinder);
  TDW_CutJobList list;
  std::vector<CDW_KoltObject*> objects = Fill(list, {{kCutDrawDraw, 0, 0}, {kCutDrawDraw, 0, 0}});
  objects[0]->SetStrokeColor(0x0000F0);  // reddish
  objects[1]->SetStrokeColor(0xF00000);  // bluish
  list.SplitByTool(0, false);
  // Two pen jobs plus the emptied source job, which stays at the end until RemoveEmptyJobs.
  ASSERT_EQ(list.Count(), 3);
  ASSERT_NE(list.At(0)->pen, nullptr);
  // The colour is that of the library pen and not of the object's stroke: F0 has become FF.
  EXPECT_EQ(list.At(0)->pen->color, 0x0000FFu);
  EXPECT_EQ(list.At(0)->objects, std::vector<CDW_KoltObject*>{objects[0]});
  EXPECT_EQ(list.At(1)->pen->color, 0xFF0000u);
  EXPECT_EQ(list.At(1)->objects, std::vector<CDW_KoltObject*>{objects[1]});
  EXPECT_TRUE(list.At(2)->objects.empty());
  list.RemoveEmptyJobs();
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(ColorJobTest, DropOperationsTable) {
  struct Case {
    const char* name;
    void (*apply)(TDW_CutJobList&);
    const char* expected;
  };
  const std::vector<ObjectRow> page = {{kCutDrawDraw, 0, 1, true, false},
                                        {kCutDrawCut, 1, 1, false, false},
                                        {kCutDrawPrintCutCut, 0, 1, true, true},
                                        {kCutDrawColorLayerKeyCut, 1, 1, false, true},
                                        {kCutDrawPrintCutPrint, 0, 1, true, false}};
  // Object 4, the p&c print object, counts neither as draw nor as cut and survives both kinds of
  // drop. Dropping draw objects of tool 1 removes nothing, because the page's one draw object uses
  // tool 0. Dropping cut objects of tool 1 removes 1 and 3 and leaves 2, which cuts with tool 0.
  const Case cases[] = {
      {"keep selected", [](TDW_CutJobList& l) { l.KeepSelectedOnly(); }, "0:0:0:[024]"},
      {"drop tagged", [](TDW_CutJobList& l) { l.DropTaggedObjects(); }, "0:0:0:[014]"},
      {"drop draw, any tool", [](TDW_CutJobList& l) { l.DropDrawObjects(-1); }, "0:0:0:[1234]"},
      {"drop draw, tool 1", [](TDW_CutJobList& l) { l.DropDrawObjects(1); }, "0:0:0:[01234]"},
      {"drop cut, any tool", [](TDW_CutJobList& l) { l.DropCutObjects(-1); }, "0:0:0:[04]"},
      {"drop cut, tool 1", [](TDW_CutJobList& l) { l.DropCutObjects(1); }, "0:0:0:[024]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_CutJobList list;
    std::vector<CDW_KoltObject*> objects = Fill(list, page);
    c.apply(list);
    EXPECT_EQ(Describe(list, objects, pens), c.expected);
  }
}

TEST_F(ColorJobTest, EmptyJobsAndHasObjects) {
  TDW_CutJobList list;
  Fill(list, {{kCutDrawCut, 0, 0, false}});
  // The job's one object is not selected, so it stops counting while the list is limited to the
  // selection. The option only changes the answer; the object is still there for the next check.
  list.SetSelectionOnly(true);
  EXPECT_FALSE(list.HasObjects());
  list.SetSelectionOnly(false);
  EXPECT_TRUE(list.HasObjects());
  list.KeepSelectedOnly();
  list.RemoveEmptyJobs();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.HasObjects());
}

TEST_F(ColorJobTest, ListAddAtAndOptions) {
  TDW_CutJobList list;
  EXPECT_FALSE(list.Add(nullptr));
  auto* job = new TDW_CutColorJob;
  EXPECT_TRUE(list.Add(job));
  EXPECT_FALSE(list.Add(job));  // a job is owned once
  // With one job in the list, 1 is the first index past the end. An index out of range, negative
  // ones included, gives null.
  for (std::int32_t index : {-1, 1, 100}) EXPECT_EQ(list.At(index), nullptr);
  EXPECT_EQ(list.At(0), job);
  EXPECT_FALSE(list.copiesOn);
  EXPECT_EQ(list.copyColumns, 1);
  EXPECT_EQ(list.copyRows, 1);
  EXPECT_DOUBLE_EQ(list.spacingHorizontal, 0.1);
  EXPECT_DOUBLE_EQ(list.spacingVertical, 0.1);
  list.SetCopiesOn(true);
  list.SetMirrorHorizontal(true);
  list.SetMirrorVertical(true);
  EXPECT_TRUE(list.copiesOn && list.mirrorHorizontal && list.mirrorVertical);
  // The list owned the job, so the job pointer must not be used after this.
  list.Reset();
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ColorJobTest, JobPenAndToolIndex) {
  TDW_CutColorJob job(TDW_CutColorJob::kKindPen);
  EXPECT_EQ(job.kind, TDW_CutColorJob::kKindPen);
  EXPECT_EQ(job.pen, nullptr);
  job.SetPen(&pens[1]);
  ASSERT_NE(job.pen, nullptr);
  EXPECT_NE(job.pen, &pens[1]);
  // Another address but the same id: the copy can still be matched to its source, which Describe
  // relies on.
  EXPECT_EQ(job.pen->id, pens[1].id);
  job.SetToolIndex(2);
  EXPECT_EQ(job.toolIndex, 2);
  job.SetPen(nullptr);
  EXPECT_EQ(job.pen, nullptr);
}

TEST_F(ColorJobTest, ColourGroupsCollectChecked) {
  CDW_KoltObject* redFill = Make({kCutDrawCut, 0, 0});
  redFill->SetFillType(kFillColor);
  redFill->SetFillColor(0x0000FF);
  CDW_KoltObject* redStroke = Make({kCutDrawCut, 0, 0});
  redStroke->SetFillType(kFillNone);
  redStroke->SetStrokeType(kStrokeColor);
  redStroke->SetStrokeColor(0x0000FF);
  CDW_KoltObject* blue = Make({kCutDrawCut, 0, 0});
  blue->SetFillType(kFillNone);
  blue->SetStrokeType(kStrokeColor);
  blue->SetStrokeColor(0xFF0000);
  CDW_KoltObject* key = Make({kCutDrawColorLayerKeyCut, 0, 0});

  TDW_CutJobList list;
  CDW_KoltCutByColor::CUT_COLOR_GROUPS& groups = list.colorGroups;
  EXPECT_FALSE(groups.AddObject(nullptr));
  // The null entry is passed over. An object without a fill goes by its stroke colour, so redFill
  // and redStroke share a group and blue gets the second. The colour-layer key forms no group of
  // its own.
  EXPECT_TRUE(groups.Build({redFill, nullptr, redStroke, key, blue}));
  ASSERT_EQ(groups.Groups().size(), 2u);
  std::vector<CDW_KoltObject*> checked;
  groups.CollectCheckedObjects(checked);
  // key stands at the end of both groups, so it is collected twice while both are ticked. The
  // order goes group by group and not by the order given to Build.
  EXPECT_EQ(checked, (std::vector<CDW_KoltObject*>{redFill, redStroke, key, blue, key}));
  groups.Groups()[0]->checked = false;
  EXPECT_EQ(groups.CountChecked(), 1);
  checked.clear();
  groups.CollectCheckedObjects(checked);
  // Without the red group, key still arrives through the blue one.
  EXPECT_EQ(checked, (std::vector<CDW_KoltObject*>{blue, key}));

  // The front end's job of the ticked groups.
  auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
  // The job is filled before the list is cleared. groups is a member of that list, so this order
  // keeps the result independent of what Clear does to it.
  groups.CollectCheckedObjects(job->objects);
  list.Clear();
  ASSERT_TRUE(list.Add(job));
  EXPECT_EQ(list.At(0)->objects.size(), 2u);
  groups.Clear();
  EXPECT_TRUE(groups.Groups().empty());
  EXPECT_EQ(groups.CountChecked(), 0);
}

// ---- the list's options as the driver reads them ----------------------------------------

using ColorJobDriver = kolt::test::RecordingDriver<CDW_KoltDeviceHpglGeneric, &CDW_KoltDeviceHpglGeneric::hpglHolder>;
using PointList = std::vector<std::pair<int, int>>;

class ColorJobOptions : public kolt::test::DriverJobTest {
 protected:
  // The points of the cut strokes (pen-up point included) of a pen-only send of the open path,
  // sorted, and the number of pen-down points.
  PointList Send(void (*options)(TDW_CutJobList&), size_t& penDown) {
    cutter.settings.tool.holderKind = CDW_KoltCutterSettingsToolData::kHolderPen;
    ColorJobDriver driver;
    kolt::test::CutJob job(kolt::test::Shape::kOpenPath);
    // The options are set before Request and SendJob, so they are in place by the time the driver
    // works through the list.
    options(job.jobList);
    job.Request(cutter.settings);
    EXPECT_TRUE(driver.SendJob(&cutter.settings, nullptr)) << driver.error;
    PointList points;
    penDown = 0;
    for (const kolt::test::Polyline& stroke : kolt::test::CutStrokes(kolt::test::ParseSemicolon(driver.record->bytes, true).strokes)) {
      points.insert(points.end(), stroke.points.begin(), stroke.points.end());
      // The first point of a stroke is reached with the pen up, so five points count as four
      // pen-down points.
      penDown += stroke.points.size() - 1;
    }
    // Mirroring can change the order in which points are sent. Sorting leaves only their positions
    // to compare.
    std::sort(points.begin(), points.end());
    return points;
  }
};

PointList MirroredAboutCentre(PointList points, bool flipFirst, bool flipSecond) {
  // Needs at least one point, as the first one seeds the limits. The limits must be complete
  // before the second loop flips anything, or points already moved would shift the centre.
  int minA = points.front().first, maxA = minA, minB = points.front().second, maxB = minB;
  for (auto& [a, b] : points) {
    minA = std::min(minA, a), maxA = std::max(maxA, a);
    minB = std::min(minB, b), maxB = std::max(maxB, b);
  }
  for (auto& [a, b] : points) {
    // Reflects about the middle and stays within the same limits: between 2 and 10, a 3 becomes 9
    // and a 10 becomes 2.
    if (flipFirst) a = minA + maxA - a;
    if (flipSecond) b = minB + maxB - b;
  }
  // Flipping turns the order of a coordinate round, so the points have to be sorted again to match
  // what Send returns.
  std::sort(points.begin(), points.end());
  return points;
}

TEST_F(ColorJobOptions, MirrorOfTheListReachesTheDriver) {
  size_t plainPenDown = 0;
  const PointList plain = Send([](TDW_CutJobList&) {}, plainPenDown);
  // MirroredAboutCentre reads the first point, so an empty send must end the test here.
  ASSERT_FALSE(plain.empty());
  struct Case {
    const char* name;
    void (*options)(TDW_CutJobList&);
    bool flipFirst, flipSecond;
  };
  // The flips are crossed: mirroring horizontally flips the second coordinate of the sent pairs,
  // mirroring vertically the first.
  const Case cases[] = {
      {"mirror horizontally", [](TDW_CutJobList& l) { l.SetMirrorHorizontal(true); }, false, true},
      {"mirror vertically", [](TDW_CutJobList& l) { l.SetMirrorVertical(true); }, true, false},
      {"mirror both ways",
       [](TDW_CutJobList& l) { l.SetMirrorHorizontal(true), l.SetMirrorVertical(true); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t penDown = 0;
    const PointList points = Send(c.options, penDown);
    EXPECT_EQ(penDown, plainPenDown);
    const PointList want = MirroredAboutCentre(plain, c.flipFirst, c.flipSecond);
    // Fatal, because the loop below indexes both lists by the length of want.
    ASSERT_EQ(points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      // The sent coordinates are whole numbers, so rounding may leave a mirrored point one unit
      // away from the mirror of a rounded point.
      EXPECT_NEAR(points[i].first, want[i].first, 1) << i;
      EXPECT_NEAR(points[i].second, want[i].second, 1) << i;
    }
  }
}

}  // namespace
