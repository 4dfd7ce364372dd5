// Moved, turned and scaled groups keep their children where they are drawn through a save and
// an open: a group's matrix is the transform its children still carry.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProjectTestSupport.h"
#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/support/TempDir.h"

namespace {

// The shape comes back as a raw pointer that nothing here deletes; the callers hand it straight to
// a parent through AddChild. Its matrix is stored only after the square's points are in place.
CDW_KoltObject* Square(double x, double y, double size) {
  auto* shape = new CDW_KoltObjectShape;
  projecttest::AddSquare(shape, x, y, size);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  return shape;
}

// Members are added in the order given, and that order matters because ExpectSameBounds pairs
// children by index. Passing a group of another class fills that one instead of a plain
// CDW_KoltObjectGroup.
CDW_KoltObject* Group(const std::vector<CDW_KoltObject*>& members, CDW_KoltObject* group = nullptr) {
  if (group == nullptr) group = new CDW_KoltObjectGroup;
  for (CDW_KoltObject* member : members) group->AddChild(member);
  return group;
}

// Turns the object about the centre of its bounds, as the rotate tool does.
void TurnAboutCentre(CDW_KoltObject* object, double degrees) {
  // The centre is read first and stored as the reference point before the turn, so the rotation
  // works with the bounds as they stand after any earlier transform.
  double x = 0, y = 0;
  object->GetCenter(x, y);
  object->SetReferencePoint(x, y);
  object->RotateAboutCenter(degrees);
}

// One scenario of the test; the name appears in the trace of a failure.
struct Case {
  const char* name;
  // Puts objects on the page's root and transforms them.
  std::function<void(CDW_KoltObject* root)> build;
};

// The table is built once, on the first call, and shared by reference. The objects are not shared:
// each lambda creates new ones on every run, so no case sees another's transforms.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"moved",
       [](CDW_KoltObject* root) {
         CDW_KoltObject* group = Group({Square(0, 0, 96), Square(200, 0, 48)});
         root->AddChild(group);
         group->Translate(1.5, -0.25, kTransformStore);
       }},
      {"turned",
       [](CDW_KoltObject* root) {
         CDW_KoltObject* group = Group({Square(0, 0, 96), Square(200, 50, 48)});
         root->AddChild(group);
         TurnAboutCentre(group, 30);
       }},
      {"scaled",
       [](CDW_KoltObject* root) {
         CDW_KoltObject* group = Group({Square(10, 10, 96), Square(200, 50, 48)});
         root->AddChild(group);
         // The two sizes differ, so an exchange of width and height on the way through the file
         // would change the bounds.
         group->SetSize(4, 0.75);
       }},
      {"nested, both transformed",
       [](CDW_KoltObject* root) {
         CDW_KoltObject* inner = Group({Square(0, 0, 20), Square(40, 40, 20)});
         // The inner group is scaled before it has a parent. Its squares then also come under the
         // turn and the move of the outer group, so three transforms on two levels have to survive
         // the file.
         inner->Scale(1.5, 2, kTransformStore);
         CDW_KoltObject* outer = Group({inner, Square(300, 0, 30)});
         root->AddChild(outer);
         TurnAboutCentre(outer, -45);
         outer->Translate(0.5, 0.5, kTransformStore);
       }},
      {"member moved, then the group",
       [](CDW_KoltObject* root) {
         CDW_KoltObject* member = Square(0, 0, 50);
         CDW_KoltObject* group = Group({member, Square(100, 100, 50)});
         root->AddChild(group);
         // Together the two moves shift this square by (0.25, 1) and its sibling by (0, 1) only,
         // so the member's own matrix must stay distinct from the group's.
         member->Translate(0.25, 0, kTransformStore);
         group->Translate(0, 1, kTransformStore);
       }},
      {"group in a layer",
       [](CDW_KoltObject* root) {
         auto* layer = new CDW_KoltObjectGroupFolder;
         root->AddChild(layer);
         CDW_KoltObject* group = Group({Square(0, 0, 96), Square(120, 0, 96)});
         layer->AddChild(group);
         // This square gets no transform, so it would show a group matrix wrongly applied to the
         // whole layer.
         layer->AddChild(Square(500, 500, 10));
         group->Scale(0.5, 0.5, kTransformStore);
         group->Translate(2, 3, kTransformStore);
       }},
      {"group laid along a path",
       [](CDW_KoltObject* root) {
         CDW_KoltObject* group = Group({Square(0, 0, 40)}, new CDW_KoltObjectGroupPath);
         root->AddChild(group);
         group->Translate(-1, 2, kTransformStore);
       }},
  };
  return cases;
}

// Walks both trees in step and extends the label with each child index, so a failure names its
// place, for example root/0/1 for the second child of the first object.
void ExpectSameBounds(const CDW_KoltObject* a, const CDW_KoltObject* b, const std::string& where) {
  const TDW_ObjectRect& ra = a->GetBounds();
  const TDW_ObjectRect& rb = b->GetBounds();
  EXPECT_NEAR(ra.left, rb.left, 1e-6) << where;
  EXPECT_NEAR(ra.top, rb.top, 1e-6) << where;
  EXPECT_NEAR(ra.right, rb.right, 1e-6) << where;
  EXPECT_NEAR(ra.bottom, rb.bottom, 1e-6) << where;
  // A differing count ends this call before the loop, which keeps ChildAt on the second tree
  // within range. The assertion leaves only this level of the recursion; the callers carry on with
  // their other children.
  ASSERT_EQ(a->GetChildCount(), b->GetChildCount()) << where;
  for (int i = 0; i < a->GetChildCount(); ++i)
    ExpectSameBounds(a->ChildAt(i), b->ChildAt(i), where + "/" + std::to_string(i));
}

// Each case goes through its own pair of documents: one is built and written, the other is filled
// from the file and compared with it. A failed ASSERT in the loop ends the whole test, so later
// cases do not run.
TEST(GroupTransform, SaveAndOpenKeepChildrenWhereTheyAreDrawn) {
  kolt::test::TempDir dir;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument original;
    auto* page = new TDW_KoltPage(&original);
    original.AddPage(page);
    c.build(page->GetRoot());

    // All cases use the same name, so each write has to replace the file of the case before.
    const std::string file = dir.File("groups.vrun4");
    ASSERT_TRUE(CDW_KoltVrunV4().Write(CDW_FilePath(file.c_str()), &original, kVrunSaveNoPreview));
    TDW_KoltDocument reopened;
    CDW_KoltVrunV4 reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
    EXPECT_EQ(reader.GetLoadContext().readStatus, kVrunReadClean) << reader.GetLoadContext().readProblem;
    // Matrices, stored and current points of every object.
    EXPECT_TRUE(projecttest::DocumentsEqual(original, reopened));
    // The bounds are compared as well as the stored data, since they show where the objects end up
    // on the page.
    ExpectSameBounds(page->GetRoot(), reopened.PageAt(0)->GetRoot(), "root");
  }
}

}  // namespace
