// Break apart: mode 0 flattens the sources into one new layer of single-contour pieces, the other
// modes break each object in place; texts, text-on-path pairs, blackout styles and images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "shapes/CDW_KoltObjectUtilsBreakApart.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

namespace {

namespace uts = objutilstest;
using BreakNames = std::vector<std::string>;
// Boxes are left, top, right, bottom. The three are equal in size with gaps of 10 between them, so
// none lies inside another and each piece can be recognised by its box.
const uts::Box kBreakBoxA{0, 0, 10, 10};
const uts::Box kBreakBoxB{20, 0, 30, 10};
const uts::Box kBreakBoxC{40, 0, 50, 10};

// A page with one layer "Layer" holding the given objects.
struct BreakPage {
  // The page works without a document here, as these tests use neither undo nor selection.
  TDW_KoltPage page{nullptr};
  // Created by the member initializer and hung under the root in the constructor body, so it sits
  // at root index 0; a layer made by mode 0 comes after it at index 1.
  CDW_KoltObject* layer = uts::Folder("Layer");
  explicit BreakPage(std::initializer_list<CDW_KoltObject*> objects) {
    page.GetRoot()->AddChild(layer);
    for (CDW_KoltObject* o : objects) layer->AddChild(o);
  }
  CDW_KoltObject* Root() const { return page.GetRoot(); }
};

// The utility is gone when this returns, so tests that look at the source list afterwards create
// their own.
bool BreakRun(std::initializer_list<CDW_KoltObject*> sources, int mode) {
  CDW_KoltObjectUtilsBreakApart u;
  u.AddObjects(sources, 0);
  return u.Run(mode);
}

TEST(BreakApart, ModeZeroMakesOneNewLayerOfPieces) {
  struct ModeZeroCase {
    const char* what;
    bool group;  // a group of two two-contour shapes instead of one three-contour shape
    BreakNames pieces;
  };
  const ModeZeroCase cases[] = {
      {"three contours", false, {"Star (1)", "Star (2)", "Star (3)"}},
      {"group of two shapes", true, {"P (1)", "P (2)", "Q (1)", "Q (2)"}},
  };
  for (const ModeZeroCase& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltObject* source = c.group ? uts::Group("G", {uts::Shape("P", {kBreakBoxA, kBreakBoxB}),
                                                        uts::Shape("Q", {kBreakBoxB, kBreakBoxC})})
                                     : uts::Shape("Star", {kBreakBoxA, kBreakBoxB, kBreakBoxC});
    BreakPage p({source});
    ASSERT_TRUE(BreakRun({source}, 0));
    // The old layer stays, though empty, and the new one is appended behind it.
    ASSERT_EQ(p.Root()->GetChildCount(), 2);
    EXPECT_EQ(p.layer->GetChildCount(), 0);  // the source is gone
    const CDW_KoltObject* layer = p.Root()->ChildAt(1);
    EXPECT_EQ(layer->GetKind(), kKindFolder);
    // The layer is named after the source itself, the group in the second case, while the pieces
    // are named after the shapes they come from.
    EXPECT_EQ(layer->GetName().ToStdString(), c.group ? "G" : "Star");
    EXPECT_EQ(uts::ChildNames(*layer), c.pieces);
    for (const CDW_KoltObject* piece : layer->GetChildren()) {
      // Even for the group the layer holds plain shapes directly; the nesting is not carried over.
      EXPECT_EQ(piece->GetKind(), kKindShape);
      EXPECT_EQ(piece->GetPathList()->PathCount(), 1);
    }
  }
}

TEST(BreakApart, PiecesCopyTheContourAttributesAndTags) {
  CDW_KoltObject* star = uts::Shape("Star", {kBreakBoxA, kBreakBoxB});
  star->SetFillType(kFillColor);
  star->SetFillColor(0xFF112233u);
  star->AddTag(7, true);
  BreakPage p({star});
  ASSERT_TRUE(BreakRun({star}, 1));
  // In mode 1 the star's folder stands where the star stood, at index 0 of its layer.
  const CDW_KoltObject* folder = p.layer->ChildAt(0);
  ASSERT_EQ(folder->GetChildCount(), 2);
  const CDW_KoltObject* second = folder->ChildAt(1);
  // The second piece is checked because its box starts at x 20: a piece that was moved to the
  // origin or kept the first contour would show.
  EXPECT_EQ(uts::ContourBoxes(*second), (std::vector<uts::Box>{kBreakBoxB}));
  const CDW_KoltPathNode* node = second->GetPathList()->paths[0]->nodes[0];
  // Local and page coordinates of a node must agree, so the piece has no leftover offset of its
  // own.
  EXPECT_DOUBLE_EQ(node->localX, node->x);
  EXPECT_DOUBLE_EQ(node->localY, node->y);
  std::uint32_t colour = 0;
  EXPECT_EQ(second->GetFillColor(colour), 0);
  EXPECT_EQ(colour, 0xFF112233u);
  EXPECT_EQ(second->GetTags(), (std::vector<std::int32_t>{7}));
  // The bounds belong to the piece alone and start at 20; the star's own bounds would start at 0.
  EXPECT_DOUBLE_EQ(second->GetBounds().left, kBreakBoxB[0]);
}

TEST(BreakApart, ModeOneBreaksInPlace) {
  CDW_KoltObject* single = uts::Shape("One", {kBreakBoxA});
  CDW_KoltObject* star = uts::Shape("Star", {kBreakBoxA, kBreakBoxB, kBreakBoxC});
  CDW_KoltObject* inGroupSingle = uts::Shape("S", {kBreakBoxA});
  CDW_KoltObject* inGroupTriple = uts::Shape("T", {kBreakBoxA, kBreakBoxB, kBreakBoxC});
  CDW_KoltObject* group = uts::Group("G", {inGroupSingle, inGroupTriple});
  // This shape is not among the sources. It stands last so that a folder put at the end of the
  // layer, instead of in the star's place, would change the order.
  CDW_KoltObject* after = uts::Shape("After", {kBreakBoxA});
  BreakPage p({single, star, group, after});
  ASSERT_TRUE(BreakRun({single, star, group}, 1));
  // The one-contour shape is untouched; the star's folder takes its place.
  EXPECT_EQ(uts::ChildNames(*p.layer), (BreakNames{"One", "Star <break>", "G", "After"}));
  // Comparing pointers shows that the shape was kept, not replaced by a copy of the same name.
  EXPECT_EQ(p.layer->ChildAt(0), single);
  EXPECT_EQ(p.layer->ChildAt(1)->GetKind(), kKindFolder);
  EXPECT_EQ(uts::ChildNames(*p.layer->ChildAt(1)), (BreakNames{"Star (1)", "Star (2)", "Star (3)"}));
  // The group stays, its first shape too; the second becomes a break folder.
  EXPECT_EQ(p.layer->ChildAt(2), group);
  // A group is broken from the inside: the group object stays, and only its child with several
  // contours gives way to a folder at the same index.
  EXPECT_EQ(uts::ChildNames(*group), (BreakNames{"S", "T <break>"}));
  EXPECT_EQ(group->ChildAt(0), inGroupSingle);
  EXPECT_EQ(uts::ChildNames(*group->ChildAt(1)), (BreakNames{"T (1)", "T (2)", "T (3)"}));
}

TEST(BreakApart, TextBecomesFolderWithSubFoldersForGlyphsWithHoles) {
  // Modes 1 and 2 must give the same result for a text.
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    auto* a = new uts::TestGlyph({{0, 0, 10, 10}});
    // The second box lies inside the first, as the hole in a letter does, so this glyph has two
    // contours.
    auto* b = new uts::TestGlyph({{20, 0, 30, 10}, {22, 2, 28, 8}});
    // A glyph without contours, such as a space, which must leave no piece behind.
    auto* blank = new uts::TestGlyph({});
    a->AddTag(3, true);
    auto* text = new uts::TestText("ab", {a, blank, b});
    BreakPage p({text});
    ASSERT_TRUE(BreakRun({text}, mode));
    ASSERT_EQ(p.layer->GetChildCount(), 1);
    const CDW_KoltObject* folder = p.layer->ChildAt(0);
    EXPECT_EQ(folder->GetKind(), kKindFolder);
    EXPECT_EQ(folder->GetName().ToStdString(), "ab <break>");
    // The one-contour glyph becomes a piece directly, and the glyph with a hole gets a sub-folder.
    // Numbers count contours within a glyph, so both start at 1, and the blank between them leaves
    // no trace.
    EXPECT_EQ(uts::ChildNames(*folder), (BreakNames{"ab (1)", "ab <break>"}));
    EXPECT_TRUE(folder->ChildAt(0)->GetTags().empty());  // glyph pieces carry no tags
    EXPECT_EQ(uts::ChildNames(*folder->ChildAt(1)), (BreakNames{"ab (1)", "ab (2)"}));
  }
}

TEST(BreakApart, BlackoutDropsInnerContoursAndKeepsTheNumbers) {
  // Outer box, a hole in it, another outer box.
  const uts::Box outer{0, 0, 30, 30};
  const uts::Box hole{10, 10, 20, 20};
  const uts::Box other{40, 0, 50, 10};
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    CDW_KoltObject* shape = uts::Shape("B", {outer, hole, other});
    shape->SetStyle(kStyleBlackout, false);
    BreakPage p({shape});
    ASSERT_TRUE(BreakRun({shape}, mode));
    // Mode 0 puts the pieces in a new layer at root index 1; mode 1 puts a folder in the shape's
    // old place.
    const CDW_KoltObject* folder = mode == 0 ? p.Root()->ChildAt(1) : p.layer->ChildAt(0);
    // The hole was the second contour. It is dropped, but the numbers still follow the contour
    // positions, so 2 is skipped.
    EXPECT_EQ(uts::ChildNames(*folder), (BreakNames{"B (1)", "B (3)"}));
    EXPECT_EQ(uts::ContourBoxes(*folder->ChildAt(0)), (std::vector<uts::Box>{outer}));
  }
  // Without the blackout style the hole is a piece like any other.
  CDW_KoltObject* plain = uts::Shape("B", {outer, hole, other});
  BreakPage p({plain});
  ASSERT_TRUE(BreakRun({plain}, 1));
  EXPECT_EQ(uts::ChildNames(*p.layer->ChildAt(0)), (BreakNames{"B (1)", "B (2)", "B (3)"}));

  // In a text a dropped contour still gives a piece, an empty one.
  auto* glyph = new uts::TestGlyph({outer, hole});
  auto* text = new uts::TestText("o", {glyph});
  text->SetStyle(kStyleBlackout, false);
  BreakPage q({text});
  ASSERT_TRUE(BreakRun({text}, 1));
  // The outer folder stands for the text and its first child for the glyph, which has two contours
  // and so a folder of its own.
  const CDW_KoltObject* sub = q.layer->ChildAt(0)->ChildAt(0);
  ASSERT_EQ(uts::ChildNames(*sub), (BreakNames{"o (1)", "o (2)"}));
  // The dropped hole keeps its piece and its number, but the piece has no contour. This differs
  // from a plain shape, where the piece is missing altogether.
  EXPECT_EQ(sub->ChildAt(1)->GetPathList()->PathCount(), 0);
}

TEST(BreakApart, ImagesAreLeftAlone) {
  auto* image = new CDW_KoltObjectImage();
  image->SetName("Photo");
  BreakPage p({image});
  // The run reports success although an image has no contours to break and nothing on the page
  // changes.
  ASSERT_TRUE(BreakRun({image}, 1));
  EXPECT_EQ(p.layer->ChildAt(0), image);
  // Mode 0 still appends an empty layer named after it.
  ASSERT_TRUE(BreakRun({image}, 0));
  EXPECT_EQ(p.layer->ChildAt(0), image);
  // Both runs used the same page, so a count of 2 also shows that mode 1 added no layer.
  ASSERT_EQ(p.Root()->GetChildCount(), 2);
  EXPECT_EQ(p.Root()->ChildAt(1)->GetName().ToStdString(), "Photo");
  EXPECT_EQ(p.Root()->ChildAt(1)->GetChildCount(), 0);
}

TEST(BreakApart, ModeZeroKeepsAnImageAndTheGroupHoldingIt) {
  auto* image = new CDW_KoltObjectImage();
  // The image cannot be broken, so mode 0 has to leave it where it is while taking the shape
  // beside it apart.
  CDW_KoltObject* group = uts::Group("G", {uts::Shape("P", {kBreakBoxA, kBreakBoxB}), image});
  BreakPage p({group});
  ASSERT_TRUE(BreakRun({group}, 0));
  ASSERT_EQ(p.layer->GetChildCount(), 1);
  // The group loses its shape but not the image, and so it has to stay on the page as the image's
  // parent.
  EXPECT_EQ(p.layer->ChildAt(0), group);
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_EQ(group->ChildAt(0), image);
  EXPECT_EQ(uts::ChildNames(*p.Root()->ChildAt(1)), (BreakNames{"P (1)", "P (2)"}));
}

TEST(BreakApart, TextOnPathPairs) {
  // Builds a text that follows a path, with both in one group, and hands the two members back
  // through the references. Each of the two glyphs has a single contour.
  auto makePair = [](CDW_KoltObject*& text, CDW_KoltObject*& path) {
    path = uts::Shape("Guide", {kBreakBoxC});
    text = new uts::TestText("t", {new uts::TestGlyph({kBreakBoxA}), new uts::TestGlyph({kBreakBoxB})});
    // This link makes the group a text-on-path pair; without it the group would hold just a text
    // and a shape.
    text->SetFollowedGuide(path);
    return uts::Group("Pair", {text, path});
  };
  {
    // Mode 0: the text's pieces; the group goes with its path.
    CDW_KoltObject* text = nullptr;
    CDW_KoltObject* path = nullptr;
    CDW_KoltObject* pair = makePair(text, path);
    BreakPage p({pair});
    ASSERT_TRUE(BreakRun({pair}, 0));
    EXPECT_EQ(p.layer->GetChildCount(), 0);
    // In this mode the pieces of a pair have no name in front of the number. Each glyph counts its
    // own contours, so both are numbered 1, and the path adds no piece.
    EXPECT_EQ(uts::ChildNames(*p.Root()->ChildAt(1)), (BreakNames{" (1)", " (1)"}));
  }
  {
    // Mode 1: a folder named after the group holds the text's and the path's break folders.
    CDW_KoltObject* text = nullptr;
    CDW_KoltObject* path = nullptr;
    CDW_KoltObject* pair = makePair(text, path);
    BreakPage p({pair});
    ASSERT_TRUE(BreakRun({pair}, 1));
    ASSERT_EQ(p.layer->GetChildCount(), 1);
    const CDW_KoltObject* folder = p.layer->ChildAt(0);
    EXPECT_EQ(folder->GetKind(), kKindFolder);
    EXPECT_EQ(folder->GetName().ToStdString(), "Pair");
    // The path gets a break folder although it has a single contour, whereas an ordinary
    // one-contour shape is left untouched in mode 1.
    EXPECT_EQ(uts::ChildNames(*folder), (BreakNames{"t <break>", "Guide <break>"}));
    EXPECT_EQ(uts::ChildNames(*folder->ChildAt(0)), (BreakNames{"t (1)", "t (1)"}));
    EXPECT_EQ(uts::ChildNames(*folder->ChildAt(1)), (BreakNames{"Guide (1)"}));
  }
}

TEST(BreakApart, SourcesOffThePageAndEmptyRuns) {
  CDW_KoltObjectUtilsBreakApart none;
  // With no sources mode 0 fails, since there is nothing to name or fill a layer with, while the
  // other modes simply have nothing to do and succeed.
  EXPECT_FALSE(none.Run(0));
  EXPECT_EQ(none.GetMode(), 0);
  EXPECT_TRUE(none.Run(3));
  EXPECT_EQ(none.GetMode(), 3);

  CDW_KoltObject* loose = uts::Shape("Loose", {kBreakBoxA, kBreakBoxB});
  CDW_KoltObjectUtilsBreakApart u;
  u.AddObject(loose, 0);
  // Both modes report success for an object that is on no page, yet leave it whole and still
  // listed as a source.
  EXPECT_TRUE(u.Run(0));
  EXPECT_TRUE(u.Run(1));  // no parent to take a folder: left as it is
  EXPECT_EQ(u.GetSources()[0], loose);
  EXPECT_EQ(loose->GetPathList()->PathCount(), 2);
  // No page ever took this shape, so the test has to delete it.
  delete loose;
}

TEST(BreakApart, RepeatedAndNestedSourcesAreBrokenOnce) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    CDW_KoltObject* inner = uts::Shape("In", {kBreakBoxA, kBreakBoxB});
    CDW_KoltObject* group = uts::Group("G", {inner, uts::Shape("Other", {kBreakBoxC})});
    BreakPage p({group});
    CDW_KoltObjectUtilsBreakApart u;
    // The group comes first, so its child is already broken when its own entry is reached, and the
    // group then comes round a second time.
    u.AddObjects({group, inner, group}, 0);
    ASSERT_TRUE(u.Run(mode));
    if (mode == 0) {
      EXPECT_EQ(p.layer->GetChildCount(), 0);
      ASSERT_EQ(p.Root()->GetChildCount(), 2);  // one layer; the later entries were gone
      EXPECT_EQ(uts::ChildNames(*p.Root()->ChildAt(1)), (BreakNames{"In (1)", "In (2)", "Other (1)"}));
      // Mode 0 removed the group with its contents, so the entries are cleared, the repeated one
      // too; otherwise they would point at objects that no longer exist.
      for (const CDW_KoltObject* s : u.GetSources()) EXPECT_EQ(s, nullptr);
    } else {
      EXPECT_EQ(uts::ChildNames(*group), (BreakNames{"In <break>", "Other"}));
      // Mode 1 keeps the group but replaces the inner shape by its folder, so that entry is
      // cleared and the shape is not broken again.
      EXPECT_EQ(u.GetSources()[1], nullptr);
    }
  }
}

}  // namespace
