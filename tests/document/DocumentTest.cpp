// Documents: mat and material limits, unit conversions, zoom, pages, orientation and ids.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"

namespace {

// Takes a corner and a size, while AddRect wants left, top, right and bottom, so the far corner is
// worked out here: Rect(96, 192, 288, 384) gives {96, 192, 384, 576}. The shape is made with new,
// and the tests hand it to a page or a group without deleting it.
CDW_KoltObjectShape* Rect(double x, double y, double w, double h) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {x, y, x + w, y + h};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

// The page is made with new and handed to the document, so the returned pointer is for looking and
// comparing and must not be deleted. Adding a page also makes it the current one, which several
// tests below rely on.
TDW_KoltPage* AddPage(TDW_KoltDocument& document) {
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  return page;
}

// Lists the ids in page order, unsorted, so a comparison with a literal list checks the order as
// well as which pages are left.
std::vector<int> PageIds(const TDW_KoltDocument& document) {
  std::vector<int> ids;
  for (const TDW_KoltPage* page : document.pages) ids.push_back(page->GetId());
  return ids;
}

}  // namespace

// A thousandth is 1/1000 of a document unit. The way back to integers cuts the fraction off and
// clamps to the 32-bit range.
TEST(DocumentTest, ThousandthsConversions) {
  struct Case {
    int thousandths;
    double units;
  };
  const Case cases[] = {{12345, 12.345}, {-1500, -1.5}, {0, 0}, {999, 0.999}, {72000, 72}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ThousandthsToUnits(c.thousandths), c.units) << c.thousandths;
  // Both of these are cut towards zero: 12345.6 becomes 12345 where rounding would give 12346, and
  // -1500.9 becomes -1500 where rounding down would give -1501.
  EXPECT_EQ(UnitsToThousandths(12.3456), 12345);
  EXPECT_EQ(UnitsToThousandths(-1.5009), -1500);
  // Out-of-range values are clamped, so the range checks refuse them instead of overflowing.
  EXPECT_EQ(UnitsToThousandths(1e12), 2147483647);
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int, so
  // its negated literal would have a wider type.
  EXPECT_EQ(UnitsToThousandths(-1e12), -2147483647 - 1);
}

TEST(DocumentTest, DefaultsAfterConstruction) {
  TDW_KoltDocument document;
  EXPECT_STREQ(document.title.c_str(), "Untitled");
  EXPECT_EQ(document.PageCount(), 0);
  EXPECT_EQ(document.GetCurrentPage(), nullptr);
  // Orientation 1 is the vertical mat and 0 the horizontal one, as the turning tests below use
  // them.
  EXPECT_EQ(document.orientation, 1);
  EXPECT_DOUBLE_EQ(document.zoom, 1.0);
  // With no cutter margins the cut area reaches the edges of the default mat, 12 by 12 units. This
  // relies on no margins provider being set, which is why the margins test clears its own.
  EXPECT_DOUBLE_EQ(document.GetCutAreaRight(), 12.0);
  EXPECT_DOUBLE_EQ(document.GetCutAreaBottom(), 12.0);
  const std::string autosave = document.autosavePath.GetPosixText();
  EXPECT_NE(autosave.find("/_koltauto_"), std::string::npos) << autosave;
  TDW_KoltDocument second;
  // Document ids come from a running counter shared by all documents, so the two must be created
  // directly one after the other for the difference to be 1.
  EXPECT_EQ(second.GetDocumentId(), document.GetDocumentId() + 1);
}

// Each side of the mat may be 1000 to 72000 thousandths, both ends included. A refused size leaves
// the default mat of 12000 by 12000 as it was.
TEST(DocumentTest, MatSizeLimits) {
  struct Case {
    int width, height;
    bool accepted;
  };
  // Just outside the range on either side first, then the exact limits, with each limit tried as a
  // width and as a height.
  const Case cases[] = {{999, 12000, false}, {72001, 12000, false}, {12000, 999, false},
                        {1000, 72000, true}, {72000, 1000, true}};
  for (const Case& c : cases) {
    TDW_KoltDocument document;
    EXPECT_EQ(document.SetMatSizeThousandths(c.width, c.height), c.accepted) << c.width << "x" << c.height;
    std::int32_t w, h, mw, mh;
    document.GetMatSizeRaw(w, h);
    document.GetMaterialSizeThousandths(mw, mh);
    EXPECT_EQ(w, c.accepted ? c.width : 12000);
    EXPECT_EQ(h, c.accepted ? c.height : 12000);
    // The material takes the size of the mat: after an accepted 1000 x 72000 both read the same,
    // and after a refusal both are still 12000 x 12000.
    EXPECT_EQ(mw, w);
    EXPECT_EQ(mh, h);
  }
  TDW_KoltDocument document;
  EXPECT_TRUE(document.SetMatSize(24, 12.5));
  double w, h;
  document.GetMatSize(w, h);
  EXPECT_DOUBLE_EQ(w, 24);
  EXPECT_DOUBLE_EQ(h, 12.5);
  document.GetMatSizeOriented(w, h);  // vertical: exchanged
  EXPECT_DOUBLE_EQ(w, 12.5);
  // The cut area uses the stored width, 24, even though the oriented size just read has width and
  // height exchanged.
  EXPECT_DOUBLE_EQ(document.GetCutAreaRight(), 24);
  // Far more than an int of thousandths can hold. It has to be refused like any other oversized
  // mat, not wrap round into the accepted range.
  EXPECT_FALSE(document.SetMatSize(1e12, 12));
}

// Each side of the material must be at least 1000 thousandths and at most the mat's own side, here
// the default 12000, so 12000 passes and 12001 fails on either side.
TEST(DocumentTest, MaterialSizeWithinTheMat) {
  TDW_KoltDocument document;
  EXPECT_TRUE(document.SetMaterialSize(12000, 12000));
  EXPECT_FALSE(document.SetMaterialSize(12001, 12000));
  EXPECT_FALSE(document.SetMaterialSize(12000, 12001));
  EXPECT_FALSE(document.SetMaterialSize(999, 5000));
  EXPECT_TRUE(document.SetMaterialSize(1000, 5000));
  std::int32_t h, w;
  // The height comes out first, so the variables are declared and passed in that order. Exchanging
  // them would read 1000 as the height.
  document.GetMaterialSizeHeightFirst(h, w);
  EXPECT_EQ(h, 5000);
  EXPECT_EQ(w, 1000);
}

// The limits 0.01 and 100 are themselves refused, while 0.011 and 99.99 just inside them pass. A
// refused zoom leaves the document at 1.0.
TEST(DocumentTest, ZoomRange) {
  struct Case {
    double zoom;
    bool accepted;
  };
  const Case cases[] = {{0.01, false}, {100, false}, {99.99, true}, {0.011, true}, {-1, false}};
  for (const Case& c : cases) {
    TDW_KoltDocument document;
    EXPECT_EQ(document.SetZoom(c.zoom), c.accepted) << c.zoom;
    EXPECT_DOUBLE_EQ(document.zoom, c.accepted ? c.zoom : 1.0);
  }
  // The canvas zoom is one static value outside the documents. The last accepted case, 0.011, is
  // still there although its document is gone, and the refused -1 after it changed nothing, so the
  // order of the cases matters here.
  EXPECT_DOUBLE_EQ(CDW_KoltObject::GetCanvasZoom(), 0.011);
  // Put back by hand, because the static value would otherwise carry over into later tests in the
  // same process.
  CDW_KoltObject::SetCanvasZoom(1.0);
}

TEST(DocumentTest, CutterMarginsShapeTheCutArea) {
  // The margins are given in the order left, right, top, bottom. The four values differ, so two of
  // them exchanged would show in the checks below.
  SetCutterMarginsProvider([](double margins[4]) {
    margins[0] = 0.5, margins[1] = 0.25, margins[2] = 1, margins[3] = 2;
    return true;
  });
  TDW_KoltDocument document;
  // Clearing the provider before the checks shows that the document took the margins when it was
  // constructed. It also keeps them out of documents made by later tests.
  SetCutterMarginsProvider(nullptr);
  EXPECT_DOUBLE_EQ(document.GetCutAreaLeft(), 0.5);
  // The right and bottom margins are taken off the default 12 unit mat: 12 - 0.25 = 11.75 and 12 -
  // 2 = 10. Left and top are the margins themselves.
  EXPECT_DOUBLE_EQ(document.GetCutAreaRight(), 11.75);
  EXPECT_DOUBLE_EQ(document.GetCutAreaTop(), 1);
  EXPECT_DOUBLE_EQ(document.GetCutAreaBottom(), 10);
  double x, y;
  // New material is placed at the top left corner of the cut area, so the point moves with the
  // left and top margins.
  document.GetInsertPoint(x, y);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 1);
}

TEST(DocumentTest, PagesAreNumberedAndColouredInCycles) {
  TDW_KoltDocument document;
  std::vector<std::uint32_t> colours;
  // Seven pages for six colours: the seventh has to repeat the first, and the set below has to
  // hold exactly six different ones.
  for (int i = 0; i < 7; ++i) colours.push_back(AddPage(document)->GetColor());
  EXPECT_EQ(colours[6], colours[0]);
  EXPECT_EQ(std::set<std::uint32_t>(colours.begin(), colours.end()).size(), 6u);
  EXPECT_EQ(PageIds(document), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_STREQ(document.PageAt(6)->GetName().c_str(), "Page 7");
  EXPECT_EQ(document.GetCurrentPage(), document.PageAt(6));
  EXPECT_EQ(document.FindPageById(3), document.PageAt(2));
  EXPECT_EQ(document.FindPageById(99), nullptr);
  EXPECT_EQ(document.PageAt(-1), nullptr);
  EXPECT_EQ(document.PageAt(7), nullptr);

  // Clearing also restarts the numbering, so the next page is number 1 again in both its id and
  // its name.
  document.Clear();
  EXPECT_EQ(document.PageCount(), 0);
  EXPECT_EQ(AddPage(document)->GetId(), 1);
  EXPECT_STREQ(document.PageAt(0)->GetName().c_str(), "Page 1");
}

TEST(DocumentTest, CurrentPageSelection) {
  TDW_KoltDocument document;
  // Without pages the index is 0 too, so an index of 0 does not prove that a page exists.
  // GetCurrentPage gives null in that case.
  EXPECT_EQ(document.CurrentPageIndex(), 0);
  AddPage(document);
  AddPage(document);
  document.SelectPage(0);
  EXPECT_EQ(document.CurrentPageIndex(), 0);
  // An index past the end is ignored and the selection stays where it was; it is not moved to the
  // nearest page.
  document.SelectPage(5);
  EXPECT_EQ(document.CurrentPageIndex(), 0);
  document.SelectPage(1);
  EXPECT_EQ(document.CurrentPageIndex(), 1);
}

TEST(DocumentTest, MovePageReordersLikeTheList) {
  struct Case {
    int from, to;
    bool result;
    std::vector<int> order;
  };
  // The target is a gap in the list as it stands before the move: 0 to 3 puts page 1 in front of
  // page 4, giving 2, 3, 1, 4. A target past the end means the end, and a negative one the front.
  // A source outside the list moves nothing yet still returns true; false is returned for a move
  // onto the page's own place.
  const Case cases[] = {
      {0, 3, true, {2, 3, 1, 4}},  {3, 0, true, {4, 1, 2, 3}},  {1, 1, false, {1, 2, 3, 4}},
      {0, 4, true, {2, 3, 4, 1}},  {-2, 1, true, {1, 2, 3, 4}}, {5, 1, true, {1, 2, 3, 4}},
      {0, 9, true, {2, 3, 4, 1}},  {2, -1, true, {3, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    TDW_KoltDocument document;
    for (int i = 0; i < 4; ++i) AddPage(document);
    TDW_KoltPage* current = document.GetCurrentPage();
    EXPECT_EQ(document.MovePage(c.from, c.to), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(PageIds(document), c.order) << c.from << "->" << c.to;
    // The current page is followed by its pointer and not by its index, so it stays current
    // wherever the move puts it.
    EXPECT_EQ(document.GetCurrentPage(), current);
  }
}

TEST(DocumentTest, DeletePageMakesThePreviousPageCurrent) {
  TDW_KoltDocument document;
  for (int i = 0; i < 3; ++i) AddPage(document);
  // Page 3 was current, being the last added. Deleting page 2 makes page 1 current, although the
  // deleted page was not the current one.
  EXPECT_TRUE(document.DeletePage(document.PageAt(1), nullptr));
  EXPECT_EQ(PageIds(document), (std::vector<int>{1, 3}));
  EXPECT_EQ(document.GetCurrentPage()->GetId(), 1);
  // The first page has no page before it, so the one that moves up into its place becomes current.
  EXPECT_TRUE(document.DeletePageAt(0));
  EXPECT_EQ(document.GetCurrentPage()->GetId(), 3);
  // Built for this document but not added to its list, so deleting it must fail. It lives on the
  // stack, and the document must not take it over.
  TDW_KoltPage stranger(&document);
  AddPage(document);
  EXPECT_FALSE(document.DeletePage(&stranger, nullptr));
  EXPECT_FALSE(document.DeletePageAt(7));
  // The only page goes without an undo step: the list is empty.
  document.DeletePageAt(0);
  ASSERT_EQ(document.PageCount(), 1);
  EXPECT_TRUE(document.DeletePageAt(0));
  EXPECT_EQ(document.PageCount(), 0);
  EXPECT_EQ(document.GetCurrentPage(), nullptr);
  EXPECT_FALSE(document.DeletePage(nullptr, nullptr));
}

TEST(DocumentTest, DeletingTheOnlyPageWithUndoLeavesAFreshPage) {
  struct Recorded {
    std::vector<std::string> kinds;
    std::vector<TDW_KoltPage*> owned;
  };
  // A static local can be used inside the lambdas without a capture. It points at a log on this
  // test's stack, so the factory must be cleared before the test ends.
  static Recorded* recorded = nullptr;
  Recorded log;
  recorded = &log;
  TDW_UndoItemFactory factory;
  // With an undo step the deleted page passes to the undo item and is not destroyed by the
  // document. The log keeps it in that role and frees it at the end.
  factory.newDeletePage = [](TDW_KoltDocument*, TDW_KoltPage* page) {
    recorded->kinds.push_back("DeletePage");
    recorded->owned.push_back(page);
    return reinterpret_cast<CDW_UndoActionItem_Kolt*>(page);
  };
  // This page is not put in owned: it stays in the document and is destroyed with it, so freeing
  // it from the log as well would delete it twice.
  factory.newAddPage = [](TDW_KoltDocument*, TDW_KoltPage* page) {
    recorded->kinds.push_back("AddPage");
    return reinterpret_cast<CDW_UndoActionItem_Kolt*>(page);
  };
  factory.addItem = [](CDW_UndoAction_Kolt*, CDW_UndoActionItem_Kolt*) {};
  SetUndoItemFactory(factory);
  // Its address serves as a non-null undo step. The functions set above ignore it, so nothing here
  // looks inside.
  int stepMarker = 0;
  {
    TDW_KoltDocument document;
    TDW_KoltPage* only = AddPage(document);
    // Zeroed after the page is added, so that the count checked below comes from the deletion
    // alone.
    ResetChangeCounter();
    EXPECT_TRUE(document.DeletePage(only, reinterpret_cast<CDW_UndoAction_Kolt*>(&stepMarker)));
    ASSERT_EQ(document.PageCount(), 1);
    // Comparing addresses is meaningful because the deleted page is still alive in the log; once
    // freed, its address could be given to the new page.
    EXPECT_NE(document.PageAt(0), only);
    EXPECT_EQ(document.GetCurrentPage(), document.PageAt(0));
    EXPECT_TRUE(document.PageAt(0)->IsEmpty());
    EXPECT_EQ(log.kinds, (std::vector<std::string>{"DeletePage", "AddPage"}));
    EXPECT_GT(GetChangeCounter(false), 0);
  }
  // The factory is shared by all documents, and its lambdas would write into a log that no longer
  // exists once this test returns.
  SetUndoItemFactory(TDW_UndoItemFactory());
  for (TDW_KoltPage* page : log.owned) delete page;
}

TEST(DocumentTest, ReplacePageInPlace) {
  TDW_KoltDocument document;
  AddPage(document);
  TDW_KoltPage* second = AddPage(document);
  auto* fresh = new TDW_KoltPage(&document);
  // The page to replace is found by its id, and the new one takes its index. It also becomes
  // current here because the replaced page was current.
  EXPECT_TRUE(document.ReplacePage(fresh, second->GetId()));
  EXPECT_EQ(document.PageAt(1), fresh);
  EXPECT_EQ(document.GetCurrentPage(), fresh);
  auto* spare = new TDW_KoltPage(&document);
  // An unknown id leaves the list alone, and the page stays with the caller, who has to delete it.
  EXPECT_FALSE(document.ReplacePage(spare, 999));
  delete spare;
}

TEST(DocumentTest, OrientationTurnsTopLevelObjects) {
  TDW_KoltDocument document;
  TDW_KoltPage* page = AddPage(document);
  auto* shape = Rect(96, 192, 288, 384);  // left 1, top 2, size 3 x 4
  page->AddObject(shape, 0, nullptr);
  document.SetMatOrientation(0, true);
  double x, y, w, h;
  shape->GetPosition(x, y);
  shape->GetSize(w, h);
  // On the 12 unit mat a point (x, y) goes to (y, 12 - x). The box from 1 to 4 across and 2 to 6
  // down gets left 2 and top 12 - 4 = 8, and its sides are exchanged from 3 x 4 to 4 x 3.
  EXPECT_NEAR(x, 2, 1e-9);
  EXPECT_NEAR(y, 8, 1e-9);
  EXPECT_NEAR(w, 4, 1e-9);
  EXPECT_NEAR(h, 3, 1e-9);
  document.SetMatOrientation(0, true);  // unchanged: nothing moves
  shape->GetPosition(x, y);
  EXPECT_NEAR(x, 2, 1e-9);
  EXPECT_NEAR(y, 8, 1e-9);
  document.SetMatOrientation(1, true);  // and back
  shape->GetPosition(x, y);
  EXPECT_NEAR(x, 1, 1e-9);
  EXPECT_NEAR(y, 2, 1e-9);
}

// A vertical mat lies with its stored width across, a horizontal one turned a quarter: a design
// turned with the mat keeps its place on it, (x, y) going to (y, W - x), on mats of every shape.
// The outline is an L, so that a mirrored turn shows.
TEST(DocumentTest, OrientationTurnsTheDesignWithAMatOfAnyShape) {
  // A square mat cannot show width and height being mixed up, so taller and wider ones are tried
  // as well, one of them with sizes that are not round numbers.
  const std::pair<double, double> mats[] = {{12, 12}, {8.5, 11}, {12, 24}, {18.032, 12.008}};
  for (const auto& mat : mats) {
    const double width = mat.first, height = mat.second;
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    TDW_KoltDocument document;
    // Set before the design is added, because the turn is worked out from the mat's stored width.
    ASSERT_TRUE(document.SetMatSize(width, height));
    TDW_KoltPage* page = AddPage(document);
    // Near the lower left corner of the vertical mat.
    const double x0 = 0.5, y0 = height - 3.5;
    const std::vector<std::pair<double, double>> outline = {
        {x0, y0}, {x0 + 2, y0}, {x0 + 2, y0 + 1}, {x0 + 1, y0 + 1}, {x0 + 1, y0 + 3}, {x0, y0 + 3}};
    auto* path = new CDW_KoltPath();
    // The outline is in document units and the nodes are 96 to the unit, so points are multiplied
    // here and divided again in the check.
    path->MoveTo(outline[0].first * 96, outline[0].second * 96);
    for (std::size_t i = 1; i < outline.size(); ++i) path->LineTo(outline[i].first * 96, outline[i].second * 96);
    path->closed = 1;
    auto* shape = new CDW_KoltObjectShape();
    shape->GetPathList()->AppendPath(path);
    shape->UpdateBoundsFromPaths();
    page->AddObject(shape, 0, nullptr);
    // The parameter is auto because the two calls pass lambdas of different types. A failed ASSERT
    // leaves just this lambda, not the whole test.
    auto expectNodes = [&](auto place, const char* where) {
      SCOPED_TRACE(where);
      const CDW_KoltPath* turned = shape->GetPathList()->PathAt(0);
      ASSERT_NE(turned, nullptr);
      // The path may hold more nodes than the outline, such as a repeated closing point. The first
      // six are compared, in order, so a changed starting node would show too.
      ASSERT_GE(turned->nodes.size(), outline.size());
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto [x, y] = place(outline[i]);
        EXPECT_NEAR(turned->nodes[i]->x / 96, x, 1e-9) << "node " << i;
        EXPECT_NEAR(turned->nodes[i]->y / 96, y, 1e-9) << "node " << i;
      }
    };
    document.SetMatOrientation(0, true);
    // On the 12 x 24 mat the first corner is (0.5, 20.5) and goes to (20.5, 12 - 0.5) = (20.5,
    // 11.5).
    expectNodes([&](std::pair<double, double> p) { return std::pair{p.second, width - p.first}; }, "horizontal");
    // On the horizontal mat: height across, width down.
    const TDW_ObjectRect& bounds = shape->GetBounds();
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, height * 96 + 1e-6);
    EXPECT_LE(bounds.bottom, width * 96 + 1e-6);
    document.SetMatOrientation(1, true);
    expectNodes([](std::pair<double, double> p) { return p; }, "back to vertical");
  }
}

TEST(DocumentTest, ObjectIdsAreUniqueAcrossADocument) {
  TDW_KoltDocument document;
  // Each page holds 13 objects: the folder, the group with its 4 rectangles, the folder's own
  // rectangle, one loose rectangle, and 5 more from duplicating the group.
  for (int p = 0; p < 3; ++p) {
    TDW_KoltPage* page = AddPage(document);
    auto* folder = new CDW_KoltObjectGroupFolder();
    auto* group = new CDW_KoltObjectGroup();
    for (int i = 0; i < 4; ++i) group->AddChild(Rect(i, i, 5, 5));
    folder->AddChild(group);
    folder->AddChild(Rect(0, 0, 1, 1));
    page->AddObject(folder, 0, nullptr);
    page->AddObject(Rect(0, 0, 2, 2), 0, nullptr);
    page->GetSelection().Add(group, false, false);
    // Given no object, the page duplicates its selection, which is the group selected just above.
    // The copies inside it need new ids as well.
    page->DuplicateObject(nullptr, nullptr);
  }
  std::set<int> ids;
  int count = 0;
  // The lambda calls itself by name, which it can do through a std::function declared with its
  // type. The count goes up for every visit, so ids shared by two objects make the set smaller
  // than the count.
  std::function<void(const CDW_KoltObject*)> walk = [&](const CDW_KoltObject* object) {
    ids.insert(object->GetId());
    ++count;
    for (const CDW_KoltObject* child : object->GetChildren()) walk(child);
  };
  for (const TDW_KoltPage* page : document.pages)
    for (const CDW_KoltObject* layer : page->GetRoot()->GetChildren()) walk(layer);
  EXPECT_EQ(count, 3 * 13);
  EXPECT_EQ(static_cast<int>(ids.size()), count);
  // The number 0 must not be given to an object on a page.
  EXPECT_EQ(ids.count(0), 0u);
}

TEST(DocumentTest, CollectTagsOfCurrentOrEveryPage) {
  TDW_KoltDocument document;
  TDW_KoltPage* first = AddPage(document);
  auto* a = Rect(0, 0, 1, 1);
  a->AddTag(5, true);
  a->AddTag(-1, true);
  first->AddObject(a, 0, nullptr);
  TDW_KoltPage* second = AddPage(document);
  auto* b = Rect(0, 0, 1, 1);
  b->AddTag(5, true);
  b->AddTag(2, true);
  second->AddObject(b, 0, nullptr);
  // The 99 is there to show that the list is replaced and not added to.
  std::vector<std::int32_t> tags{99};
  document.CollectTags(tags, 0);
  // With 0 the tags of both pages are merged. The shared 5 appears once, and -1 comes last
  // although it is the smallest.
  EXPECT_EQ(tags, (std::vector<std::int32_t>{2, 5, -1}));
  // With 2 the first page's -1 is gone. The second page has id 2 and is also the current one, so
  // this check does not tell the two apart.
  document.CollectTags(tags, 2);
  EXPECT_EQ(tags, (std::vector<std::int32_t>{2, 5}));
}

TEST(DocumentTest, FilePathSetsTheTitle) {
  TDW_KoltDocument document;
  document.SetFilePath(CDW_FilePath("/home/user/designs/Flower Card.kolt"));
  // The title is the file name without its folder and extension; spaces are kept.
  EXPECT_STREQ(document.title.c_str(), "Flower Card");
  document.ResetFilePath();
  EXPECT_STREQ(document.title.c_str(), "Untitled");
  EXPECT_TRUE(document.filePath.GetPosixText().empty());
}
