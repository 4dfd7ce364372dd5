// Convert to paths: texts become glyph shapes, texts on paths lose their path, shapes become plain
// shapes holding their effective outline (effects, shadows and blackout), groups and folders are
// rebuilt around their converted children; run as the main window runs it, it is undone exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_ObjectRecord.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"
#include "tests/undo/UndoTestSupport.h"

namespace {

namespace uts = objutilstest;
using ConvertNames = std::vector<std::string>;
using ConvertBoxes = std::vector<uts::Box>;

// The three boxes nest: the island lies inside the hole and the hole inside the outer box. A
// result that keeps every contour lists all three, and one that drops inner contours lists only
// {0, 0, 100, 100}.
const uts::Box kConvertOuter{0, 0, 100, 100};
const uts::Box kConvertHole{20, 20, 80, 80};
const uts::Box kConvertIsland{40, 40, 60, 60};

// A text stand-in with a layout kind the test's layout service reports.
class ConvertText : public uts::TestText {
 public:
  ConvertText(const char* name, int layout, std::initializer_list<CDW_KoltObject*> glyphs)
      : uts::TestText(name, glyphs), layout_(layout) {}
  // ConvertLayoutOf hands this back through the text services. The tests use 0 for a text standing
  // alone and 2 for one that follows a guide.
  int layout_;
};

// Anything that is not a ConvertText, a null pointer included, reports layout 0, because the cast
// then gives null.
int ConvertLayoutOf(const CDW_KoltObject* object) {
  const auto* text = dynamic_cast<const ConvertText*>(object);
  return text != nullptr ? text->layout_ : 0;
}

// A settings record the fake effect builders accept.
class ConvertRecord : public TDW_ObjectRecord {
 public:
  // The class adds no state of its own, so a fresh record is as good as a copy.
  TDW_ObjectRecord* Copy() const override { return new ConvertRecord; }
  bool IsDifferent(const TDW_ObjectRecord& other) const override {
    // Two records differ only by type: any two ConvertRecords count as equal, and a record of
    // another class counts as different.
    return dynamic_cast<const ConvertRecord*>(&other) == nullptr;
  }
};

// Every fake effect outline is one box marking which effect made it.
CDW_KoltObjectShape* ConvertEffectShape(const uts::Box& box) { return uts::Shape("effect", {box}); }
// The four marker boxes differ from each other and from the kConvert boxes, so a conversion that
// falls back on the shape's own outline, or calls the wrong builder, cannot match the expected
// box.
const uts::Box kRhinestoneBox{1, 1, 2, 2};
const uts::Box kLatticeBox{3, 3, 4, 4};
const uts::Box kLineFillBox{5, 5, 6, 6};
const uts::Box kPierceBox{7, 7, 8, 8};
// The shadow: a larger ring with a hole, so that shadow blackout has an inner contour to drop.
const uts::Box kShadowOuter{-10, -10, 110, 110};
const uts::Box kShadowHole{10, 10, 90, 90};

// The builders ignore both the settings and the source object, so the box in the result depends
// only on which builder was called.
CDW_KoltObject* ConvertBuildRhinestones(const TDW_ObjectRecord&, CDW_KoltObject&) {
  return ConvertEffectShape(kRhinestoneBox);
}
CDW_KoltObjectShape* ConvertBuildLattice(const TDW_ObjectRecord&, CDW_KoltObject&) {
  return ConvertEffectShape(kLatticeBox);
}
CDW_KoltObjectShape* ConvertBuildLineFill(const TDW_ObjectRecord&, CDW_KoltObject&) {
  return ConvertEffectShape(kLineFillBox);
}
CDW_KoltObject* ConvertBuildPierce(const TDW_ObjectRecord&, CDW_KoltObject&) {
  return ConvertEffectShape(kPierceBox);
}
CDW_KoltObjectShape* ConvertBuildShadow(CDW_KoltObject&) {
  return uts::Shape("shadow", {kShadowOuter, kShadowHole});
}

// Swaps the shared text and object service tables for fakes around each test. The test bodies
// build trees under page_ or under a page of their own, run the utility through Convert and then
// inspect the tree.
class ConvertToPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both tables are saved before anything is changed; saved any later, they would already hold
    // test entries and TearDown would put those back.
    savedText_ = TextServices();
    savedObjects_ = ObjectServices();
    TDW_TextServices text = savedText_;
    text.layoutOf = &ConvertLayoutOf;
    SetTextServices(text);
    // Registration runs before the five fake builders are assigned, so nothing it sets in the
    // object services can replace them.
    RegisterPathConversionServices();
    // This is a reference to the live table, so each assignment below takes effect at once, unlike
    // the text services, which are changed in a copy and then set.
    TDW_ObjectServices& objects = ObjectServices();
    objects.buildRhinestones = &ConvertBuildRhinestones;
    objects.buildLattice = &ConvertBuildLattice;
    objects.buildLineFill = &ConvertBuildLineFill;
    objects.buildPierce = &ConvertBuildPierce;
    objects.buildShadow = &ConvertBuildShadow;
  }
  // Putting the whole tables back also removes whatever the registration changed in them.
  // GoogleTest runs this after a failed ASSERT too, so a failing test does not leave its fakes to
  // the next one.
  void TearDown() override {
    SetTextServices(savedText_);
    ObjectServices() = savedObjects_;
  }

  // A page whose root holds a layer "Layer" with the objects.
  CDW_KoltObject* Layer(std::initializer_list<CDW_KoltObject*> objects) {
    // The returned layer stays in the tree across a conversion, which replaces its children. Tests
    // therefore look the converted objects up again through the layer and do not read the source
    // pointers.
    CDW_KoltObject* layer = uts::Folder("Layer");
    page_.GetRoot()->AddChild(layer);
    for (CDW_KoltObject* o : objects) layer->AddChild(o);
    return layer;
  }

  // Static because it touches no fixture state, so tests that build their own page can call it
  // too. The result list is copied out before the utility is destroyed, and it is filled even when
  // Run returns false.
  static bool Convert(std::initializer_list<CDW_KoltObject*> sources, int mode,
                      std::vector<CDW_KoltObject*>* results = nullptr) {
    CDW_KoltObjectUtilsPath utility;
    utility.AddObjects(sources, 0);
    const bool ran = utility.Run(mode);
    if (results != nullptr) *results = utility.GetResults();
    return ran;
  }

  // The page belongs to no document. It is destroyed with the fixture, after TearDown, so the
  // original services are back in place by then.
  TDW_KoltPage page_{nullptr};
  TDW_TextServices savedText_;
  TDW_ObjectServices savedObjects_;
};

// A text of three glyphs, each with a tag of its own, in red with a blue stroke.
ConvertText* ConvertThreeLetters(int layout) {
  auto* a = new uts::TestGlyph({{0, 0, 10, 20}});
  // The second box lies inside the first, like the counter of a letter. It must stay a second
  // contour of the same glyph shape and not become a shape of its own.
  auto* b = new uts::TestGlyph({{12, 0, 22, 20}, {15, 5, 19, 15}});
  auto* c = new uts::TestGlyph({{24, 0, 34, 20}});
  // The tags run 11, 12, 13 in glyph order, so a test can expect tag 11 + i on the shape made from
  // glyph i.
  a->AddTag(11, true);
  b->AddTag(12, true);
  c->AddTag(13, true);
  auto* text = new ConvertText("abc", layout, {a, b, c});
  // The colours are set on the text and not on the glyphs; the converted shapes are expected to
  // carry them.
  text->SetFillColor(0xFF0000);
  text->SetStrokeColor(0x0000FF);
  return text;
}

TEST_F(ConvertToPaths, TextBecomesContainerOfGlyphShapesInItsPlace) {
  struct TextCase {
    int mode;
    std::int32_t containerKind;
  };
  // Mode 0 wraps the glyph shapes in a group, modes 1 and 3 in a folder. Everything else checked
  // below is the same for the three modes.
  for (const TextCase& c : {TextCase{0, kKindGroup}, TextCase{1, kKindFolder}, TextCase{3, kKindFolder}}) {
    SCOPED_TRACE(c.mode);
    // Each mode gets a fresh page, because a run replaces the text and leaves nothing to convert
    // for the next one.
    TDW_KoltPage page(nullptr);
    CDW_KoltObject* layer = uts::Folder("Layer");
    page.GetRoot()->AddChild(layer);
    ConvertText* text = ConvertThreeLetters(0);
    // The neighbours on both sides pin down the position: the container has to appear at index 1,
    // neither appended nor put in front.
    layer->AddChild(uts::Shape("before", {{0, 50, 10, 60}}));
    layer->AddChild(text);
    layer->AddChild(uts::Shape("after", {{0, 70, 10, 80}}));
    // The lock does not keep the text from being converted, and it must pass to the container.
    text->SetLocked(true);
    std::vector<CDW_KoltObject*> results;
    ASSERT_TRUE(Convert({text}, c.mode, &results));

    ASSERT_EQ(3, layer->GetChildCount());
    CDW_KoltObject* container = layer->ChildAt(1);
    EXPECT_EQ(ConvertNames({"before", "abc", "after"}), uts::ChildNames(*layer));
    EXPECT_EQ(c.containerKind, container->GetKind());
    EXPECT_TRUE(container->IsLocked());
    // Only the container is reported as a result; the three glyph shapes inside it are not listed.
    EXPECT_EQ(std::vector<CDW_KoltObject*>{container}, results);
    ASSERT_EQ(3, container->GetChildCount());
    const std::vector<ConvertBoxes> outlines{{{0, 0, 10, 20}}, {{12, 0, 22, 20}, {15, 5, 19, 15}}, {{24, 0, 34, 20}}};
    for (int i = 0; i < 3; ++i) {
      const CDW_KoltObject* shape = container->ChildAt(i);
      EXPECT_EQ(kKindShape, shape->GetKind());
      EXPECT_EQ(outlines[static_cast<std::size_t>(i)], uts::ContourBoxes(*shape));
      EXPECT_EQ(std::vector<std::int32_t>{11 + i}, shape->GetTags());
      // Both start at 0, which is neither expected colour, so a getter that writes nothing makes
      // the check fail.
      std::uint32_t fill = 0, stroke = 0;
      shape->GetFillColor(fill);
      shape->GetStrokeColor(stroke);
      EXPECT_EQ(0xFF0000u, fill);
      EXPECT_EQ(0x0000FFu, stroke);
    }
  }
}

TEST_F(ConvertToPaths, TextOnPathGivesTheGlyphShapesOnly) {
  auto* guide = uts::Shape("guide", {{0, 100, 200, 101}});
  ConvertText* text = ConvertThreeLetters(2);
  // The text is tied to its guide as well as being grouped with it, so the conversion has to
  // resolve the pair and not just a group of two children.
  text->SetFollowedGuide(guide);
  auto* pair = new CDW_KoltObjectGroupPath();
  pair->SetName("<Text Path>");
  pair->AddChild(text);
  pair->AddChild(guide);
  CDW_KoltObject* layer = Layer({pair});
  std::vector<CDW_KoltObject*> results;
  ASSERT_TRUE(Convert({pair}, 0, &results));
  // The pair is replaced by a single container, named after the text and not "<Text Path>".
  ASSERT_EQ(1, layer->GetChildCount());
  CDW_KoltObject* container = layer->ChildAt(0);
  EXPECT_EQ(kKindGroup, container->GetKind());
  EXPECT_EQ("abc", container->GetName().ToStdString());
  // The count is what shows that the guide is gone. The guide is a shape itself, so the check of
  // the kinds alone would accept it as a fourth child.
  EXPECT_EQ(3, container->GetChildCount());
  for (const CDW_KoltObject* child : container->GetChildren()) EXPECT_EQ(kKindShape, child->GetKind());
  EXPECT_EQ(std::vector<CDW_KoltObject*>{container}, results);
}

TEST_F(ConvertToPaths, GroupIsRebuiltAroundItsConvertedChildrenAndImagesStay) {
  auto* image = new CDW_KoltObjectImage();
  image->SetName("picture");
  CDW_KoltObject* shape = uts::Shape("shape", {kConvertOuter});
  shape->AddTag(5, true);
  CDW_KoltObject* group = uts::Group("group", {shape, image});
  // Visibility is switched off on the group only, to show that the rebuilt group takes over the
  // state of the old one.
  group->SetVisible(false);
  CDW_KoltObject* folder = uts::Folder("folder", {uts::Shape("inner", {kConvertHole})});
  CDW_KoltObject* layer = Layer({group, folder});
  std::vector<CDW_KoltObject*> results;
  ASSERT_TRUE(Convert({group, folder}, 0, &results));

  ASSERT_EQ(2, layer->GetChildCount());
  CDW_KoltObject* newGroup = layer->ChildAt(0);
  CDW_KoltObject* newFolder = layer->ChildAt(1);
  EXPECT_EQ(kKindGroup, newGroup->GetKind());
  // Mode 0 makes a group out of a text, but a folder that is rebuilt stays a folder in the same
  // mode.
  EXPECT_EQ(kKindFolder, newFolder->GetKind());
  EXPECT_EQ("group", newGroup->GetName().ToStdString());
  EXPECT_FALSE(newGroup->IsVisible());
  EXPECT_EQ(ConvertNames({"shape", "picture"}), uts::ChildNames(*newGroup));
  // The pointers are compared: the image moves into the new group as the same object, not as a
  // copy. It is also missing from the result list checked below, which names only newly made
  // objects.
  EXPECT_EQ(image, newGroup->ChildAt(1));
  const CDW_KoltObject* plain = newGroup->ChildAt(0);
  EXPECT_EQ(kKindShape, plain->GetKind());
  EXPECT_EQ(ConvertBoxes{kConvertOuter}, uts::ContourBoxes(*plain));
  EXPECT_EQ(std::vector<std::int32_t>{5}, plain->GetTags());
  EXPECT_EQ(ConvertNames({"inner"}), uts::ChildNames(*newFolder));
  // Creation order: the group's shape, the group, the folder's shape, the folder.
  EXPECT_EQ(ConvertNames({"shape", "group", "inner", "folder"}), uts::NamesOf(results));
}

TEST_F(ConvertToPaths, StylesAndEffectsGiveTheirOutline) {
  // One record serves every case. It is declared outside the loop and so outlives each page whose
  // shape was given its address.
  const ConvertRecord record;
  struct StyleCase {
    const char* what;
    std::int32_t style;
    int effect;  // 0 none, 1 rhinestone, 2 lattice, 3 line fill, 4 pierce
    ConvertBoxes expected;
  };
  // The expected boxes are compared in order as well as by value. The last case sets a style and
  // an effect together and expects the rhinestone box alone, with neither shadow contour.
  const StyleCase cases[] = {
      {"normal keeps holes and islands", kStyleNormal, 0, {kConvertOuter, kConvertHole, kConvertIsland}},
      {"blackout drops every inner contour", kStyleBlackout, 0, {kConvertOuter}},
      {"shadow takes the shadow outline", kStyleShadow, 0, {kShadowOuter, kShadowHole}},
      {"shadow blackout drops the shadow's hole", kStyleShadowBlackout, 0, {kShadowOuter}},
      {"rhinestones", kStyleNormal, 1, {kRhinestoneBox}},
      {"lattice", kStyleNormal, 2, {kLatticeBox}},
      {"line fill", kStyleNormal, 3, {kLineFillBox}},
      {"pierce", kStyleNormal, 4, {kPierceBox}},
      {"rhinestones before the shadow", kStyleShadow, 1, {kRhinestoneBox}},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_KoltPage page(nullptr);
    CDW_KoltObject* layer = uts::Folder("Layer");
    page.GetRoot()->AddChild(layer);
    CDW_KoltObject* shape = uts::Shape("styled", {kConvertOuter, kConvertHole, kConvertIsland});
    layer->AddChild(shape);
    shape->SetStyle(c.style, true);
    // At most one of the four branches applies in a case; effect 0 leaves the shape with its style
    // only.
    if (c.effect == 1) shape->SetRhinestoneSettings(&record, true);
    if (c.effect == 2) shape->SetLatticeSettings(&record, true);
    if (c.effect == 3) shape->SetLineFillSettings(&record, true);
    if (c.effect == 4) shape->SetPierceSettings(&record, true);
    ASSERT_TRUE(Convert({shape}, 0));
    ASSERT_EQ(1, layer->GetChildCount());
    const CDW_KoltObject* plain = layer->ChildAt(0);
    EXPECT_NE(shape, plain);
    EXPECT_EQ(c.expected, uts::ContourBoxes(*plain));
    // The copy is plain: no style, no effects of its own.
    std::int32_t style = -1;
    // The variable starts at -1, so the check passes only if the getter really writes the normal
    // style.
    plain->GetStyle(style);
    EXPECT_EQ(kStyleNormal, style);
    EXPECT_EQ(nullptr, plain->GetRhinestoneObject());
    EXPECT_EQ(nullptr, plain->GetShadowObject());
  }
}

TEST_F(ConvertToPaths, BlackoutGlyphsLoseTheirInnerContours) {
  auto* glyph = new uts::TestGlyph({kConvertOuter, kConvertHole});
  // The style is set on the glyph and not on the text, so the conversion has to look at each
  // glyph's own style to drop the hole.
  glyph->SetStyle(kStyleBlackout, false);
  auto* text = new ConvertText("o", 0, {glyph});
  CDW_KoltObject* layer = Layer({text});
  ASSERT_TRUE(Convert({text}, 0));
  // This stops the test before the next line reaches for a child that might not exist.
  ASSERT_EQ(1, layer->ChildAt(0)->GetChildCount());
  EXPECT_EQ(ConvertBoxes{kConvertOuter}, uts::ContourBoxes(*layer->ChildAt(0)->ChildAt(0)));
}

TEST_F(ConvertToPaths, MovedObjectsKeepTheirPlaceOnThePage) {
  // A group moved by its matrix and a shape moved inside it: the plain copies take the points
  // where they are shown, and a later recompute of the page does not move them again.
  CDW_KoltObject* shape = uts::Shape("shape", {{0, 0, 10, 10}});
  shape->Translate(1, 0, kTransformStore);  // 96 internal units
  CDW_KoltObject* group = uts::Group("group", {shape});
  group->Translate(0, 0.5, kTransformStore);  // 48 internal units
  CDW_KoltObject* layer = Layer({group});
  // The boxes are taken before the run, because the source shape is replaced by it. The two moves
  // add up: 0 + 96 across and 0 + 48 down turn {0, 0, 10, 10} into {96, 48, 106, 58}.
  const ConvertBoxes shown = uts::ContourBoxes(*shape);
  ASSERT_EQ(ConvertBoxes({{96, 48, 106, 58}}), shown);
  ASSERT_TRUE(Convert({group}, 0));
  CDW_KoltObject* newGroup = layer->ChildAt(0);
  // The moves now sit in the points. A group that kept its matrix as well would shift them a
  // second time, to {96, 96, 106, 106}.
  EXPECT_TRUE(newGroup->GetObjectMatrix().IsIdentity());
  EXPECT_EQ(shown, uts::ContourBoxes(*newGroup->ChildAt(0)));
  // With no matrix left above the shape, local and shown coordinates have to be equal. Local
  // values still at 0 to 10 would lose the move as soon as the points were worked out from them
  // again.
  for (const CDW_KoltPathNode* node : newGroup->ChildAt(0)->GetPathList()->paths.front()->nodes) {
    EXPECT_EQ(node->x, node->localX);
    EXPECT_EQ(node->y, node->localY);
  }
  page_.GetRoot()->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  EXPECT_EQ(shown, uts::ContourBoxes(*newGroup->ChildAt(0)));
}

TEST_F(ConvertToPaths, NestedRepeatedAndDetachedSourcesAreSafe) {
  // A shape listed before, inside and after its group, and a group outside any tree.
  CDW_KoltObject* inner = uts::Shape("inner", {kConvertHole});
  CDW_KoltObject* group = uts::Group("group", {inner});
  CDW_KoltObject* layer = Layer({group});
  CDW_KoltObject* loose = uts::Group("loose", {uts::Shape("child", {kConvertOuter})});
  // This address is kept for comparison only; the object behind it is not read after the run.
  const CDW_KoltObject* looseChild = loose->ChildAt(0);

  CDW_KoltObjectUtilsPath utility;
  utility.AddObjects({inner, group, inner, loose}, 0);
  ASSERT_TRUE(utility.Run(0));
  // Every result is alive and in a tree.
  for (CDW_KoltObject* result : utility.GetResults()) {
    ASSERT_NE(nullptr, result);
    // The walk ends at the object without a parent. A result that was dropped from its tree would
    // end at itself and match neither the page root nor the loose group.
    const CDW_KoltObject* top = result;
    while (top->GetParent() != nullptr) top = top->GetParent();
    EXPECT_TRUE(top == page_.GetRoot() || top == loose) << result->GetName().ToStdString();
  }
  ASSERT_EQ(1, layer->GetChildCount());
  // Although the shape is listed twice and is also reached through its group, it appears exactly
  // once in the rebuilt group.
  EXPECT_EQ(ConvertNames({"inner"}), uts::ChildNames(*layer->ChildAt(0)));
  // The detached group has nowhere to be replaced: it stays, its child is converted in place.
  ASSERT_EQ(1, loose->GetChildCount());
  EXPECT_NE(looseChild, loose->ChildAt(0));
  EXPECT_EQ(ConvertBoxes{kConvertOuter}, uts::ContourBoxes(*loose->ChildAt(0)));
  // This group hangs under no page, so the test has to delete it itself.
  delete loose;
}

TEST_F(ConvertToPaths, NothingToConvertReportsFalse) {
  auto* image = new CDW_KoltObjectImage();
  CDW_KoltObject* layer = Layer({image});
  // An image alone gives nothing to convert: the run reports false and the same object stays in
  // the layer.
  EXPECT_FALSE(Convert({image}, 0));
  EXPECT_EQ(image, layer->ChildAt(0));
  EXPECT_FALSE(Convert({}, 0));
  CDW_KoltObject* emptyFolder = uts::Folder("empty");
  layer->AddChild(emptyFolder);
  EXPECT_FALSE(Convert({emptyFolder}, 0));
  // The empty folder is still the same object, whereas a folder with a shape in it is rebuilt as a
  // new one. It sits at index 1, behind the image.
  EXPECT_EQ(emptyFolder, layer->ChildAt(1));
}

// The main window's convert-to-path command on a real document: renumber, collect the selection,
// clear it, run, inside one snapshot step; undo and redo give the page back exactly.
class ConvertToPathsUndo : public kolt::test::UndoEnvironmentTest {};

TEST_F(ConvertToPathsUndo, EachConversionIsUndoneExactly) {
  struct UndoCase {
    const char* what;
    std::vector<int> selected;  // indices of the page's top objects
  };
  const UndoCase cases[] = {
      {"one shape", {0}},
      {"a group with a moved child", {1}},
      {"a blackout shape with a hole", {2}},
      {"everything", {0, 1, 2}},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own document, so the undo manager holds no steps from an earlier case.
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    page->AddObject(kolt::test::MakeRectShape(0, 0, 96, 48), 1, nullptr);
    CDW_KoltObject* moved = kolt::test::MakeRectShape(10, 10, 20, 20);
    // A quarter of a unit is 24 internal units at 96 to the unit. The stored move makes undo bring
    // back a matrix and not only points.
    moved->Translate(0.25, 0, kTransformStore);
    page->AddObject(uts::Group("group", {moved, kolt::test::MakeRectShape(30, 30, 40, 50)}), 1, nullptr);
    CDW_KoltObject* blackout = uts::Shape("ring", {kConvertOuter, kConvertHole});
    blackout->SetStyle(kStyleBlackout, false);
    page->AddObject(blackout, 1, nullptr);
    // The indices follow the order of the AddObject calls above: 0 is the plain rectangle, 1 the
    // group, 2 the blackout ring.
    for (int index : c.selected) page->GetSelection().Add(page->GetRoot()->ChildAt(index), false, false);

    const std::string before = kolt::test::DumpPage(page);
    // Whether the conversion did anything is recorded apart from the success of the edit itself,
    // so a step that ran but converted nothing still fails the test.
    bool converted = false;
    ASSERT_TRUE(kolt::test::RunSnapshotEdit(document, "Convert", [&](CDW_UndoAction_Kolt*) {
      page->RenumberObjects();
      CDW_KoltObjectUtilsPath utility;
      // The sources are collected before the selection is cleared; the other way round the list
      // would be empty and Run would return false. Clearing before the run keeps the selection
      // from pointing at objects that are about to be replaced.
      utility.AddObjects(page->GetSelection().objects, 0);
      page->GetSelection().Clear();
      converted = utility.Run(0);
    }));
    EXPECT_TRUE(converted);
    const std::string after = kolt::test::DumpPage(page);
    // If the dumps were equal, the undo and redo comparisons below would hold without proving
    // anything.
    ASSERT_NE(before, after);
    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    // A single Undo must take back the renumbering and the conversion together, since both ran
    // inside the one step.
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(before, kolt::test::DumpPage(page));
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(after, kolt::test::DumpPage(page));
  }
}

}  // namespace
