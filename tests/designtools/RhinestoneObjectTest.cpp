// The rhinestone object on design objects, the stone catalogue and tinting.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "document/TDW_RhinestoneSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Path coordinates run at 96 units to the inch, so 2 mm is 2 * 96 / 25.4, about 7.56 units.
// GetSize and GetPosition answer in inches instead, which is why some tests below divide by 96 or
// 25.4.
constexpr double kObjectUnitsPerMm = 96.0 / 25.4;

// Builds a closed rectangle with its top left at the origin, width and height in path units. The
// bounds are updated last because the nodes go straight into the path list, and the caller owns
// the result.
std::unique_ptr<CDW_KoltObjectShape> RectangleShape(double width, double height) {
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(0, 0, 0);
  list->LineTo(width, 0);
  list->LineTo(width, height);
  list->LineTo(0, height);
  list->LineTo(0, 0);
  list->EndPath(CDW_KoltPathList::kEndClose);
  shape->UpdateBoundsFromPaths();
  return shape;
}

// A circle of radius 4 in a 10 by 10 canvas, leaving a margin of 1 on each side. The fill is
// pasted in unescaped, so it has to be a plain attribute value such as #808080.
std::string SvgCircle(const char* fill) {
  return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                     "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"") +
         fill + "\"/></svg>";
}

// Stone catalogues outlive a single test, because free functions create and find them by index.
// Clearing them before and after each test leaves index 0 free; without that,
// CreateStoneCatalogue(0) would return null in the next test.
class RhinestoneObject : public testing::Test {
 protected:
  void SetUp() override {
    ClearStoneCatalogues();
    RegisterRhinestoneBuilder();
  }
  void TearDown() override { ClearStoneCatalogues(); }
};

TEST_F(RhinestoneObject, CatalogueLoadsSvgFilesInListingOrder) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("a.svg"), SvgCircle("#808080")));
  // The upper-case extension has to be accepted as well, so the extension check ignores case
  // although the lookup by name further down does not.
  ASSERT_TRUE(WriteFileBytes(dir.File("B.SVG"), SvgCircle("#404040")));
  ASSERT_TRUE(WriteFileBytes(dir.File("c.png"), "not an image"));
  ASSERT_TRUE(WriteFileBytes(dir.File("d.svg"), "<svg><broken"));
  // The explicit length of 3 matters: the literal starts with a zero byte, so building the string
  // from the pointer alone would give an empty file.
  ASSERT_TRUE(WriteFileBytes(dir.File("e.svg"), std::string("\0\x01\x02", 3)));
  ASSERT_TRUE(WriteFileBytes(dir.File("group.svg"),
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><g>"
                             "<rect x=\"0\" y=\"0\" width=\"3\" height=\"3\"/><rect x=\"4\" y=\"0\" width=\"3\" height=\"3\"/>"
                             "<rect x=\"0\" y=\"4\" width=\"3\" height=\"3\"/></g></svg>"));
  TDW_StoneCatalogue* catalogue = CreateStoneCatalogue(0);
  ASSERT_NE(catalogue, nullptr);
  // An index that is already taken yields null and leaves the first catalogue in place, as the
  // lookup after it confirms.
  EXPECT_EQ(CreateStoneCatalogue(0), nullptr);
  EXPECT_EQ(FindStoneCatalogue(0), catalogue);
  EXPECT_EQ(FindStoneCatalogue(5), nullptr);
  // Loading still reports success with a non-SVG file, a truncated one and a binary one in the
  // folder, so one bad file does not stop the others from loading.
  EXPECT_TRUE(catalogue->LoadFolder(CDW_FilePath(dir.path().c_str())));
  // Collecting the names in a set keeps these checks independent of the order in which the file
  // system lists the folder.
  std::set<std::string> names;
  for (int i = 0; i < catalogue->GetStoneCount(); ++i) names.insert(catalogue->GetStone(i)->GetName().ToStdString());
  EXPECT_TRUE(names.count("a.svg"));
  EXPECT_TRUE(names.count("B.SVG"));
  EXPECT_TRUE(names.count("group.svg"));
  EXPECT_FALSE(names.count("c.png"));
  const TDW_Stone* group = catalogue->FindStoneByName("group.svg");
  ASSERT_NE(group, nullptr);
  // One top-level group of three paths is unwrapped to that group.
  EXPECT_EQ(group->GetObject()->GetChildCount(), 3);
  // The lookup is case-sensitive: a.svg is loaded, yet A.SVG finds nothing.
  EXPECT_EQ(catalogue->FindStoneByName("A.SVG"), nullptr);
  // Indices just outside the range, -1 and the count itself, give null.
  EXPECT_EQ(catalogue->GetStone(-1), nullptr);
  EXPECT_EQ(catalogue->GetStone(catalogue->GetStoneCount()), nullptr);

  TDW_RhinestoneSettings settings;
  settings.stoneName = "no such stone";
  // A name that matches no stone falls back to the first stone of the catalogue, so settings that
  // name a missing file still resolve to something drawable.
  EXPECT_EQ(ResolveStone(settings), catalogue->GetStone(0));
  settings.stoneName = "group.svg";
  EXPECT_EQ(ResolveStone(settings), group);
  // A missing folder also reports success, so the return value cannot tell a caller whether there
  // are stones; the count has to be checked for that.
  EXPECT_TRUE(catalogue->LoadFolder(CDW_FilePath(dir.File("missing").c_str())));
}

TEST_F(RhinestoneObject, ShippedStonesLoad) {
  // Three parent_path steps climb from this source file through designtools and tests to the
  // project root. The test therefore needs the source tree at the path the compiler recorded.
  const std::filesystem::path folder =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources" / "Rhinestones";
  TDW_StoneCatalogue* catalogue = CreateStoneCatalogue(0);
  catalogue->LoadFolder(CDW_FilePath(folder.string().c_str()));
  // This count is the real check that the folder was found, since LoadFolder returns true for a
  // missing one too.
  EXPECT_GE(catalogue->GetStoneCount(), 3);
  for (int i = 0; i < catalogue->GetStoneCount(); ++i) {
    double w = 0, h = 0;
    catalogue->GetStone(i)->GetObject()->GetSize(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
  }
}

TEST_F(RhinestoneObject, ObjectCarriesStonesAlongItsOutlineAndInItsFill) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("round.svg"), SvgCircle("#808080")));
  CreateStoneCatalogue(0)->LoadFolder(CDW_FilePath(dir.path().c_str()));
  auto shape = RectangleShape(100 * kObjectUnitsPerMm, 10 * kObjectUnitsPerMm);
  // Both passes use the same shape, so the second also covers replacing settings that are already
  // set. The rhinestone object is fetched again after each change rather than kept across it.
  for (bool fill : {false, true}) {
    SCOPED_TRACE(fill);
    TDW_RhinestoneSettings settings;
    settings.sizeMm = 2;
    settings.spacingMm = 2;
    settings.fill = fill;
    ASSERT_TRUE(shape->SetRhinestoneSettings(&settings, true));
    auto* stones = dynamic_cast<CDW_KoltObjectRhinestone*>(shape->GetRhinestoneObject());
    ASSERT_NE(stones, nullptr);
    EXPECT_EQ(stones->GetKind(), kKindRhinestone);
    EXPECT_EQ(stones->GetRhinestoneSource(), shape.get());
    // The outline is 220 mm long. Even at 4 mm per stone, size and spacing added together, about
    // 55 stones fit, so more than 10 is a loose lower bound.
    ASSERT_GT(stones->GetStoneCount(), 10u);
    // One closed circular contour per stone, starting at the box's left middle.
    ASSERT_EQ(stones->GetPathList()->PathCount(), static_cast<int>(stones->GetStoneCount()));
    for (std::size_t i = 0; i < stones->GetStoneCount(); ++i) {
      const TDW_StoneBox& box = stones->GetStoneBoxes()[i];
      const CDW_KoltPath* contour = stones->GetPathList()->PathAt(static_cast<int>(i));
      EXPECT_TRUE(contour->closed);
      EXPECT_DOUBLE_EQ(contour->FirstNode()->x, box.left);
      EXPECT_DOUBLE_EQ(contour->FirstNode()->y, (box.top + box.bottom) / 2);
      // Stone boxes are in path units, so a 2 mm stone is about 7.56 wide.
      EXPECT_NEAR(box.right - box.left, 2 * kObjectUnitsPerMm, 1e-9);
    }
    ASSERT_NE(stones->GetStoneGraphic(), nullptr);
    // The offset leads from a stone's left middle to the top left of the graphic: nothing
    // sideways, and upwards by half the height, hence a negative y.
    double ox = 0, oy = 0;
    stones->GetGraphicOffset(ox, oy);
    EXPECT_EQ(ox, 0);
    EXPECT_LT(oy, 0);
  }
}

TEST_F(RhinestoneObject, UnusableSettingsPlaceNothingAndNoStoneMeansNoOutline) {
  auto shape = RectangleShape(200, 100);
  TDW_RhinestoneSettings settings;
  // Zero, a size below the 0.1 mm minimum, a negative one, NaN and infinity. The call still
  // succeeds and the rhinestone object exists; it just holds no stones.
  for (double size : {0.0, 0.05, -2.0, std::nan(""), HUGE_VAL}) {
    settings.sizeMm = size;
    ASSERT_TRUE(shape->SetRhinestoneSettings(&settings, true));
    auto* stones = dynamic_cast<CDW_KoltObjectRhinestone*>(shape->GetRhinestoneObject());
    ASSERT_NE(stones, nullptr);
    EXPECT_EQ(stones->GetStoneCount(), 0u);
  }
  // An empty catalogue: stones are placed and counted, but there is no outline or graphic.
  CreateStoneCatalogue(0);
  settings.sizeMm = 1.5;
  ASSERT_TRUE(shape->SetRhinestoneSettings(&settings, true));
  auto* stones = dynamic_cast<CDW_KoltObjectRhinestone*>(shape->GetRhinestoneObject());
  ASSERT_NE(stones, nullptr);
  EXPECT_GT(stones->GetStoneCount(), 0u);
  EXPECT_EQ(stones->GetPathList()->PathCount(), 0);
  EXPECT_EQ(stones->GetStoneGraphic(), nullptr);

  CDW_KoltObjectRhinestone lone;
  // Build refuses a null source, null settings and a source without any paths, reporting each by
  // returning false.
  EXPECT_FALSE(lone.Build(nullptr, &settings));
  EXPECT_FALSE(lone.Build(shape.get(), nullptr));
  CDW_KoltObjectShape empty;
  EXPECT_FALSE(lone.Build(&empty, &settings));
}

TEST_F(RhinestoneObject, PolylineOutlineHasSixteenSegmentsPerStone) {
  CDW_KoltObjectRhinestone stones;
  TDW_RhinestoneSettings settings;
  settings.polyline = true;
  auto shape = RectangleShape(10, 10);
  // Build comes first because it hands the polyline setting to the object, and AddStoneOutline
  // then works from it. The outlines it made are cleared so that the single stone added next can
  // be counted alone.
  ASSERT_TRUE(stones.Build(shape.get(), &settings));
  stones.GetPathList()->Clear();
  stones.AddStoneOutline({0, 0, 20, 20});
  // One stone becomes two halves of 9 nodes, which is 8 segments each and 16 in all. Both run from
  // the right middle (20, 10) to the left middle (0, 10) of the 20 by 20 box.
  ASSERT_EQ(stones.GetPathList()->PathCount(), 2);
  for (const CDW_KoltPath* half : stones.GetPathList()->paths) {
    EXPECT_EQ(half->NodeCount(), 9);
    EXPECT_DOUBLE_EQ(half->FirstNode()->x, 20);
    EXPECT_DOUBLE_EQ(half->LastNode()->x, 0);
    EXPECT_NEAR(half->LastNode()->y, 10, 1e-9);
    // Only the nodes are measured against the circle of radius 10. The middle of a segment lies
    // about 0.19 inside it, which the 0.03 tolerance would reject.
    for (const CDW_KoltPathNode* node : half->nodes) EXPECT_NEAR(std::hypot(node->x - 10, node->y - 10), 10, 0.03);
  }
}

// Each channel moves halfway to the tint: black with a low byte of 0xFF gives 255 / 2 = 127, or
// 0x7F. White is left out of this; halved the same way it would become 0x7F7FFF. The black child
// keeps its alpha of 0xFF although the tint has 0 there.
TEST_F(RhinestoneObject, TintingHalvesTowardTheColourAndKeepsWhite) {
  CDW_KoltObjectGroup group;
  auto* white = new CDW_KoltObjectShape;
  white->SetFillColor(0xFFFFFFFFu);
  auto* black = new CDW_KoltObjectShape;
  black->SetFillColor(0xFF000000u);
  group.AddChild(white);
  group.AddChild(black);
  TintStoneGraphic(group, 0x000000FFu);
  std::uint32_t colour = 0;
  white->GetFillColor(colour);
  EXPECT_EQ(colour & 0xFFFFFFu, 0xFFFFFFu);
  black->GetFillColor(colour);
  EXPECT_EQ(colour, 0xFF00007Fu);
}

}  // namespace

namespace {

TEST(RhinestoneSettingsPlacement, PlacesStonesOnlyFromThePlacementMinimum) {
  struct Case {
    double size, spacing;
    bool places;
  };
  // The minimum of 0.1 mm is inclusive and applies to size and spacing separately: 0.1 passes,
  // 0.099 in either one fails. NaN and infinity are refused as well.
  for (const Case& c : {Case{1.5, 2, true}, Case{0.1, 0.1, true}, Case{0.099, 2, false}, Case{2, 0.099, false},
                        Case{0.001, 2, false}, Case{std::nan(""), 2, false}, Case{2, HUGE_VAL, false}}) {
    TDW_RhinestoneSettings settings;
    settings.sizeMm = c.size;
    settings.spacingMm = c.spacing;
    EXPECT_EQ(settings.PlacesStones(), c.places) << c.size << " " << c.spacing;
    TDW_StoneMetrics metrics;
    // The metrics must accept exactly the values the settings accept; otherwise settings could
    // promise stones for which no metrics can be worked out.
    EXPECT_EQ(metrics.Set(c.size, c.spacing), c.places) << c.size << " " << c.spacing;
  }
}

}  // namespace

namespace {

TEST(RhinestoneResize, UniformFactorIsTheOneThatDepartsMore) {
  struct Case {
    double sx, sy, factor;
  };
  for (const Case& c : {Case{1.2, 0.9, 1.2}, Case{1.5, 0.5, 0.5}, Case{1.0, 2.0, 2.0}, Case{0.8, 1.1, 0.8}}) {
    CDW_KoltObjectRhinestone stones;
    // The outline is drawn by hand, a triangle 96 units wide and high, so resizing is tested
    // without a source shape, settings or a catalogue.
    stones.GetPathList()->MoveTo(0, 0, 0);
    stones.GetPathList()->LineTo(96, 0);
    stones.GetPathList()->LineTo(96, 96);
    stones.GetPathList()->EndPath(CDW_KoltPathList::kEndClose);
    stones.UpdateBoundsFromPaths();
    double w0 = 0, h0 = 0;
    stones.GetSize(w0, h0);
    stones.ResizeUniform(c.sx, c.sy);
    double w = 0, h = 0;
    stones.GetSize(w, h);
    EXPECT_NEAR(w, w0 * c.factor, 1e-9) << c.sx << " " << c.sy;
    EXPECT_NEAR(h, h0 * c.factor, 1e-9) << c.sx << " " << c.sy;
  }
}

}  // namespace

namespace {

TEST_F(RhinestoneObject, DrawingPlacesTheStoneGraphicAtEveryStone) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("round.svg"), SvgCircle("#808080")));
  CreateStoneCatalogue(0)->LoadFolder(CDW_FilePath(dir.path().c_str()));
  auto shape = RectangleShape(200, 100);
  shape->SetFillColor(0xFF0000FFu);
  TDW_RhinestoneSettings settings;
  ASSERT_TRUE(shape->SetRhinestoneSettings(&settings, true));
  auto* stones = dynamic_cast<CDW_KoltObjectRhinestone*>(shape->GetRhinestoneObject());
  ASSERT_NE(stones, nullptr);
  ASSERT_NE(stones->GetStoneGraphic(), nullptr);
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(220, 120, CDW_DrawContext::kKindImage));
  context.FillAll(0xFFFFFFFFu);
  // Drawing the source shape draws its stones too. One graphic is shared by all of them and moved
  // from stone to stone, so afterwards it still sits where the last one was drawn.
  DrawOutline(*shape, context, kDrawFill | kDrawStroke, 0, 0);
  // The graphic was last drawn at the last stone: its left edge on the stone's, centred on it.
  const TDW_StoneBox& last = stones->GetStoneBoxes().back();
  double ox = 0, oy = 0, x = 0, y = 0, w = 0, h = 0;
  stones->GetGraphicOffset(ox, oy);
  stones->GetStoneGraphic()->GetPosition(x, y);
  stones->GetStoneGraphic()->GetSize(w, h);
  // Boxes are in path units and positions in inches, hence the division by 96.
  EXPECT_NEAR(x, last.left / 96.0, 1e-9);
  EXPECT_NEAR(y + h / 2, (last.top + last.bottom) / 2 / 96.0, 1e-6);
  // Outlines alone: the graphic stays where it is.
  stones->DrawStones(context, 0x800);
  double x2 = 0, y2 = 0;
  stones->GetStoneGraphic()->GetPosition(x2, y2);
  // Exact equality is intended: this pass must not move the graphic at all, so there is no
  // rounding to allow for.
  EXPECT_EQ(x2, x);
  EXPECT_EQ(y2, y);
}

// Here the rhinestone object stands alone, with no source shape. Settings are applied to it
// directly and produce a single stone at the object's own position.
TEST_F(RhinestoneObject, SingleStoneTakesItsSizeAtItsTopLeft) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("round.svg"), SvgCircle("#808080")));
  CreateStoneCatalogue(0)->LoadFolder(CDW_FilePath(dir.path().c_str()));
  CDW_KoltObjectRhinestone stone;
  EXPECT_FALSE(stone.SetRhinestoneSettings(nullptr, true));
  TDW_RhinestoneSettings settings;
  settings.sizeMm = 2;
  ASSERT_TRUE(stone.SetRhinestoneSettings(&settings, true));
  ASSERT_TRUE(stone.SetPosition(1, 2));
  // Applying the settings a second time rebuilds the stone, which must stay at the position of 1
  // by 2 inches set just before instead of returning to the origin.
  ASSERT_TRUE(stone.SetRhinestoneSettings(&settings, true));
  ASSERT_EQ(stone.GetStoneCount(), 1u);
  double x = 0, y = 0;
  stone.GetPosition(x, y);
  EXPECT_NEAR(x, 1, 1e-9);
  EXPECT_NEAR(y, 2, 1e-9);
  const TDW_StoneBox& box = stone.GetStoneBoxes()[0];
  EXPECT_NEAR(box.right - box.left, 2 * kObjectUnitsPerMm, 1e-9);
  const auto* own = AsRhinestoneSettings(stone.GetRhinestoneSettings());
  ASSERT_NE(own, nullptr);
  EXPECT_DOUBLE_EQ(own->sizeMm, 2);

  // Resized to 4 mm wide and rebuilt through the object: 4 mm stones at the same top left.
  double w = 0, h = 0;
  stone.GetSize(w, h);
  ASSERT_TRUE(stone.SetSize(4 / 25.4, 4 / 25.4));
  // The position is set again after the resize, so the expected top left does not depend on which
  // point SetSize holds still.
  ASSERT_TRUE(stone.SetPosition(1, 2));
  // The rebuild takes the stone size from the object's present width, not from the 2 mm stored
  // earlier: 4 / 25.4 inches times 25.4 gives 4 mm, which is written back to the settings.
  stone.RebuildRhinestones();
  ASSERT_EQ(stone.GetStoneCount(), 1u);
  EXPECT_NEAR(AsRhinestoneSettings(stone.GetRhinestoneSettings())->sizeMm, 4, 1e-6);
  stone.GetPosition(x, y);
  EXPECT_NEAR(x, 1, 1e-6);
  EXPECT_NEAR(y, 2, 1e-6);
  stone.GetSize(w, h);
  EXPECT_NEAR(w, 4 / 25.4, 1e-6);
}

TEST_F(RhinestoneObject, ClonesKeepSettingsAndGraphicButNoStones) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("round.svg"), SvgCircle("#808080")));
  CreateStoneCatalogue(0)->LoadFolder(CDW_FilePath(dir.path().c_str()));
  auto shape = RectangleShape(100, 60);
  shape->SetFillColor(0xFF00FF00u);
  TDW_RhinestoneSettings settings;
  settings.sizeMm = 3;
  ASSERT_TRUE(shape->SetRhinestoneSettings(&settings, true));
  auto* stones = dynamic_cast<CDW_KoltObjectRhinestone*>(shape->GetRhinestoneObject());
  ASSERT_NE(stones, nullptr);
  stones->SetName(CDW_String("name"));
  stones->SetLibraryName(CDW_String("library"));
  // Flag 2 keeps the id. The name and library name come along when flag 1 is given together with
  // attribute flag 0x10; the table does not try either of those two alone.
  const struct {
    int flags, attrFlags;
    bool sameId, named;
  } cases[] = {{0, 0, false, false}, {2, 0, true, false}, {1, 0x10, false, true}, {3, 0x10, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // The caller owns the clone, whereas the original belongs to the shape and must not be deleted
    // here.
    std::unique_ptr<CDW_KoltObject> copy(stones->Clone(c.flags, c.attrFlags));
    auto* clone = dynamic_cast<CDW_KoltObjectRhinestone*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetId() == stones->GetId(), c.sameId);
    EXPECT_EQ(clone->GetName().ToStdString() == "name", c.named);
    EXPECT_EQ(clone->GetLibraryName().ToStdString() == "library", c.named);
    // Stones and source stay behind, so a clone has the settings to place stones but nothing
    // placed yet.
    EXPECT_EQ(clone->GetStoneCount(), 0u);
    EXPECT_EQ(clone->GetRhinestoneSource(), nullptr);
    EXPECT_DOUBLE_EQ(clone->GetSettings().sizeMm, 3);
    EXPECT_NE(clone->GetStoneGraphic(), nullptr);
    // The clone needs a graphic of its own because drawing moves the graphic about; a shared one
    // would be shifted by either object.
    EXPECT_NE(clone->GetStoneGraphic(), stones->GetStoneGraphic());
    std::uint32_t colour = 0, own = 0;
    clone->GetFillColor(colour);
    stones->GetFillColor(own);
    EXPECT_EQ(colour, own);
  }
}

// Running the output hooks leaves a second object with polyline outlines beside the original, for
// stones of up to 5 mm inclusive; at 5.01 mm there is none. The original's own polyline setting
// stays off.
TEST_F(RhinestoneObject, OutputHooksKeepAPolylineCopyForSmallStones) {
  auto shape = RectangleShape(200, 100);
  const struct {
    double size;
    bool copied;
  } cases[] = {{2, true}, {5, true}, {5.01, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TDW_RhinestoneSettings settings;
    settings.sizeMm = c.size;
    CDW_KoltObjectRhinestone stones;
    ASSERT_TRUE(stones.Build(shape.get(), &settings));
    // Both hooks return false whether or not a copy is made, so the result has to be read from
    // GetPolylineCopy, which is null for large stones.
    EXPECT_FALSE(stones.FirstOutputHook(0));
    EXPECT_FALSE(stones.SecondOutputHook(0));
    EXPECT_FALSE(stones.GetSettings().polyline);
    ASSERT_EQ(stones.GetPolylineCopy() != nullptr, c.copied);
    if (c.copied) {
      EXPECT_TRUE(stones.GetPolylineCopy()->GetSettings().polyline);
      // The copy must hold the same boxes as the original, so that only the form of the outline
      // differs and no stone shifts.
      EXPECT_EQ(stones.GetPolylineCopy()->GetStoneBoxes(), stones.GetStoneBoxes());
    }
  }
}

}  // namespace
