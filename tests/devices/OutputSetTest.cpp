// The output set and the colour-job list built from a page: colour groups, images by the area's
// flag, the area in both mat orientations, and the pages that stop before sending because they
// need welding, cropping or dashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/document/ObjectTestSupport.h"

namespace {

// An image as the page holds it: kind 13, with its frame as outline or without one.
class OutputSetTestImage : public CDW_KoltObject {
 public:
  // The kind alone makes this an image here. No outline is given, so a test decides whether there
  // is a frame.
  OutputSetTestImage() { kind_ = kKindImage; }
};

// Brace lists follow this order, so {1, 14, 3, 16} spans 1 to 3 across and 14 to 16 down. The same
// type gives objects and output areas, which lets a case compare the two directly.
struct InchRect {
  double left, top, right, bottom;  // inches
};

// The page is built with the document's address, so the document is declared first: it is
// constructed before the page and destroyed after it. Objects go into the page's root and the
// tests keep plain pointers to them, which are good only until RemoveChild. The looping tests
// remove their objects at the end of each case, so that the next one starts from the same page.
class OutputSetTest : public ::testing::Test {
 protected:
  TDW_KoltDocument document;
  TDW_KoltPage page{&document};

  // Adds an outlined object to the page; `object` defaults to a shape.
  CDW_KoltObject* Add(const InchRect& r, CDW_KoltObject* object = nullptr) {
    // A caller that passes its own object, as AddImage does, gets the same contour and insertion
    // without a shape being made.
    if (object == nullptr) object = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(object, r);
    page.GetRoot()->AddChild(object);
    return object;
  }
  // The fill colour decides which colour group the object falls into, so two calls with the same
  // value land in one group. 0x0000FF is the red of these tests and 0xFF0000 the blue.
  CDW_KoltObject* AddFilled(const InchRect& r, std::uint32_t color) {
    CDW_KoltObject* object = Add(r);
    object->SetFillType(kFillColor);
    object->SetFillColor(color);
    return object;
  }
  CDW_KoltObject* AddImage(bool framed) {
    auto* image = new OutputSetTestImage();
    // Only a framed image goes through Add, because Add would give a contour to a plain one too.
    if (framed) return Add({1, 1, 2, 2}, image);
    page.GetRoot()->AddChild(image);
    return image;
  }

  // The members not set here keep the defaults of TDW_KoltOutputArea. Tests change crop, weld,
  // dashes or includeImages on the result. The area lists its sides in another order than
  // InchRect, hence the assignment by name.
  static TDW_KoltOutputArea Area(const InchRect& r) {
    TDW_KoltOutputArea area;
    area.left = r.left;
    area.right = r.right;
    area.top = r.top;
    area.bottom = r.bottom;
    return area;
  }
  // What would be sent: the objects of the ticked groups, in group order. It is read afresh on
  // each call, so a change of a tick shows without a new build.
  static std::vector<CDW_KoltObject*> Checked(const TDW_CutJobList& list) {
    std::vector<CDW_KoltObject*> objects;
    list.colorGroups.CollectCheckedObjects(objects);
    return objects;
  }
  // Compares identity, not geometry: a dash object standing in for a line does not count as that
  // line.
  static bool Holds(const std::vector<CDW_KoltObject*>& list, const CDW_KoltObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
  }
};

// Blue is added between the two reds, which shows that groups come in the order their colour first
// appears while later members join the existing group. The printed green object must not open a
// third group.
TEST_F(OutputSetTest, BuildFromPageSortsTheObjectsIntoColourGroups) {
  CDW_KoltObject* red1 = AddFilled({1, 1, 2, 2}, 0x0000FF);
  CDW_KoltObject* blue = AddFilled({3, 1, 4, 2}, 0xFF0000);
  CDW_KoltObject* red2 = AddFilled({5, 1, 6, 2}, 0x0000FF);
  CDW_KoltObject* printed = AddFilled({7, 1, 8, 2}, 0x00FF00);
  printed->SetCutDrawType(kCutDrawPrintCutPrint);  // printed, never cut
  // Height comes first here, so this mat is 12 across and 24 down, matching the area given to
  // BuildFromPage below.
  document.SetMatSizeHeightFirstUnits(24, 12);

  TDW_CutJobList list;
  ASSERT_TRUE(list.BuildFromPage(&document, &page, Area({0, 0, 12, 24})));
  EXPECT_EQ(list.GetMissingSteps(), 0);
  const auto& groups = list.colorGroups.Groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->color, 0x0000FFu);
  EXPECT_EQ(groups[0]->members, (std::vector<CDW_KoltObject*>{red1, red2}));
  EXPECT_EQ(groups[1]->color, 0xFF0000u);
  EXPECT_EQ(groups[1]->members, (std::vector<CDW_KoltObject*>{blue}));
  // The page's objects are numbered in tree order; the mat is kept, height first.
  EXPECT_LT(red1->GetOrderNumber(), blue->GetOrderNumber());
  EXPECT_LT(blue->GetOrderNumber(), red2->GetOrderNumber());
  double height = 0, width = 0;
  document.GetMatSizeHeightFirst(height, width);
  EXPECT_EQ(list.matHeight, height);
  EXPECT_EQ(list.matWidth, width);
  EXPECT_EQ(list.matHorizontal, document.orientation == 0);

  // The front end's job of the ticked groups; unticking a group leaves its objects out.
  groups[1]->checked = false;
  // The blue group still exists but is unticked, so three objects shrink to two without a rebuild.
  EXPECT_EQ(Checked(list), (std::vector<CDW_KoltObject*>{red1, red2}));

  // A second build starts afresh: no group holds an object twice.
  ASSERT_TRUE(list.BuildFromPage(&document, &page, Area({0, 0, 12, 24})));
  EXPECT_EQ(list.colorGroups.Groups().size(), 2u);
  // Three again, not two: the rebuilt blue group is ticked, so the earlier unticking is not
  // carried over. Groups piling up over both builds would give more.
  EXPECT_EQ(Checked(list).size(), 3u);
  list.Reset();
  EXPECT_TRUE(list.outputSet.GetSources().empty());
  EXPECT_TRUE(list.colorGroups.Groups().empty());
}

// The shape stays on the page through all cases as a control, while the image is added and removed
// in each. A framed image has an outline as a shape does, so the framed cases check that the
// outline alone neither lets it in nor gets it listed twice.
TEST_F(OutputSetTest, ImagesJoinOnlyWhenTheAreaAsksForThem) {
  CDW_KoltObject* shape = AddFilled({1, 1, 2, 2}, 0x0000FF);
  struct Case {
    const char* name;
    bool framed;
    bool include;
    bool imageExpected;
  } cases[] = {
      {"plain image, images off", false, false, false},
      {"plain image, images on", false, true, true},
      {"framed image, images off", true, false, false},
      {"framed image, images on", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltObject* image = AddImage(c.framed);
    TDW_KoltOutputArea area = Area({0, 0, 12, 12});
    area.includeImages = c.include;
    TDW_CutJobList list;
    ASSERT_TRUE(list.BuildFromPage(&document, &page, area));
    std::vector<CDW_KoltObject*> objects = Checked(list);
    EXPECT_TRUE(Holds(objects, shape));
    // Counting, rather than Holds, also catches an image that was collected twice.
    EXPECT_EQ(std::count(objects.begin(), objects.end(), image), c.imageExpected ? 1 : 0)
        << "an image is taken once, and only when asked for";
    if (c.imageExpected) {
      // The image group follows the shape's colour group, so it is looked for at the back.
      EXPECT_EQ(list.colorGroups.Groups().back()->kind, CDW_KoltCutByColor::CUT_COLOR_GROUPS::kImages);
    }
    page.GetRoot()->RemoveChild(image, true, nullptr);
  }
}

// This fixture registers no output preparation services, unlike OutputSetCropGeos, so an outline
// that needs cutting at an edge stops the build instead of being cropped.
TEST_F(OutputSetTest, TheAreaDecidesWhatLiesOutsideInBothOrientations) {
  // A 12 x 24 inch mat: the caller hands the area with the ranges already exchanged for a vertical
  // mat. The objects are given in inches; an object wholly outside leaves nothing to cut, one that
  // reaches past an edge would need cropping.
  const InchRect horizontal{0, 0, 24, 12};
  const InchRect vertical{0, 0, 12, 24};
  // Built and sent differ on purpose. An object at 14 to 16 across lies wholly beyond a 12 inch
  // edge: the build succeeds and sends nothing. One at 11 to 13 crosses that edge and the build
  // fails.
  struct Case {
    const char* name;
    InchRect object;
    InchRect area;
    bool crop;
    bool built;
    bool sent;
  } cases[] = {
      {"inside both ways, horizontal", {1, 1, 3, 3}, horizontal, true, true, true},
      {"inside both ways, vertical", {1, 1, 3, 3}, vertical, true, true, true},
      {"right of a vertical mat", {14, 1, 16, 3}, vertical, true, true, false},
      {"on a horizontal mat", {14, 1, 16, 3}, horizontal, true, true, true},
      {"below a horizontal mat", {1, 14, 3, 16}, horizontal, true, true, false},
      {"on a vertical mat", {1, 14, 3, 16}, vertical, true, true, true},
      {"across the right edge of a vertical mat", {11, 1, 13, 3}, vertical, true, false, false},
      {"across the bottom edge of a horizontal mat", {1, 11, 3, 13}, horizontal, true, false, false},
      {"across an edge with crop off", {11, 1, 13, 3}, vertical, false, true, true},
      {"left of the area", {-3, 1, -1, 3}, vertical, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltObject* object = AddFilled(c.object, 0x0000FF);
    TDW_KoltOutputArea area = Area(c.area);
    area.crop = c.crop;
    TDW_CutJobList list;
    EXPECT_EQ(list.BuildFromPage(&document, &page, area), c.built);
    // The value must be exactly the crop step, so no other step may be reported along with it.
    EXPECT_EQ(list.GetMissingSteps(), c.built ? 0 : TDW_KoltOutputSet::kMissingCrop);
    EXPECT_EQ(Holds(Checked(list), object), c.sent);
    EXPECT_EQ(list.outputSet.GetCroppedAwayCount(), c.built && !c.sent ? 1 : 0) << "left out as wholly outside";
    if (!c.built) {
      EXPECT_TRUE(list.outputSet.GetOutput().empty()) << "nothing goes out unprepared";
      EXPECT_EQ(MissingOutputStepTextId(list.GetMissingSteps()), 3197);
    }
    // With crop on, both the object left out and the one that stopped the build are marked. With
    // crop off nothing is marked, even when the object reaches past the edge.
    EXPECT_EQ(object->IsOutsideArea(), c.crop && !(c.built && c.sent)) << "the preview's mark";
    page.GetRoot()->RemoveChild(object, true, nullptr);
  }
}

// Both builds run on one set without adding the sources again, so a refused build must keep them.
// The object reaches from 11 to 13 over an edge at 12: the first build marks it, and the second
// has to remove that mark and not merely skip marking.
TEST_F(OutputSetTest, CropOffClearsTheMarksOfAnEarlierBuild) {
  CDW_KoltObject* across = AddFilled({11, 1, 13, 3}, 0x0000FF);
  TDW_KoltOutputSet set;
  set.AddCuttableObjects(&page);
  EXPECT_FALSE(set.Build(Area({0, 0, 12, 12})));
  EXPECT_TRUE(across->IsOutsideArea());
  TDW_KoltOutputArea noCrop = Area({0, 0, 12, 12});
  noCrop.crop = false;
  EXPECT_TRUE(set.Build(noCrop));
  EXPECT_FALSE(across->IsOutsideArea());
  EXPECT_EQ(set.GetOutput(), (std::vector<CDW_KoltObject*>{across}));
}

TEST_F(OutputSetTest, AWeldNeedStopsTheBuildAndDashedObjectsGoOutAsTheirDashes) {
  TDW_DashStyle dashed;
  dashed.dash[0] = 4;
  dashed.gap[0] = 2;
  dashed.segmentCount = 1;
  // A copy that differs only in its first dash being zero. The object must then go out as itself,
  // as if it had no dash style.
  TDW_DashStyle noFirstDash = dashed;
  noFirstDash.dash[0] = 0;
  const TDW_DashStyle* dashedStyle = TDW_DashStyleList::Instance().Add(dashed);
  const TDW_DashStyle* plainStyle = TDW_DashStyleList::Instance().Add(noFirstDash);

  // Welding is needed only when both objects are marked and overlap. With the weld step off, a
  // marked object is left out and only the unmarked one is sent. In the case with both needs the
  // weld stops everything, so no dash object comes out either.
  struct Case {
    const char* name;
    bool weldFirst, weldSecond;
    bool secondOverlaps;
    const TDW_DashStyle* style;  // on the first object
    bool weldStep, dashStep;
    std::int32_t missing;
    std::vector<int> sent;  // indexes of the objects that come out; -1 the first one's dash object
    int textId;
  } cases[] = {
      {"overlapping weld-marked objects", true, true, true, nullptr, true, true, TDW_KoltOutputSet::kMissingWeld, {}, 3196},
      {"weld-marked objects apart", true, true, false, nullptr, true, true, 0, {0, 1}, 0},
      {"one weld-marked object", true, false, true, nullptr, true, true, 0, {0, 1}, 0},
      {"weld step off: marked objects stand for nothing", true, false, true, nullptr, false, true, 0, {1}, 0},
      {"a dashed line", false, false, false, dashedStyle, true, true, 0, {-1, 1}, 0},
      {"a dashed line, dash step off", false, false, false, dashedStyle, true, false, 0, {0, 1}, 0},
      {"a style with no first dash", false, false, false, plainStyle, true, true, 0, {0, 1}, 0},
      {"both", true, true, true, dashedStyle, true, true, TDW_KoltOutputSet::kMissingWeld, {}, 3196},
      {"a dashed weld-marked object apart", true, false, false, dashedStyle, true, true, 0, {-1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltObject* first = AddFilled({1, 1, 3, 3}, 0x0000FF);
    // The first object covers 1 to 3 both ways, so the near rectangle shares the square from 2 to
    // 3 with it and the far one, starting at 6, shares nothing.
    CDW_KoltObject* second = AddFilled(c.secondOverlaps ? InchRect{2, 2, 4, 4} : InchRect{6, 6, 7, 7}, 0x0000FF);
    first->SetWeld(c.weldFirst);
    second->SetWeld(c.weldSecond);
    first->SetCustomStroke(c.style, false);
    TDW_KoltOutputArea area = Area({0, 0, 12, 12});
    area.weld = c.weldStep;
    area.dashes = c.dashStep;

    TDW_CutJobList list;
    EXPECT_EQ(list.BuildFromPage(&document, &page, area), c.missing == 0);
    EXPECT_EQ(list.GetMissingSteps(), c.missing);
    const std::vector<CDW_KoltObject*> got = Checked(list);
    // An assertion that ends the test, because the loop below indexes the expected list by the
    // position in the collected one.
    ASSERT_EQ(got.size(), c.sent.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.sent[i] >= 0) {
        EXPECT_EQ(got[i], c.sent[i] == 0 ? first : second) << i;
        continue;
      }
      // The dash object stands for the line: its dashes, owned by the set.
      EXPECT_EQ(got[i]->GetKind(), kKindDash) << i;
      ASSERT_NE(got[i]->GetPathList(), nullptr);
      EXPECT_GT(got[i]->GetPathList()->PathCount(), 1) << "dashes, not one outline";
      EXPECT_EQ(first->GetDashObject(), nullptr) << "taken over by the set";
    }
    EXPECT_EQ(MissingOutputStepTextId(c.missing), c.textId);
    // The weld flags the build cleared for a while are back.
    bool weld = false;
    // The list is still alive at this point, so the flags must have been put back by the build
    // itself, also when it failed, and not by the list's destruction.
    first->GetWeld(weld);
    EXPECT_EQ(weld, c.weldFirst);
    second->GetWeld(weld);
    EXPECT_EQ(weld, c.weldSecond);
    page.GetRoot()->RemoveChild(first, true, nullptr);
    page.GetRoot()->RemoveChild(second, true, nullptr);
  }
}

// One object of each sort: cut, print only, image and hidden. Only the first is selected, which
// the flag cases below depend on.
TEST_F(OutputSetTest, SourcesAndCollectFlags) {
  CDW_KoltObject* cut = AddFilled({1, 1, 2, 2}, 0x0000FF);
  CDW_KoltObject* printed = AddFilled({3, 1, 4, 2}, 0x0000FF);
  printed->SetCutDrawType(kCutDrawPrintCutPrint);
  CDW_KoltObject* image = AddImage(true);
  CDW_KoltObject* hidden = AddFilled({5, 1, 6, 2}, 0x0000FF);
  hidden->SetVisible(false);
  cut->SetSelected(true, false);

  TDW_KoltOutputSet set;
  // A null page is accepted and adds nothing.
  set.AddCuttableObjects(nullptr);
  set.AddVisibleObjects(nullptr);
  EXPECT_TRUE(set.GetSources().empty());
  set.AddCuttableObjects(&page);
  set.AddVisibleObjects(&page);
  // The printable objects come first; each object is listed once.
  EXPECT_EQ(set.GetSources(), (std::vector<CDW_KoltObject*>{cut, printed, image}));
  TDW_KoltOutputArea area = Area({0, 0, 12, 12});
  ASSERT_TRUE(set.Build(area));

  // Each bit narrows the result: 1 drops the image, 4 drops the print-only object, and 5 does
  // both. 8 keeps only what is selected. With 0 the whole output comes back.
  struct Case {
    std::int32_t flags;
    std::vector<CDW_KoltObject*> expected;
  } cases[] = {
      {0, {cut, printed, image}},
      {5, {cut}},
      {1, {cut, printed}},
      {4, {cut, image}},
      {8, {cut}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<CDW_KoltObject*> out;
    CollectOutputObjects(set, out, c.flags);
    EXPECT_EQ(out, c.expected);
  }
  // This empties the sources and the output as well, so the set has to be filled again before
  // another build.
  set.ClearClones();
  EXPECT_TRUE(set.GetSources().empty());
  EXPECT_TRUE(set.GetOutput().empty());
}

// A null document or page is refused with no missing step recorded, so a caller has to look at the
// return value and not only at GetMissingSteps.
TEST_F(OutputSetTest, MissingDocumentOrPageBuildsNothing) {
  AddFilled({1, 1, 2, 2}, 0x0000FF);
  TDW_CutJobList list;
  EXPECT_FALSE(list.BuildFromPage(nullptr, &page, TDW_KoltOutputArea()));
  EXPECT_FALSE(list.BuildFromPage(&document, nullptr, TDW_KoltOutputArea()));
  EXPECT_TRUE(list.colorGroups.Groups().empty());
  EXPECT_EQ(list.GetMissingSteps(), 0);

  // The fixture's page already holds an object, so a second page serves as the empty one. Having
  // nothing to cut counts as a successful build with no groups.
  TDW_KoltPage empty(&document);
  EXPECT_TRUE(list.BuildFromPage(&document, &empty, TDW_KoltOutputArea()));
  EXPECT_TRUE(list.colorGroups.Groups().empty());
}

}  // namespace
