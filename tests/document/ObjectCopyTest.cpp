/*
 * Checks what a design object hands on when it is cloned, converted to a plain outline or asked to
 * give its attributes to another object. StyledRect builds a rectangle with distinctive attributes
 * and a stored move, so a value that was or was not carried over can be told apart in the result.
 * The group tests do the same for children, comparing the copies with the originals through
 * pointers kept from before. Cloning and converting return new objects, which the tests hold in
 * unique_ptr.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/CDW_KoltObjectCanvas.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/TDW_DrawStyle.h"
#include "tests/document/ObjectTestSupport.h"

using kolt::test::MakeRect;

namespace {
std::unique_ptr<CDW_KoltObjectShape> StyledRect() {
  std::unique_ptr<CDW_KoltObjectShape> s(MakeRect(0, 0, 96, 48));
  s->SetFillColor(0x0000FF);
  s->SetStrokeColor(0x00FF00);
  s->SetStrokeWidth(3);
  s->SetCutDrawType(kCutDrawDraw);
  s->SetWeld(true);
  s->SetGroupKey(9);
  s->SetTool(2);
  s->SetName("star");
  s->AddTag(5, true);
  // One user unit is 96 internal units, so the left edge goes from 0 to 96, the number the later
  // tests look for.
  s->Translate(1, 0, kTransformStore);
  return s;
}
}  // namespace

TEST(ObjectCopy, CloneFlagsDecideIdGeometryAndAttributes) {
  struct Case {
    const char* name;
    int flags, attrFlags;
    bool sameId, hasPaths, fillCopied, strokeCopied, nameCopied;
  };
  const Case cases[] = {
      {"nothing", 0, 0, false, false, false, false, false},
      {"geometry", kCloneGeometry, 0, false, true, false, false, false},
      {"keep id", kCloneKeepId, 0, true, false, false, false, false},
      {"everything", kCloneGeometry | kCloneKeepId, kAttrFill | kAttrStroke | kAttrNames, true, true, true, true,
       true},
  };
  auto source = StyledRect();
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObject> copy(source->Clone(c.flags, c.attrFlags));
    EXPECT_EQ(copy->GetKind(), kKindShape) << c.name;
    EXPECT_EQ(copy->GetId() == source->GetId(), c.sameId) << c.name;
    EXPECT_EQ(copy->PathCount() > 0, c.hasPaths) << c.name;
    EXPECT_EQ(copy->GetTags(), source->GetTags()) << c.name;
    std::uint32_t color = 0;
    copy->GetFillColor(color);
    EXPECT_EQ(color == 0x0000FFu, c.fillCopied) << c.name;
    copy->GetStrokeColor(color);
    EXPECT_EQ(color == 0x00FF00u, c.strokeCopied) << c.name;
    EXPECT_EQ(copy->GetName() == source->GetName(), c.nameCopied) << c.name;
    // Always transferred.
    std::int32_t v = 0;
    bool weld = false;
    copy->GetCutDrawType(v);
    EXPECT_EQ(v, kCutDrawDraw) << c.name;
    copy->GetWeld(weld);
    EXPECT_TRUE(weld) << c.name;
    copy->GetGroupKey(v);
    EXPECT_EQ(v, 9) << c.name;
    copy->GetTool(v);
    EXPECT_EQ(v, 2) << c.name;
    // Rows without kCloneGeometry give a copy with no paths, so there is no first node to look at.
    if (c.hasPaths) {
      EXPECT_EQ(copy->GetBounds().left, source->GetBounds().left) << c.name;
      EXPECT_DOUBLE_EQ(copy->GetPathList()->PathAt(0)->FirstNode()->x,
                       source->GetPathList()->PathAt(0)->FirstNode()->x)
          << c.name;
    }
  }
}

TEST(ObjectCopy, GroupCloneKeepsChildrenOrderIdsAndPlace) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 10, 10);
  auto* b = MakeRect(20, 0, 30, 10);
  group.AddChild(a);
  group.AddChild(b);
  // Moved before cloning, so the copies have to carry the moved place and not the coordinates
  // given to MakeRect.
  group.Translate(1, 0, kTransformStore);
  std::unique_ptr<CDW_KoltObject> copy(group.Clone(kCloneGeometry | kCloneKeepId, 0));
  ASSERT_EQ(copy->GetChildCount(), 2);
  EXPECT_EQ(copy->GetId(), group.GetId());
  EXPECT_EQ(copy->ChildAt(0)->GetId(), a->GetId());
  EXPECT_EQ(copy->ChildAt(1)->GetId(), b->GetId());
  EXPECT_DOUBLE_EQ(copy->ChildAt(1)->GetBounds().left, b->GetBounds().left);
  EXPECT_DOUBLE_EQ(copy->GetBounds().right, group.GetBounds().right);

  // Without kCloneKeepId the children get new ids too, not just the group.
  std::unique_ptr<CDW_KoltObject> fresh(group.Clone(kCloneGeometry, 0));
  EXPECT_NE(fresh->GetId(), group.GetId());
  EXPECT_NE(fresh->ChildAt(0)->GetId(), a->GetId());
}

TEST(ObjectCopy, CopyAttributesFromAGroupPassesTheFirstChildsValue) {
  CDW_KoltObjectGroup group;
  auto* red = MakeRect(0, 0, 1, 1);
  auto* blue = MakeRect(0, 0, 1, 1);
  red->SetFillColor(0x0000FF);
  blue->SetFillColor(0xFF0000);
  group.AddChild(red);
  group.AddChild(blue);
  CDW_KoltObjectShape target;
  // The target must end up with 0x0000FF from the first child; 0xFF0000 would mean the last child
  // had won.
  group.CopyAttributesTo(target, kAttrFill);
  std::uint32_t c = 0;
  target.GetFillColor(c);
  EXPECT_EQ(c, 0x0000FFu);
}

TEST(ObjectCopy, CopyAppearanceLeavesAlphasAlone) {
  auto source = StyledRect();
  source->SetFillAlpha(0.25);
  CDW_KoltObjectShape target;
  target.SetFillAlpha(0.75);
  source->CopyAppearanceTo(target);
  double a = 0;
  target.GetFillAlpha(a);
  EXPECT_EQ(a, 0.75);
  double w = 0;
  // The width of 3 shows that the appearance was copied at all, so the unchanged alpha is not the
  // result of a call that did nothing.
  target.GetStrokeWidth(w);
  EXPECT_EQ(w, 3.0);
}

TEST(ObjectCopy, ConvertToShapeCopiesTheCurrentOutline) {
  auto source = StyledRect();
  std::unique_ptr<CDW_KoltObject> shape(source->ConvertToShape(false));
  EXPECT_EQ(shape->GetKind(), kKindShape);
  const CDW_KoltPathNode* n = shape->GetPathList()->PathAt(0)->FirstNode();
  EXPECT_DOUBLE_EQ(n->x, 96);
  // The move of 96 is now part of the local coordinates too: the new shape has the outline baked
  // in where the source showed it.
  EXPECT_DOUBLE_EQ(n->localX, 96);
  EXPECT_EQ(shape->GetBounds().left, 96);
  std::uint32_t c = 0;
  shape->GetFillColor(c);
  EXPECT_EQ(c, kDefaultObjectColor);
  std::unique_ptr<CDW_KoltObject> canvas(source->ConvertToShape(true));
  EXPECT_EQ(canvas->GetKind(), kKindCanvas);
}

TEST(ObjectCopy, CloneWithAttributesTakesColoursButNoContours) {
  auto source = StyledRect();
  std::unique_ptr<CDW_KoltObject> copy(source->CloneWithAttributes(true));
  EXPECT_EQ(copy->PathCount(), 0);
  std::uint32_t c = 0;
  copy->GetFillColor(c);
  EXPECT_EQ(c, 0x0000FFu);
  // No contours come along, but the matrix does: its translation entry still holds the 96 of the
  // stored move.
  EXPECT_DOUBLE_EQ(copy->GetObjectMatrix().m[2][0], 96);
}

TEST(ObjectCopy, ApplyAttributesTakesTheToolStyle) {
  CDW_KoltObjectShape shape;
  TDW_DrawStyle style;
  style.fillType = kFillNone;
  style.fillColor = 0x00FFFF;
  style.strokeType = kStrokeColor;
  style.strokeColor = 0x0000FF;
  // Bit 1 takes the fill settings and bit 2 the stroke settings, so the stroke colour stays at its
  // default until the second call.
  shape.ApplyAttributes(style, 1);
  std::int32_t t = -1;
  std::uint32_t c = 0;
  shape.GetFillType(t);
  EXPECT_EQ(t, kFillNone);
  shape.GetStrokeColor(c);
  EXPECT_EQ(c, kDefaultObjectColor);  // flag 2 not given
  shape.ApplyAttributes(style, 2);
  shape.GetStrokeColor(c);
  EXPECT_EQ(c, 0x0000FFu);
}
