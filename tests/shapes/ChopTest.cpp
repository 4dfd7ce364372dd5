// The chop utility: over seeded shapes with holes, every object left on the page is exactly its
// intersection with the rectangle as GEOS computes it, and every object with nothing inside it
// is gone; over many generated objects each cut equals the plain one-object Clipper cut node for
// node; then the tree cases (wholly inside, groups, texts, a letter listed beside its text,
// nothing met, touching edges) and rectangles that must change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "shapes/CDW_KoltObjectUtilsChop.h"
#include "shapes/ClipperOperations.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

using cliptest::Geos;
using cliptest::Ring;
using objutilstest::Box;

namespace {

// The rectangle (internal units) as a ring.
Ring ChopRectRing(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

// A folder standing in for a layer, owning the objects.
std::unique_ptr<CDW_KoltObject> ChopLayer(const std::vector<CDW_KoltObject*>& objects) {
  auto layer = std::make_unique<CDW_KoltObjectGroupFolder>();
  for (CDW_KoltObject* object : objects) layer->AddChild(object);
  return layer;
}

TEST(ChopTest, EveryObjectBecomesItsIntersectionWithTheRectangle) {
  std::mt19937 random(1729);
  std::uniform_real_distribution<double> centre(50, 950), size(20, 160);
  const Geos geos;
  for (int round = 0; round < 8; ++round) {
    std::vector<CDW_KoltObject*> objects;
    std::map<const CDW_KoltObject*, std::vector<Ring>> rings;
    std::map<std::string, std::vector<Ring>> byName;
    for (int i = 0; i < 40; ++i) {
      const double cx = centre(random), cy = centre(random), radius = size(random);
      // An outer ring with a hole, some of them crossing themselves.
      std::vector<Ring> shape = {cliptest::RandomRing(random, cx, cy, radius, 9, i % 5 == 0),
                                 cliptest::RandomRing(random, cx, cy, 0.25 * radius, 6, false)};
      CDW_KoltObjectShape* object = cliptest::PolygonShape(shape);
      const std::string name = std::string("s").append(std::to_string(i));
      object->SetName(name.c_str());
      byName[name] = shape;
      objects.push_back(object);
    }
    std::unique_ptr<CDW_KoltObject> layer = ChopLayer(objects);
    const double l = centre(random) * 0.6, t = centre(random) * 0.6;
    const double r = l + size(random) * 3, b = t + size(random) * 3;

    CDW_KoltObjectUtilsChop chop;
    chop.AddObjects({layer.get()}, 0);
    const std::int32_t count = chop.Run(l / 96, t / 96, r / 96, b / 96);

    const std::vector<Ring> rect = {ChopRectRing(l, t, r, b)};
    int expectedLeft = 0;
    for (const auto& [name, shape] : byName) {
      const double reference = geos.BooleanArea(shape, rect, 1);
      CDW_KoltObject* found = nullptr;
      for (CDW_KoltObject* child : layer->GetChildren())
        if (child->GetName().ToStdString() == name) found = child;
      if (reference < 1e-6) {
        // Nothing inside (beside the rectangle, or only its bounds reach it): deleted.
        EXPECT_EQ(found, nullptr) << "round " << round << " " << name;
        continue;
      }
      ++expectedLeft;
      ASSERT_NE(found, nullptr) << "round " << round << " " << name;
      cliptest::ExpectAreaNear(reference, cliptest::ResultArea(geos, *found), name.c_str());
      const TDW_ObjectRect& bounds = found->GetBounds();
      EXPECT_GE(bounds.left, l - 0.01);
      EXPECT_LE(bounds.right, r + 0.01);
      EXPECT_GE(bounds.top, t - 0.01);
      EXPECT_LE(bounds.bottom, b + 0.01);
    }
    EXPECT_EQ(layer->GetChildCount(), expectedLeft) << "round " << round;
    // Every object was either cut or deleted.
    EXPECT_EQ(count, 40) << "round " << round;
  }
}

// An outline as its contours' closed flags and nodes (point, kind).
using ChopOutline = std::vector<std::pair<int, std::vector<std::tuple<double, double, int>>>>;

ChopOutline ChopOutlineOf(const CDW_KoltObject& object) {
  ChopOutline outline;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    outline.push_back({contour->closed, {}});
    for (const CDW_KoltPathNode* node : contour->nodes) outline.back().second.emplace_back(node->x, node->y, node->kind);
  }
  return outline;
}

// The cut made the plain way, one object at a time: its contours flattened, a Clipper of its own
// for the intersection with the rectangle (internal units), Clipper's paths taken as they come
// and made into a shape. Empty when nothing lies inside.
ChopOutline ChopReferenceCut(const CDW_KoltObject& object, double l, double t, double r, double b) {
  ClipperLib::Paths closed, open, rect, unused;
  std::unique_ptr<CDW_KoltObjectShape> rectShape(cliptest::Rect(l, t, r, b));
  EXPECT_TRUE(ClipperSplitContours(rectShape.get(), rect, unused, TDW_ClipperOptions()));
  EXPECT_TRUE(ClipperSplitContours(&object, closed, open, TDW_ClipperOptions()));
  ClipperLib::Clipper clipper;
  clipper.AddPaths(closed, ClipperLib::ptSubject, true);
  clipper.AddPaths(open, ClipperLib::ptSubject, false);
  clipper.AddPaths(rect, ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  ClipperLib::Paths closedOut, openOut;
  ClipperLib::ClosedPathsFromPolyTree(tree, closedOut);
  ClipperLib::OpenPathsFromPolyTree(tree, openOut);
  if (closedOut.empty() && openOut.empty()) return {};
  TDW_ClipperOptions options;
  options.simplifyResult = false;
  std::unique_ptr<CDW_KoltObjectShape> cut(ClipperShapeFromPaths(closedOut, openOut, options));
  return ChopOutlineOf(*cut);
}

// Hundreds of generated objects in one run (rings with holes, crossing rings, open lines, curves,
// some inside groups): every object left holds exactly the contours of its own plain cut, node
// for node, and those without one are gone, whatever the objects before it left behind.
TEST(ChopTest, CutsMatchThePlainIntersectionNodeForNode) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> centre(0, 1000), size(5, 90), unit(0, 1);
  for (int round = 0; round < 4; ++round) {
    auto layer = std::make_unique<CDW_KoltObjectGroupFolder>();
    CDW_KoltObject* group = nullptr;
    std::vector<CDW_KoltObject*> objects;
    for (int i = 0; i < 300; ++i) {
      const double cx = centre(random), cy = centre(random), radius = size(random);
      CDW_KoltObjectShape* object = nullptr;
      switch (i % 4) {
        case 0:
          object = cliptest::PolygonShape({cliptest::RandomRing(random, cx, cy, radius, 12, false),
                                           cliptest::RandomRing(random, cx, cy, 0.25 * radius, 7, false)});
          break;
        case 1:
          object = cliptest::PolygonShape({cliptest::RandomRing(random, cx, cy, radius, 9, true)});
          break;
        case 2:
          object = cliptest::PolygonShape({cliptest::RandomRing(random, cx, cy, radius, 6, false)}, false);
          break;
        default:
          object = cliptest::Circle(cx, cy, radius);
          break;
      }
      object->SetName(std::string("o").append(std::to_string(i)).c_str());
      objects.push_back(object);
      if (unit(random) < 0.2) {
        if (group == nullptr) {
          group = new CDW_KoltObjectGroup;
          layer->AddChild(group);
        }
        group->AddChild(object);
      } else {
        layer->AddChild(object);
      }
    }
    // The last round's rectangle holds everything: every object still takes its cut.
    const double l = round == 3 ? -200 : centre(random) * 0.5, t = round == 3 ? -200 : centre(random) * 0.5;
    const double r = round == 3 ? 1200 : l + 200 + centre(random) * 0.5;
    const double b = round == 3 ? 1200 : t + 200 + centre(random) * 0.5;
    std::map<std::string, ChopOutline> expected;
    for (CDW_KoltObject* object : objects) expected[object->GetName().ToStdString()] = ChopReferenceCut(*object, l, t, r, b);

    CDW_KoltObjectUtilsChop chop;
    chop.AddObjects({layer.get()}, 0);
    EXPECT_EQ(chop.Run(l / 96, t / 96, r / 96, b / 96), 300) << "round " << round;

    std::map<std::string, const CDW_KoltObject*> left;
    for (const CDW_KoltObject* child : layer->GetChildren()) {
      if (child->GetKind() == kKindGroup) {
        for (const CDW_KoltObject* member : child->GetChildren()) left[member->GetName().ToStdString()] = member;
      } else {
        left[child->GetName().ToStdString()] = child;
      }
    }
    int kept = 0;
    for (const auto& [name, outline] : expected) {
      const auto found = left.find(name);
      if (outline.empty()) {
        EXPECT_EQ(found, left.end()) << "round " << round << " " << name;
        continue;
      }
      ++kept;
      ASSERT_NE(found, left.end()) << "round " << round << " " << name;
      EXPECT_EQ(ChopOutlineOf(*found->second), outline) << "round " << round << " " << name;
    }
    EXPECT_EQ(left.size(), static_cast<std::size_t>(kept)) << "round " << round;
    if (round == 3) {
      EXPECT_EQ(kept, 300);
    }
  }
}

TEST(ChopTest, TreeCases) {
  using namespace objutilstest;
  // Inches of the rectangle: 100..200 internal units on both axes.
  const double l = 100.0 / 96, t = 100.0 / 96, r = 200.0 / 96, b = 200.0 / 96;
  auto run = [&](CDW_KoltObject* root) {
    CDW_KoltObjectUtilsChop chop;
    chop.AddObjects({root}, 0);
    return chop.Run(l, t, r, b);
  };

  {
    SCOPED_TRACE("wholly inside: replaced by its intersection, style normal");
    CDW_KoltObjectShape* inside = Shape("in", {Box{120, 120, 180, 180}});
    inside->SetStyle(2, false);
    auto layer = ChopLayer({inside});
    EXPECT_EQ(run(layer.get()), 1);
    ASSERT_EQ(ChildNames(*layer), std::vector<std::string>{"in"});
    std::int32_t style = -1;
    inside->GetStyle(style);
    EXPECT_EQ(style, 0);
    const TDW_ObjectRect& bb = inside->GetBounds();
    EXPECT_NEAR(bb.left, 120, 0.01);
    EXPECT_NEAR(bb.bottom, 180, 0.01);
  }
  {
    SCOPED_TRACE("a group is looked into and stays");
    CDW_KoltObject* group = Group("g", {Shape("cut", {Box{150, 150, 250, 250}}), Shape("gone", {Box{300, 300, 350, 350}})});
    auto layer = ChopLayer({group});
    EXPECT_EQ(run(layer.get()), 2);
    ASSERT_EQ(ChildNames(*layer), std::vector<std::string>{"g"});
    ASSERT_EQ(ChildNames(*group), std::vector<std::string>{"cut"});
    const TDW_ObjectRect& bb = group->GetChildren()[0]->GetBounds();
    EXPECT_NEAR(bb.left, 150, 0.01);
    EXPECT_NEAR(bb.right, 200, 0.01);
    EXPECT_NEAR(bb.bottom, 200, 0.01);
  }
  {
    SCOPED_TRACE("a text becomes a group of its cut letters; letters outside disappear");
    auto* text = new TestText("t", {new TestGlyph({Box{90, 120, 130, 160}}), new TestGlyph({Box{140, 120, 170, 160}}),
                                    new TestGlyph({Box{300, 120, 340, 160}})});
    auto layer = ChopLayer({Shape("before", {Box{110, 110, 120, 120}}), text, Shape("after", {Box{110, 110, 120, 120}})});
    EXPECT_EQ(run(layer.get()), 3);
    ASSERT_EQ(layer->GetChildCount(), 3);
    CDW_KoltObject* letters = layer->GetChildren()[1];
    EXPECT_FALSE(letters->IsTextGroup());
    EXPECT_EQ(letters->GetKind(), kKindGroup);
    ASSERT_EQ(letters->GetChildCount(), 2);
    EXPECT_NEAR(letters->GetChildren()[0]->GetBounds().left, 100, 0.01);
    EXPECT_NEAR(letters->GetChildren()[1]->GetBounds().left, 140, 0.01);
  }
  {
    SCOPED_TRACE("a letter listed beside its own text goes with the text");
    // Rectangle 100..200: the text meets it through its first letter; the second letter lies
    // wholly outside, the first crosses.
    for (int listed = 0; listed < 2; ++listed) {
      auto* first = new TestGlyph({Box{90, 120, 130, 160}});
      auto* second = new TestGlyph({Box{300, 120, 340, 160}});
      auto* text = new TestText("t", {first, second});
      auto layer = ChopLayer({text});
      CDW_KoltObjectUtilsChop chop;
      chop.AddObjects({text, listed == 0 ? second : first}, 0);
      // The text and the listed letter (cut or gone with its text).
      EXPECT_EQ(chop.Run(l, t, r, b), 2);
      ASSERT_EQ(layer->GetChildCount(), 1);
      CDW_KoltObject* letters = layer->GetChildren()[0];
      EXPECT_EQ(letters->GetKind(), kKindGroup);
      ASSERT_EQ(letters->GetChildCount(), 1);
      EXPECT_NEAR(letters->GetChildren()[0]->GetBounds().left, 100, 0.01);
    }
    // Both beside the rectangle: the text is deleted once, with its letter.
    auto* letter = new TestGlyph({Box{300, 120, 340, 160}});
    auto layer = ChopLayer({new TestText("t", {letter, new TestGlyph({Box{350, 120, 380, 160}})})});
    CDW_KoltObjectUtilsChop chop;
    chop.AddObjects({layer->GetChildren()[0], letter}, 0);
    EXPECT_EQ(chop.Run(l, t, r, b), 2);
    EXPECT_EQ(layer->GetChildCount(), 0);
  }
  {
    SCOPED_TRACE("a rectangle meeting nothing deletes every object");
    auto layer = ChopLayer({Shape("a", {Box{300, 300, 400, 400}}), Shape("b", {Box{0, 0, 50, 50}})});
    EXPECT_EQ(run(layer.get()), 2);
    EXPECT_EQ(layer->GetChildCount(), 0);
  }
  {
    SCOPED_TRACE("bounds touching along an edge: nothing inside, so the object goes");
    auto layer = ChopLayer({Shape("edge", {Box{200, 120, 260, 180}}), Shape("ring", {Box{50, 50, 250, 250}, Box{90, 90, 210, 210}})});
    EXPECT_EQ(run(layer.get()), 2);
    EXPECT_EQ(layer->GetChildCount(), 0);
  }
}

TEST(ChopTest, RectanglesThatChangeNothingAndReversedEdges) {
  using namespace objutilstest;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double bad[][4] = {{nan, 0, 1, 1}, {0, inf, 1, 1}, {0, 0, -inf, 1}, {0, 0, 1, nan}};
  for (const auto& rect : bad) {
    auto layer = ChopLayer({Shape("a", {Box{10, 10, 50, 50}}), Shape("b", {Box{500, 500, 600, 600}})});
    CDW_KoltObjectUtilsChop chop;
    chop.AddObjects({layer.get()}, 0);
    EXPECT_EQ(chop.Run(rect[0], rect[1], rect[2], rect[3]), 0);
    EXPECT_EQ(ChildNames(*layer), (std::vector<std::string>{"a", "b"}));
  }
  // Edges given in the other order crop the same rectangle.
  auto layer = ChopLayer({Shape("a", {Box{10, 10, 50, 50}}), Shape("b", {Box{500, 500, 600, 600}})});
  CDW_KoltObjectUtilsChop chop;
  chop.AddObjects({layer.get()}, 0);
  EXPECT_EQ(chop.Run(40.0 / 96, 40.0 / 96, 0, 0), 2);
  ASSERT_EQ(ChildNames(*layer), std::vector<std::string>{"a"});
  EXPECT_NEAR(layer->GetChildren()[0]->GetBounds().right, 40, 0.01);
  // Nothing collected: nothing to do.
  CDW_KoltObjectUtilsChop empty;
  EXPECT_EQ(empty.Run(0, 0, 1, 1), 0);
}

}  // namespace
