// Nested groups and uses: each level's transform reaches what is inside it exactly once, deep
// nesting gives the same outlines as one composed transform, and copies of long paths count
// against the reader's budget.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "formats/svg/CDW_SvgParser.h"
#include "tests/formats/SvgImportSupport.h"

namespace {

using kolt::test::TempDir;
using kolt::test::svgimport::ContourCount;
using kolt::test::svgimport::ImportSvgText;
using kolt::test::svgimport::Leaves;
using kolt::test::svgimport::NodeBounds;
using kolt::test::svgimport::SvgObjectPtr;

// Builds SVG text in memory, imports it through ImportSvgText and checks the resulting object tree
// by its leaves, node coordinates, bounds and depth. Each test first creates an SvgNestingDpi96,
// which sets the shared import DPI to 96 and puts the former value back when the test's scope
// ends, even after a failed ASSERT returns early. The first test compares two imports of the same
// drawing, while the other two compare one import with numbers worked out from the loops that
// built its text.
class SvgNestingDpi96 {
 public:
  SvgNestingDpi96() : saved_(GetSvgImportDpi()) { SetSvgImportDpi(96); }
  ~SvgNestingDpi96() { SetSvgImportDpi(saved_); }

 private:
  double saved_;
};

std::string SvgNestingText(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"2000\" "
         "height=\"2000\">" +
         body + "</svg>";
}

// Mixes moves, turns and scales so that a skipped, repeated or reordered level shifts the points.
// Level 9 gives translate(0 4) rotate(-1) scale(0.99). The scales alternate around 1, so 60 levels
// neither blow the drawing up nor shrink it away.
std::string SvgNestingLevelTransform(int level) {
  return "translate(" + std::to_string(level % 3) + " " + std::to_string(level % 5) + ") rotate(" +
         std::to_string(level % 7 - 3) + ") scale(" + (level % 2 == 0 ? "1.01" : "0.99") + ")";
}

// All node positions of every leaf, in order.
std::vector<double> SvgNestingPoints(const CDW_KoltObject* object) {
  // Flat list of x, y pairs: two imports can be compared index by index only if their leaves come
  // in the same order.
  std::vector<double> out;
  for (const CDW_KoltObject* leaf : Leaves(object)) {
    for (const CDW_KoltPath* contour : leaf->GetPathList()->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) {
        out.push_back(node->x);
        out.push_back(node->y);
      }
    }
  }
  return out;
}

// Counts the levels of objects with children on the longest branch. A childless object gives 0,
// and a group holding only leaves gives 1.
int SvgNestingDepth(const CDW_KoltObject* object) {
  int deepest = 0;
  for (const CDW_KoltObject* child : object->GetChildren()) deepest = std::max(deepest, SvgNestingDepth(child));
  return object->GetChildCount() > 0 ? deepest + 1 : 0;
}

// Groups that stay groups (two children a level) and groups that unwrap (one child a level)
// give the outlines of the same elements under one transform listing every level's.
TEST(SvgImportNesting, DeepTransformsComposeOncePerLevel) {
  SvgNestingDpi96 dpi;
  TempDir dir;
  const int depth = 60;
  const std::string leaf = "<path d=\"M10 10 C 40 0 60 30 80 10 L 70 60 Q 40 80 10 60 z\"/>";
  const std::string side = "<rect x=\"5\" y=\"90\" width=\"20\" height=\"10\"/>";
  for (bool twoChildren : {true, false}) {
    SCOPED_TRACE(twoChildren ? "groups kept" : "groups unwrapped");
    std::string nested = leaf, flat;
    std::string composed;
    // Wraps from the inside out, so level 0 ends up as the outermost group.
    for (int level = depth - 1; level >= 0; --level) {
      nested = "<g transform=\"" + SvgNestingLevelTransform(level) + "\">" + (twoChildren ? side : "") + nested + "</g>";
    }
    for (int level = 0; level < depth; ++level) {
      composed += SvgNestingLevelTransform(level) + " ";
      // At this point composed lists levels 0 to the current one, outermost first, which is what
      // the nested rect of that level sits under. Adding the rects in level order with the path
      // last keeps the leaf order of the nested text.
      if (twoChildren) flat += "<g transform=\"" + composed + "\">" + side + "</g>";
    }
    flat += "<g transform=\"" + composed + "\">" + leaf + "</g>";
    SvgObjectPtr deep = ImportSvgText(dir, SvgNestingText(nested), CDW_KoltObjectImporterSvg::kKeepPosition);
    SvgObjectPtr shallow = ImportSvgText(dir, SvgNestingText(flat), CDW_KoltObjectImporterSvg::kKeepPosition);
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(SvgNestingDepth(deep.get()), twoChildren ? depth : 0);
    ASSERT_EQ(Leaves(deep.get()).size(), Leaves(shallow.get()).size());
    const std::vector<double> a = SvgNestingPoints(deep.get()), b = SvgNestingPoints(shallow.get());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-7) << i;
    const auto da = NodeBounds(deep.get()), db = NodeBounds(shallow.get());
    EXPECT_NEAR(deep->GetControlBounds().left, shallow->GetControlBounds().left, 1e-7);
    EXPECT_NEAR(deep->GetControlBounds().bottom, shallow->GetControlBounds().bottom, 1e-7);
    EXPECT_NEAR(da.right, db.right, 1e-7);
  }
}

// One path of 1,000 nodes in 200 nested groups, used 200 times: 200 shapes, each where its use
// puts it.
TEST(SvgImportNesting, AManyTimesUsedDeepPathArrivesWhole) {
  SvgNestingDpi96 dpi;
  TempDir dir;
  std::string d = "M0 0";
  // Points run through x 0 to 49 and y 0 to 19; the last, i = 999, is (49, 19). This gives the 49
  // by 19 box expected below.
  for (int i = 1; i < 1000; ++i) d += " L" + std::to_string(i % 50) + " " + std::to_string(i / 50);
  std::string nested = "<path d=\"" + d + " z\"/>";
  for (int level = 0; level < 200; ++level) nested = "<g>" + nested + "</g>";
  std::string body = "<defs><g id=\"deep\">" + nested + "</g></defs>";
  for (int i = 0; i < 200; ++i) {
    // Lays the uses out in 20 columns and 10 rows, so use 45 lands at (300, 60).
    body += "<use xlink:href=\"#deep\" x=\"" + std::to_string((i % 20) * 60) + "\" y=\"" + std::to_string((i / 20) * 30) +
            "\"/>";
  }
  SvgObjectPtr result = ImportSvgText(dir, SvgNestingText(body), CDW_KoltObjectImporterSvg::kKeepPosition);
  ASSERT_NE(result, nullptr);
  const auto leaves = Leaves(result.get());
  ASSERT_EQ(leaves.size(), 200u);
  EXPECT_EQ(ContourCount(result.get()), 200);
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const auto box = NodeBounds(leaves[i]);
    ASSERT_NEAR(box.left, (i % 20) * 60.0, 1e-9) << i;
    ASSERT_NEAR(box.top, (i / 20) * 30.0, 1e-9) << i;
    ASSERT_NEAR(box.right - box.left, 49, 1e-9) << i;
    // The M and L commands give 1,000 nodes; the close from (49, 19) back to (0, 0) accounts for
    // one more.
    ASSERT_EQ(leaves[i]->GetPathList()->CountNodes(), 1001) << i;
  }
  const TDW_ObjectRect& bounds = result->GetBounds();
  EXPECT_NEAR(bounds.left, 0, 1e-9);
  EXPECT_NEAR(bounds.right, 19 * 60 + 49, 1e-9);
  EXPECT_NEAR(bounds.bottom, 9 * 30 + 19, 1e-9);
}

// Copies of path data are bounded: a long path used past the budget stops being copied, and what
// was copied comes in.
TEST(SvgImportNesting, CopiedPathOperationsCountAgainstTheUseBudget) {
  SvgNestingDpi96 dpi;
  TempDir dir;
  const std::size_t ops = 50000;
  std::string d = "M0 0";
  for (std::size_t i = 1; i < ops; ++i) d += " L" + std::to_string(i % 100) + " " + std::to_string(i / 100 % 7);
  std::string body = "<defs><path id=\"long\" d=\"" + d + "\"/></defs>";
  // Asks for about twice what the budget allows. Were the budget 120,000, there would be 4 uses
  // and 2 expected copies.
  const std::size_t uses = 2 * dwsvgparser::kMaxCopiedPathOps / ops;
  for (std::size_t i = 0; i < uses; ++i) body += "<use xlink:href=\"#long\" y=\"" + std::to_string(i * 10) + "\"/>";
  SvgObjectPtr result = ImportSvgText(dir, SvgNestingText(body), CDW_KoltObjectImporterSvg::kKeepPosition);
  ASSERT_NE(result, nullptr);
  const std::size_t copied = Leaves(result.get()).size();
  // Integer division expects whole copies only: a use that would cross the limit adds no partial
  // shape. The path in defs is not drawn itself, so it adds no leaf.
  EXPECT_EQ(copied, dwsvgparser::kMaxCopiedPathOps / ops);
}

}  // namespace
