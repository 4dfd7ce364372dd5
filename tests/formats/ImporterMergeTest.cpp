/*
 * Checks that folding nested shapes into the shape that encloses them gives the same survivors,
 * contours and order as a slow but simple reference walk. Boxes go down two paths: FastMerge
 * builds a group of rectangles and runs the importer's merge on it, while RestartingMerge works on
 * the plain boxes, and both end as lists of contour boxes that can be compared directly.
 * Hand-picked layouts pin down ties and nesting, and seeded random ones widen the net. Separate
 * tests cover the base importer's answers and a group that also holds an image.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

using Box = std::array<double, 4>;  // left, top, right, bottom

// Nothing here frees the shape; callers hand it straight to a group with AddChild.
CDW_KoltObjectShape* RectShape(const Box& b) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {b[0], b[1], b[2], b[3]};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

// Each survivor as the boxes of its contours, in order.
std::vector<std::vector<Box>> Contours(const CDW_KoltObjectGroup& group) {
  std::vector<std::vector<Box>> out;
  for (int i = 0; i < group.GetChildCount(); ++i) {
    std::vector<Box> boxes;
    const CDW_KoltPathList* list = group.ChildAt(i)->GetPathList();
    for (int p = 0; p < list->PathCount(); ++p) {
      // The bounds are read in the order of Box, and the coordinates are small whole numbers, so
      // results can be compared exactly.
      const double* b = list->PathAt(p)->pointBounds;
      boxes.push_back({b[0], b[1], b[2], b[3]});
    }
    out.push_back(boxes);
  }
  return out;
}

// Shared edges count as inside, so two equal boxes enclose each other and the order of the
// questions decides which one survives.
bool Encloses(const Box& outer, const Box& inner) {
  return inner[0] >= outer[0] && inner[2] <= outer[2] && inner[1] >= outer[1] && inner[3] <= outer[3];
}

// The merge as a walk that starts over after every merge: the behaviour the fast merge must keep.
std::vector<std::vector<Box>> RestartingMerge(const std::vector<Box>& boxes) {
  // The box stays as it was through every merge, since what is taken in lies within it.
  struct Item {
    Box box;
    std::vector<Box> contours;
  };
  std::vector<Item> items;
  for (const Box& b : boxes) items.push_back({b, {b}});
  // Each merge removes one item, so the walk ends, at the latest when one item is left. Erasing
  // shifts the indices, which is why both inner loops stop at once and start over.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < items.size() && !merged; ++i) {
      for (std::size_t j = 0; j < items.size() && !merged; ++j) {
        if (i == j) continue;
        // Item i is asked first, so of two equal boxes the earlier one stays: with i = 0 and j =
        // 1, item 1 is taken in.
        if (Encloses(items[i].box, items[j].box)) {
          items[i].contours.insert(items[i].contours.end(), items[j].contours.begin(), items[j].contours.end());
          items.erase(items.begin() + static_cast<long>(j));
          merged = true;
        } else if (Encloses(items[j].box, items[i].box)) {
          // The outer item keeps its own contour first. From 10..20, 5..25, 0..30 the first merge
          // leaves 5..25 holding 10..20, and the second leaves 0..30, 5..25, 10..20.
          items[j].contours.insert(items[j].contours.end(), items[i].contours.begin(), items[i].contours.end());
          items.erase(items.begin() + static_cast<long>(i));
          merged = true;
        }
      }
    }
  }
  std::vector<std::vector<Box>> out;
  for (const Item& item : items) out.push_back(item.contours);
  return out;
}

std::vector<std::vector<Box>> FastMerge(const std::vector<Box>& boxes) {
  CDW_KoltObjectGroup group;
  for (const Box& b : boxes) group.AddChild(RectShape(b));
  CDW_KoltObjectImporter importer;
  // The answer must be true even for an empty group or one where nothing merges, so it doesn't
  // tell whether shapes were joined.
  EXPECT_TRUE(importer.MergeNestedShapes(&group));
  return Contours(group);
}

TEST(ImporterMerge, BaseImporterReadsNothing) {
  CDW_KoltObjectImporter importer;
  CDW_FilePath path("/nonexistent/file.svg");
  EXPECT_EQ(importer.Import(path, 0), nullptr);
  EXPECT_FALSE(importer.CanImport(path));
  EXPECT_DOUBLE_EQ(importer.scale, 72.0);
  EXPECT_FALSE(importer.MergeNestedShapes(nullptr));
}

TEST(ImporterMerge, CasesMatchTheRestartingWalk) {
  struct Case {
    const char* name;
    std::vector<Box> boxes;
    std::size_t survivors;
  };
  // The survivor counts are written by hand, so an error shared by the merge and the reference
  // walk would still show.
  const Case cases[] = {
      {"empty", {}, 0},
      {"one child", {{0, 0, 10, 10}}, 1},
      {"three nested, outermost first", {{0, 0, 30, 30}, {5, 5, 25, 25}, {10, 10, 20, 20}}, 1},
      {"three nested, innermost first", {{10, 10, 20, 20}, {5, 5, 25, 25}, {0, 0, 30, 30}}, 1},
      {"equal bounds: the earlier survives", {{0, 0, 10, 10}, {0, 0, 10, 10}}, 1},
      {"overlapping, neither inside", {{0, 0, 10, 10}, {5, 5, 15, 15}}, 2},
      {"one inside two overlapping", {{0, 0, 10, 10}, {2, 2, 12, 12}, {3, 3, 9, 9}}, 2},
      {"disjoint rings", {{0, 0, 10, 10}, {2, 2, 8, 8}, {20, 0, 30, 10}, {22, 2, 28, 8}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fast = FastMerge(c.boxes);
    EXPECT_EQ(fast, RestartingMerge(c.boxes));
    EXPECT_EQ(fast.size(), c.survivors);
  }
  // The outermost holds all three outlines, its own first.
  const auto nested = FastMerge({{10, 10, 20, 20}, {5, 5, 25, 25}, {0, 0, 30, 30}});
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].front(), (Box{0, 0, 30, 30}));
}

TEST(ImporterMerge, RandomLayoutsMatchTheRestartingWalk) {
  // Coarse grids make ties, chains and shared edges common.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    // The grid runs from 3 to 10 and the count from 1 to 14, with a fixed seed so that a failing
    // round can be run again.
    const int grid = 3 + round % 8;
    std::uniform_int_distribution<int> coord(0, grid);
    std::vector<Box> boxes;
    const int count = 1 + round % 14;
    for (int i = 0; i < count; ++i) {
      int l = coord(random), r = coord(random), t = coord(random), b = coord(random);
      if (l > r) std::swap(l, r);
      if (t > b) std::swap(t, b);
      // Adding 1 to right and bottom keeps a box from being empty: l = r = 2 becomes 2 to 3.
      boxes.push_back({double(l), double(t), double(r + 1), double(b + 1)});
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(FastMerge(boxes), RestartingMerge(boxes));
  }
}

TEST(ImporterMerge, PlacedImagesTakeNoPart) {
  // An image of 50 x 50 units: it lies inside the big shape and encloses the small one.
  CDW_Image picture;
  ASSERT_TRUE(picture.Create(50, 50, 32, nullptr, false));
  auto* image = new CDW_KoltObjectImage();
  ASSERT_TRUE(image->SetFromImage(picture, CDW_KoltObjectImage::kSetImageThumbIsImage));
  ASSERT_TRUE(image->SetPosition(20.0 / 96, 20.0 / 96));
  const TDW_ObjectRect placed = image->GetBounds();
  // Both nestings are confirmed first; otherwise the test could pass merely because the image was
  // out of reach.
  ASSERT_TRUE(Encloses({0, 0, 200, 200}, {placed.left, placed.top, placed.right, placed.bottom}));
  ASSERT_TRUE(Encloses({placed.left, placed.top, placed.right, placed.bottom}, {30, 30, 40, 40}));

  CDW_KoltObjectGroup group;
  group.AddChild(image);
  group.AddChild(RectShape({30, 30, 40, 40}));
  group.AddChild(RectShape({0, 0, 200, 200}));
  CDW_KoltObjectImporter importer;
  ASSERT_TRUE(importer.MergeNestedShapes(&group));
  // The image stays where it was; the shapes still merge with each other around it.
  ASSERT_EQ(group.GetChildCount(), 2);
  // Had the image taken part, it could have gone into the big shape or taken in the small one.
  EXPECT_EQ(group.ChildAt(0), image);
  EXPECT_EQ(group.ChildAt(1)->GetPathList()->PathCount(), 2);
}

}  // namespace
