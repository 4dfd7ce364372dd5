/*
 * Checks the colour cut job on its own, then the grouping of objects whose bounds overlap. Both
 * fixtures build objects, keep them alive in a list of their own and hand plain pointers to the
 * code under test, so jobs and clusters refer to objects that the fixture owns. Most results are
 * turned into letters, 'a' for the first object, and compared with short strings, which makes
 * order as well as membership part of the expectation. The cluster tests end with random boxes,
 * where the result is held against a separate reference algorithm and order no longer counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/devices/BoxClusterReference.h"
#include "base/image/CDW_Image.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_OverlapClusters.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_Pen.h"

namespace {

// What a test sets on one object. A row has no name: its position in the table gives the letter
// under which the expectations mention it, so inserting a row renames all those after it.
struct JobRecordRow {
  std::int32_t cutDraw;
  std::int32_t tool;
  bool selected;
  bool tagged;
  bool image;
  std::int32_t stroke;
};

class ColorJobRecordTest : public ::testing::Test {
 protected:
  // Growing this vector moves the unique_ptrs but not the objects, so pointers returned by Make
  // stay valid until the fixture is destroyed.
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;

  CDW_KoltObject* Make(const JobRecordRow& row) {
    owned.push_back(std::make_unique<CDW_KoltObject>());
    CDW_KoltObject* object = owned.back().get();
    object->SetCutDrawType(row.cutDraw);
    object->SetTool(row.tool);
    object->SetSelected(row.selected, false);
    // ExtractTagged is given no tag number, so the expectations do not hang on the 3.
    if (row.tagged) object->AddTag(3, true);
    object->SetStrokeType(row.stroke);
    return object;
  }

  // Looks each object up by address in all, so the letters tell original positions even after a
  // list was split. A pointer missing from all gives the letter after the last one: with three
  // objects, a stray null shows up as 'd'.
  std::string Names(const std::vector<CDW_KoltObject*>& list, const std::vector<CDW_KoltObject*>& all) {
    std::string text;
    for (CDW_KoltObject* object : list)
      text += static_cast<char>('a' + (std::find(all.begin(), all.end(), object) - all.begin()));
    return text;
  }
};

TEST_F(ColorJobRecordTest, PenCopyCarriesTheJobTool) {
  TDW_CutColorJob job(TDW_CutColorJob::kKindPen);
  TDW_Pen source;
  source.Init();
  source.SetColorAndName(0xFF00FF00u, "Green");
  // Unlike the job's tool 2, so the check below can tell whether the pen copy kept its own number
  // or took the job's.
  source.toolNumber = 9;
  job.SetTool(2);
  job.SetPen(&source);
  ASSERT_NE(job.pen, nullptr);
  EXPECT_NE(job.pen, &source);
  // No difference is reported although the numbers are 9 and 2 by now, so Differs does not look at
  // the tool number.
  EXPECT_FALSE(TDW_Pen::Differs(*job.pen, source));
  EXPECT_EQ(job.pen->toolNumber, 2);
  job.SetTool(5);
  EXPECT_EQ(job.pen->toolNumber, 5);
  // SetToolIndex has to reach the pen copy just as SetTool does, or job and pen would name
  // different tools.
  job.SetToolIndex(6);
  EXPECT_EQ(job.toolIndex, 6);
  EXPECT_EQ(job.pen->toolNumber, 6);
  job.SetPen(nullptr);
  EXPECT_EQ(job.pen, nullptr);
  job.SetTool(1);  // no pen: only the tool
  EXPECT_EQ(job.toolIndex, 1);
}

TEST_F(ColorJobRecordTest, ExtractionTable) {
  // a draw t1, b cut t1, c score t2, d p&c cut t1, e p&c print t1, f colour-layer cut t2,
  // g draw t2 unselected, h cut t1 tagged
  const JobRecordRow rows[] = {
      {kCutDrawDraw, 1, true, false, false, 1},          {kCutDrawCut, 1, true, false, false, 1},
      {kCutDrawScore, 2, true, false, false, 1},         {kCutDrawPrintCutCut, 1, true, false, false, 1},
      {kCutDrawPrintCutPrint, 1, true, false, false, 1}, {kCutDrawColorLayerKeyCut, 2, true, false, false, 1},
      {kCutDrawDraw, 2, false, false, false, 1},         {kCutDrawCut, 1, true, true, false, 1},
  };
  std::vector<CDW_KoltObject*> all;
  for (const JobRecordRow& row : rows) all.push_back(Make(row));

  // One extraction on a fresh job: taken is what must arrive in the output, left what must remain
  // in the job, both in their original order.
  struct Case {
    const char* label;
    // The lambdas capture nothing, so they convert to this plain function pointer, and their auto*
    // parameter is deduced from it.
    void (*run)(TDW_CutColorJob&, std::vector<CDW_KoltObject*>*);
    bool withOut;
    const char* taken;
    const char* left;
  };
  // Tool -1 matches any tool. Score, p&c cut and colour-layer cut objects count as cut, while e,
  // the p&c print object, is neither draw nor cut and stays behind both times. For cut with tool
  // 1, the cut objects are b, c, d, f and h; c and f use tool 2 and stay, which leaves "bdh". The
  // draw rows also take g, so selection plays no part there.
  const Case cases[] = {
      {"draw, any tool", [](TDW_CutColorJob& j, auto* o) { j.ExtractDrawObjects(-1, o); }, true, "ag",
       "bcdefh"},
      {"draw, any tool, no out", [](TDW_CutColorJob& j, auto* o) { j.ExtractDrawObjects(-1, o); }, false, "",
       "bcdefh"},
      {"draw, tool 2", [](TDW_CutColorJob& j, auto* o) { j.ExtractDrawObjects(2, o); }, true, "g", "abcdefh"},
      {"cut, any tool", [](TDW_CutColorJob& j, auto* o) { j.ExtractCutObjects(-1, o); }, true, "bcdfh",
       "aeg"},
      {"cut, tool 1", [](TDW_CutColorJob& j, auto* o) { j.ExtractCutObjects(1, o); }, true, "bdh", "acefg"},
      {"unselected", [](TDW_CutColorJob& j, auto* o) { j.ExtractUnselected(o); }, true, "g", "abcdefh"},
      {"tagged", [](TDW_CutColorJob& j, auto* o) { j.ExtractTagged(o); }, true, "h", "abcdefg"},
      {"tagged, dropped", [](TDW_CutColorJob& j, auto* o) { j.ExtractTagged(o); }, false, "", "abcdefg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TDW_CutColorJob job;
    job.objects = all;
    std::vector<CDW_KoltObject*> out;
    // With a null output the matching objects still leave the job, but nobody receives them. They
    // live on in the fixture.
    c.run(job, c.withOut ? &out : nullptr);
    EXPECT_EQ(Names(out, all), c.taken);
    EXPECT_EQ(Names(job.objects, all), c.left);
  }
}

TEST_F(ColorJobRecordTest, CollectionTable) {
  const JobRecordRow rows[] = {
      {kCutDrawCut, 0, true, false, false, kStrokeColor},
      {kCutDrawCut, 0, true, false, false, kStrokeNone},
      {kCutDrawCut, 0, true, false, false, kStrokePen},
  };
  std::vector<CDW_KoltObject*> all;
  for (const JobRecordRow& row : rows) all.push_back(Make(row));
  TDW_CutColorJob job;
  job.objects = all;
  job.objects.insert(job.objects.begin() + 1, nullptr);  // holes are skipped

  std::vector<CDW_KoltObject*> stroked, prepared, withImages;
  job.CollectStrokedObjects(stroked, 0);
  job.CollectPreparedObjects(prepared, 0);
  job.CollectPreparedObjectsWithImages(withImages, 0);
  // The stroke type makes the difference: b has kStrokeNone and is left out here, while both
  // prepared lists keep it.
  EXPECT_EQ(Names(stroked, all), "ac");
  EXPECT_EQ(Names(prepared, all), "abc");
  EXPECT_EQ(Names(withImages, all), "abc");
  // Three objects plus the hole. Collecting reads the job and takes nothing from it, unlike the
  // Extract methods.
  EXPECT_EQ(job.objects.size(), 4u);  // unchanged
  std::vector<CDW_KoltObject*> viaFree;
  CollectColorJobObjects(job, viaFree);
  // The free function must agree with CollectStrokedObjects for argument 0, order included.
  EXPECT_EQ(viaFree, stroked);
}

TEST_F(ColorJobRecordTest, SwatchByFirstFill) {
  // A fatal assertion returns from the function it stands in, so this lambda has to return void,
  // and a failed Create leaves the lambda but not the test.
  auto makeImage = [](CDW_Image& image) {
    ASSERT_TRUE(image.Create(8, 6, 32, nullptr, false));
    image.Fill(0x00123456u);
  };
  std::uint32_t pixel = 0;

  CDW_KoltObject* unfilled = Make({kCutDrawCut, 0, true, false, false, 1});
  unfilled->SetFillType(kFillNone);
  CDW_KoltObject* filled = Make({kCutDrawCut, 0, true, false, false, 1});
  filled->SetFillType(kFillColor);
  filled->SetFillColor(0x00336699u);

  {
    SCOPED_TRACE("no objects: untouched");
    TDW_CutColorJob job;
    CDW_Image image;
    makeImage(image);
    job.DrawSwatch(image);
    ASSERT_TRUE(image.GetPixel(3, 3, pixel));
    // The top byte reads back as FF although Fill was given 00, so this value is what an untouched
    // pixel looks like.
    EXPECT_EQ(pixel, 0xFF123456u);
  }
  {
    SCOPED_TRACE("first without fill: white with a red diagonal, later fills ignored");
    TDW_CutColorJob job;
    job.objects = {unfilled, filled};
    CDW_Image image;
    makeImage(image);
    job.DrawSwatch(image);
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetHeight(), 6);
    // (7, 0) lies off the diagonal and shows the plain ground. (1, 1) lies on the line, and the
    // checks there use limits instead of one exact colour, so they do not fix how the line is
    // blended.
    ASSERT_TRUE(image.GetPixel(7, 0, pixel));
    EXPECT_EQ(pixel, 0xFFFFFFFFu);
    ASSERT_TRUE(image.GetPixel(1, 1, pixel));
    EXPECT_GE(pixel & 0xFFu, 0xC0u);         // red stays high
    EXPECT_LT((pixel >> 8) & 0xFFu, 0xC0u);  // green and blue drop on the line
  }
  {
    SCOPED_TRACE("colour fill: every pixel");
    TDW_CutColorJob job;
    job.objects = {filled, unfilled};
    CDW_Image image;
    makeImage(image);
    job.DrawSwatch(image);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        // The assertions in this loop are fatal, so a wrong swatch stops at its first bad pixel
        // instead of reporting up to 48.
        ASSERT_TRUE(image.GetPixel(x, y, pixel));
        ASSERT_EQ(pixel, 0xFF336699u);
      }
  }
  {
    SCOPED_TRACE("pattern without a loader, and gradient: untouched");
    for (std::int32_t fill : {kFillPattern, kFillGradient}) {
      CDW_KoltObject* other = Make({kCutDrawCut, 0, true, false, false, 1});
      other->SetFillType(fill);
      TDW_CutColorJob job;
      job.objects = {other};
      CDW_Image image;
      makeImage(image);
      job.DrawSwatch(image);
      ASSERT_TRUE(image.GetPixel(0, 0, pixel));
      EXPECT_EQ(pixel, 0xFF123456u);
    }
  }
}

// ---- overlap clusters ---------------------------------------------------------------------

struct ClusterBox {
  double left, top, right, bottom;
};

class OverlapClusterTest : public ::testing::Test {
 protected:
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  std::vector<CDW_KoltObject*> Objects(const std::vector<ClusterBox>& boxes) {
    std::vector<CDW_KoltObject*> list;
    for (const ClusterBox& b : boxes) {
      owned.push_back(std::make_unique<CDW_KoltObject>());
      const TDW_ObjectRect rect{b.left, b.top, b.right, b.bottom};
      // Both rectangles are the same, so the result cannot depend on which of the two the
      // clustering reads.
      owned.back()->SetBoundsRects(rect, rect);
      list.push_back(owned.back().get());
    }
    return list;
  }
  // Clusters as letters (objects a, b, c... in list order), clusters separated by '|'.
  static std::string Text(const TDW_OverlapClusterList& list, const std::vector<CDW_KoltObject*>& objects) {
    std::string text;
    for (const auto& cluster : list) {
      if (!text.empty()) text += '|';
      for (CDW_KoltObject* member : cluster->members)
        text +=
            static_cast<char>('a' + (std::find(objects.begin(), objects.end(), member) - objects.begin()));
    }
    return text;
  }
};

TEST_F(OverlapClusterTest, FixtureTable) {
  struct Case {
    const char* label;
    std::vector<ClusterBox> boxes;
    const char* clusters;
  };
  // The strings read as if objects were taken from last to first, each joining a cluster it
  // overlaps or starting a new one at the end. In the P, Q, R row c starts a cluster, b starts a
  // second, and a at 0..2 overlaps c at 1..3 and joins it, giving "ca|b". Equal edges count as
  // overlap: 1 against 1 welds, 1 against 1.000001 does not.
  const std::vector<Case> cases = {
      {"empty", {}, ""},
      {"single", {{0, 0, 1, 1}}, "a"},
      {"P overlaps R only: R takes P, Q alone", {{0, 0, 2, 2}, {10, 10, 11, 11}, {1, 1, 3, 3}}, "ca|b"},
      {"touching edges weld", {{0, 0, 1, 1}, {1, 0, 2, 1}}, "ba"},
      {"touching corners weld", {{0, 0, 1, 1}, {1, 1, 2, 2}}, "ba"},
      {"a hair apart stays apart", {{0, 0, 1, 1}, {1.000001, 0, 2, 1}}, "b|a"},
      {"disjoint", {{0, 0, 1, 1}, {5, 0, 6, 1}, {0, 5, 1, 6}}, "c|b|a"},
      {"nested", {{0, 0, 10, 10}, {2, 2, 3, 3}, {4, 4, 5, 5}}, "cba"},
      {"chain in order", {{0, 0, 2, 1}, {1, 0, 3, 1}, {2, 0, 4, 1}, {3, 0, 5, 1}}, "dcba"},
      {"chain shuffled", {{2, 0, 4, 1}, {0, 0, 2, 1}, {3, 0, 5, 1}, {1, 0, 3, 1}}, "dcba"},
      {"two chains", {{0, 0, 2, 1}, {10, 0, 12, 1}, {1, 0, 3, 1}, {11, 0, 13, 1}}, "db|ca"},
      // b and c form a box that reaches a, which neither overlaps on its own.
      {"grown box reaches an earlier one", {{0, 10, 1, 11}, {0, 0, 5, 1}, {4, 0, 6, 12}}, "cba"},
      {"reversed corners are boxes too", {{2, 2, 0, 0}, {1, 1, 3, 3}}, "ba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<CDW_KoltObject*> objects = Objects(c.boxes);
    TDW_OverlapClusterList list;
    BuildOverlapClusters(list, objects);
    EXPECT_EQ(Text(list, objects), c.clusters);
    for (const auto& cluster : list) {
      // The start values lie far outside the boxes of the table, so the first member replaces all
      // four. Both corners enter each minimum and maximum because a row may have them reversed:
      // {2, 2, 0, 0} must count as 0..2.
      double l = 1e300, r = -1e300, t = 1e300, b = -1e300;
      for (CDW_KoltObject* m : cluster->members) {
        const TDW_ObjectRect& rect = m->GetBounds();
        l = std::min({l, rect.left, rect.right});
        r = std::max({r, rect.left, rect.right});
        t = std::min({t, rect.top, rect.bottom});
        b = std::max({b, rect.top, rect.bottom});
      }
      // Minimum and maximum pick existing coordinates and round nothing, so the comparison can be
      // exact.
      EXPECT_EQ(cluster->minX, l);
      EXPECT_EQ(cluster->maxX, r);
      EXPECT_EQ(cluster->minY, t);
      EXPECT_EQ(cluster->maxY, b);
    }
    FreeClusters(list);
    EXPECT_TRUE(list.empty());
  }
}

TEST_F(OverlapClusterTest, NotANumberBoxStaysAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Comparisons with NaN are false, so b cannot pass as overlapping, although its right edge at 1
  // lies within the x range of both others. It must not keep a and c from joining either.
  const std::vector<CDW_KoltObject*> objects = Objects({{0, 0, 2, 2}, {nan, 0, 1, 1}, {1, 1, 3, 3}});
  TDW_OverlapClusterList list;
  BuildOverlapClusters(list, objects);
  EXPECT_EQ(Text(list, objects), "ca|b");
}

TEST_F(OverlapClusterTest, AddAndMergeFollowTheirRules) {
  const std::vector<CDW_KoltObject*> objects = Objects({{0, 0, 1, 1}, {5, 5, 6, 6}, {0.5, 0.5, 5.5, 0.6}});
  TDW_OverlapClusterList list;
  auto first = std::make_unique<TDW_OverlapCluster>();
  AddToCluster(*first, objects[0]);
  // AddToCluster does not ask for an overlap: the two boxes lie apart, and the cluster's box grows
  // to span both, 0 to 6 on each axis.
  AddToCluster(*first, objects[1]);
  EXPECT_EQ(first->minX, 0);
  EXPECT_EQ(first->maxY, 6);
  list.push_back(std::move(first));
  auto apart = std::make_unique<TDW_OverlapCluster>();
  AddToCluster(*apart, objects[2]);
  // MergeCluster goes by the stored box and not by the members' bounds. At 7..8 the box misses
  // 0..6, so the cluster stays separate although its member, at 0.5..5.5, overlaps the first box.
  apart->minX = 7;
  apart->maxX = 8;  // moved beside the first box
  MergeCluster(list, std::move(apart));
  ASSERT_EQ(list.size(), 2u);
  auto inside = std::make_unique<TDW_OverlapCluster>();
  AddToCluster(*inside, objects[2]);
  // Here the box is the member's own and falls inside the first cluster, so the two merge. Members
  // are not compared, which is why c ends up in both clusters.
  MergeCluster(list, std::move(inside));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(Text(list, objects), "abc|c");
}

// Against the plain rule: merge any two clusters whose boxes overlap until none do.
TEST_F(OverlapClusterTest, MatchesPairwiseClosureOnRandomBoxes) {
  // The fixed seed brings a failing round back on the next run with the same standard library.
  std::mt19937 random(15);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Even rounds draw sizes up to 4 and odd rounds up to 12, so sparse and crowded fields are
    // both covered.
    std::uniform_real_distribution<double> where(0, 100), size(0, round % 2 == 0 ? 4 : 12);
    std::vector<ClusterBox> boxes;
    for (int i = 0; i < 150; ++i) {
      const double x = where(random), y = where(random);
      // Whole numbers now and then, so that touching edges occur.
      if (i % 3 == 0) {
        // The added 1 keeps each side at least 1 long when the size rounds down to 0. With x =
        // 12.7 and a size of 3.4 the box runs from 12 to 16.
        boxes.push_back({std::floor(x), std::floor(y), std::floor(x) + std::floor(size(random)) + 1,
                         std::floor(y) + std::floor(size(random)) + 1});
      } else {
        boxes.push_back({x, y, x + size(random), y + size(random)});
      }
    }
    const std::vector<CDW_KoltObject*> objects = Objects(boxes);

    std::vector<std::set<std::size_t>> groups;
    std::vector<kolt::test::ReferenceBox> groupBox;
    // groups and groupBox run in parallel, one box per group at the start. The test comes before
    // the decrement, so the body sees 149 down to 0 and the unsigned index never enters it
    // wrapped.
    for (std::size_t i = boxes.size(); i-- > 0;) {
      groups.push_back({i});
      groupBox.push_back({boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom});
    }
    groups = kolt::test::MergeTouchingBoxGroups(groups, groupBox);
    // Sets of sets ignore the order of clusters and of members, which the reference need not
    // share.
    std::set<std::set<std::size_t>> expected(groups.begin(), groups.end());

    TDW_OverlapClusterList list;
    BuildOverlapClusters(list, objects);
    std::set<std::set<std::size_t>> actual;
    std::size_t members = 0;
    for (const auto& cluster : list) {
      std::set<std::size_t> group;
      for (CDW_KoltObject* m : cluster->members)
        group.insert(
            static_cast<std::size_t>(std::find(objects.begin(), objects.end(), m) - objects.begin()));
      members += cluster->members.size();
      actual.insert(group);
    }
    // A set would hide an object listed twice in one cluster; the plain count would then exceed
    // the 150 objects.
    EXPECT_EQ(members, objects.size());
    EXPECT_EQ(actual, expected);
  }
}

}  // namespace
