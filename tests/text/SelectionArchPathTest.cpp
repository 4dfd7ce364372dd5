// The selection's arched-text and text-on-path settings: the first arched text or pair answers,
// every arched text takes a new value, refusals stop the walk.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/CDW_KoltObjectGroupTextPath.h"
#include "text/TextLayouts.h"
#include "text/TextServices.h"

namespace {

// Holds one font and the setup for the selection tests. Each test gets its own fixture object, so
// the font is loaded anew and the text services are swapped in for that test alone.
class SelectionArchPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the registration below, so that TearDown can put back the services in place
    // before the test. TearDown also runs when an assertion further down ends SetUp early.
    saved_ = TextServices();
    RegisterTextServices();
    RegisterTextLayouts();
    const std::string sans = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(sans.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(sans_.SetFileFont(CDW_FilePath(sans.c_str())));
  }
  void TearDown() override { SetTextServices(saved_); }

  CDW_KoltObjectGlyph* Glyph(char32_t c) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &sans_;
    format.size = 0.5;
    EXPECT_TRUE(glyph->LoadGlyph(format));
    return glyph;
  }
  // Types "arc" glyph by glyph into a new arched text, so there is a last glyph whose bounds show
  // whether the layout changed.
  std::unique_ptr<CDW_KoltObjectGroupTextArch> Arched(double radius, std::int32_t type) {
    auto text = std::make_unique<CDW_KoltObjectGroupTextArch>(radius, type);
    for (char32_t c : std::u32string(U"arc")) EXPECT_TRUE(text->InsertCharacter(Glyph(c), nullptr));
    return text;
  }
  // A group path holding a straight shape and a text along it.
  std::unique_ptr<CDW_KoltObject> Pair(CDW_KoltObjectGroupTextPath*& text) {
    // The owner takes the group at once, while the plain pointer stays for the calls that need its
    // own type. The text handed back through the parameter belongs to the group and is valid only
    // while the returned object lives.
    auto* group = new CDW_KoltObjectGroupPath;
    std::unique_ptr<CDW_KoltObject> owner(group);
    auto* shape = new CDW_KoltObjectShape;
    auto* line = new CDW_KoltPath;
    line->MoveTo(0, 0);
    // The line runs level from x = 0, so a distance along it is also an x position.
    line->LineTo(960, 0);
    shape->GetPathList()->AppendPath(line);
    shape->UpdateBoundsFromPaths();
    text = dynamic_cast<CDW_KoltObjectGroupTextPath*>(NewLayoutText(2, nullptr));
    EXPECT_NE(text, nullptr);
    // The text has no guide yet, so its glyphs wait as pending; they are placed once the group
    // holds both the shape and the text.
    text->AddPendingGlyph(Glyph(U'p'));
    text->AddPendingGlyph(Glyph(U'q'));
    group->AddChild(shape);
    group->AddChild(text);
    EXPECT_TRUE(group->SetStartLength(12));
    return owner;
  }

  TDW_TextServices saved_;
  // Glyphs are loaded through a pointer to this font; as a fixture member it outlives the texts
  // made in a test body.
  CDW_KoltFont sans_;
};

TEST_F(SelectionArchPath, WithoutArchedTextsOrPairsTheDefaultsAnswer) {
  TDW_KoltPage page(nullptr);
  std::unique_ptr<CDW_KoltObjectGroupText> plain(kolt::test::TypeText(sans_, U"plain", 0.5));
  TDW_ObjectSelection selection(&page);
  selection.objects = {plain.get()};
  EXPECT_EQ(0, selection.GetArchType());
  EXPECT_EQ(0, selection.GetArchAngle());
  EXPECT_DOUBLE_EQ(CDW_KoltObjectGroupTextArch::GetDefaultRadius(), selection.GetArchRadius());
  EXPECT_EQ(0.0, selection.GetPathTextStart());
  // Unlike the arch setters below, this one reports failure when the selection has no pair to set.
  EXPECT_FALSE(selection.SetPathTextStart(10, nullptr));
  // Nothing arched: the setters have nothing to refuse.
  EXPECT_TRUE(selection.SetArchRadius(2, nullptr));
  EXPECT_TRUE(selection.SetArchAngle(45, nullptr));
  EXPECT_TRUE(selection.SetArchType(1, nullptr));
  // The selection only borrows its objects, so it is emptied before their owners destroy them.
  selection.objects.clear();
}

TEST_F(SelectionArchPath, EveryArchedTextTakesTheValueAndTheFirstAnswers) {
  TDW_KoltPage page(nullptr);
  std::unique_ptr<CDW_KoltObjectGroupText> plain(kolt::test::TypeText(sans_, U"xy", 0.5));
  std::unique_ptr<CDW_KoltObjectGroupTextArch> first = Arched(2.0, 0), second = Arched(3.0, 1);
  // The two texts differ in radius, angle and type, so each value read back tells which one
  // answered. The plain text stands first in the selection and has to be passed over.
  ASSERT_TRUE(first->SetArchAngle(10, true));
  ASSERT_TRUE(second->SetArchAngle(20, true));
  TDW_ObjectSelection selection(&page);
  selection.objects = {plain.get(), first.get(), second.get()};
  EXPECT_EQ(0, selection.GetArchType());
  EXPECT_EQ(10, selection.GetArchAngle());
  EXPECT_DOUBLE_EQ(2.0, selection.GetArchRadius());

  struct ArchCase {
    const char* what;
    bool (*set)(TDW_ObjectSelection&);
    bool result;
    double radius1, radius2;
    std::int32_t angle1, angle2, type1, type2;
  };
  // The cases run in order on the same two texts, and each row lists the full state after its
  // step. The radius 4.5 set first must survive both refusals and still hold when the angle and
  // type change.
  const ArchCase cases[] = {
      {"radius", [](TDW_ObjectSelection& s) { return s.SetArchRadius(4.5, nullptr); }, true, 4.5, 4.5, 10, 20, 0, 1},
      {"refused radius", [](TDW_ObjectSelection& s) { return s.SetArchRadius(0, nullptr); }, false, 4.5, 4.5, 10, 20, 0, 1},
      {"negative radius", [](TDW_ObjectSelection& s) { return s.SetArchRadius(-1, nullptr); }, false, 4.5, 4.5, 10, 20, 0, 1},
      {"angle", [](TDW_ObjectSelection& s) { return s.SetArchAngle(30, nullptr); }, true, 4.5, 4.5, 30, 30, 0, 1},
      {"type", [](TDW_ObjectSelection& s) { return s.SetArchType(1, nullptr); }, true, 4.5, 4.5, 30, 30, 1, 1},
  };
  for (const ArchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, so the setter below cannot alter it.
    const TDW_ObjectRect before = first->Glyphs().back()->GetBounds();
    EXPECT_EQ(c.result, c.set(selection));
    EXPECT_DOUBLE_EQ(c.radius1, first->GetArchRadius());
    EXPECT_DOUBLE_EQ(c.radius2, second->GetArchRadius());
    EXPECT_EQ(c.angle1, first->GetArchAngle());
    EXPECT_EQ(c.angle2, second->GetArchAngle());
    EXPECT_EQ(c.type1, first->GetArchType());
    EXPECT_EQ(c.type2, second->GetArchType());
    EXPECT_EQ(c.radius1, selection.GetArchRadius());
    // A value taken lays the glyphs out again on the new arc.
    const TDW_ObjectRect after = first->Glyphs().back()->GetBounds();
    const bool moved = before.left != after.left || before.top != after.top || before.right != after.right ||
                       before.bottom != after.bottom;
    // Bounds are compared exactly: a refusal must move nothing, and an accepted value must move
    // the first text's last glyph. A new accepted case therefore has to differ from what the first
    // text already has; 4.5 twice in a row would fail here.
    EXPECT_EQ(c.result, moved);
  }
  // The plain text was never touched.
  EXPECT_EQ(0, plain->GetLayoutKind());
  selection.objects.clear();
}

TEST_F(SelectionArchPath, TheFirstPairsStartOffsetIsReadAndSet) {
  TDW_KoltPage page(nullptr);
  CDW_KoltObjectGroupTextPath* text = nullptr;
  std::unique_ptr<CDW_KoltObject> pair = Pair(text);
  ASSERT_NE(text, nullptr);
  CDW_KoltObjectGroupTextPath* otherText = nullptr;
  std::unique_ptr<CDW_KoltObject> other = Pair(otherText);
  TDW_ObjectSelection selection(&page);
  selection.objects = {pair.get(), other.get()};
  EXPECT_DOUBLE_EQ(12, selection.GetPathTextStart());
  struct StartCase {
    double offset;
    bool result;
    double start;
  };
  // Order matters: -1 is refused and must leave the 48 of the step before, while 0 is the lowest
  // offset accepted.
  const StartCase cases[] = {{48, true, 48}, {-1, false, 48}, {0, true, 0}};
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(c.result, selection.SetPathTextStart(c.offset, nullptr));
    EXPECT_DOUBLE_EQ(c.start, selection.GetPathTextStart());
    EXPECT_DOUBLE_EQ(c.start, text->GetPathStart());
    // On the level guide the glyph's x translation equals the start offset, whatever blank space
    // precedes its outline.
    EXPECT_NEAR(c.start, text->Glyphs().front()->GetObjectMatrix().m[2][0], 1e-6);
    // Only the first pair.
    EXPECT_DOUBLE_EQ(12, otherText->GetPathStart());
  }
  selection.objects.clear();
}

}  // namespace
