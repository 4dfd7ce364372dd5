// The layers list driven as a user drives it: rows of a page tree, expanding containers,
// selecting rows, the eye, lock and colour cells, drags between rows and into folders, the
// refusals of impossible drops, and the row painting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/ChangeCounter.h"
#include "tests/properties/LayersTestSupport.h"
#include "windowing/CarbonTypes.h"

namespace layers_list_test {

using kolt::test::LayersTest;
using List = CDW_KoltControlLayersUI;
using Strings = std::vector<std::string>;

class LayersListTest : public LayersTest {};

TEST_F(LayersListTest, RowsFollowThePageTreeFrontmostFirst) {
  EXPECT_EQ(List()->RowCount(), 0);
  EXPECT_EQ(List()->RowObject(0), nullptr);
  EXPECT_EQ(List()->ScrollRangeRows(100, true), 0);

  CDW_KoltObject* group = Group("group", {Shape("g1"), Shape("g2")});
  Add({Shape("back"), group, Folder("folder", {Shape("f1")}, true), Shape("front")});
  EXPECT_EQ(Rows(), (Strings{"front", "folder", "  f1", "group", "back"}));
  EXPECT_EQ(List()->RowObject(-1), nullptr);
  EXPECT_EQ(List()->RowObject(5), nullptr);

  // The triangle of the collapsed group both selects and expands it.
  ClickRow(3, List::kLeftCellWidth + 40);
  EXPECT_EQ(SelectedNames(), Strings{"group"});
  EXPECT_EQ(Rows(), (Strings{"front", "folder", "  f1", "group", "  g2", "  g1", "back"}));
  // Again: it collapses and stays selected.
  ClickRow(3, 100);
  EXPECT_EQ(Rows(), (Strings{"front", "folder", "  f1", "group", "back"}));
  EXPECT_EQ(SelectedNames(), Strings{"group"});
}

TEST_F(LayersListTest, ScrollRangeCountsTheRowsThatDoNotFit) {
  struct Case {
    int rows, height, hidden;
  } cases[] = {{5, 100, 2}, {3, 100, 0}, {4, 100, 1}, {5, 160, 0}, {5, 0, 5}, {1, 31, 1}};
  for (const Case& c : cases) {
    Page()->GetRoot()->RemoveAllChildren(true);
    for (int i = 0; i < c.rows; ++i) Page()->AddObject(Shape("s"), 0, nullptr);
    EXPECT_EQ(List()->ScrollRangeRows(c.height, true), c.hidden) << c.rows << " rows in " << c.height;
  }
}

TEST_F(LayersListTest, SelectingRowsAndObjects) {
  CDW_KoltObject* hidden = Shape("hidden");
  CDW_KoltObject* locked = Shape("locked");
  Add({Shape("plain"), hidden, locked});
  hidden->SetVisible(false);
  locked->SetLocked(true);
  // rows: locked, hidden, plain
  EXPECT_TRUE(List()->SelectRow(2));
  EXPECT_EQ(SelectedNames(), Strings{"plain"});
  // A new selection (the row was not selected), but a hidden object is skipped.
  EXPECT_TRUE(List()->SelectRow(1));
  EXPECT_TRUE(SelectedNames().empty());
  EXPECT_FALSE(List()->SelectRow(7));

  // SelectObject skips a hidden object: the selection is only cleared.
  EXPECT_EQ(List()->SelectObject(hidden), hidden);
  EXPECT_TRUE(SelectedNames().empty());
  EXPECT_EQ(List()->SelectRowExclusive(2)->GetName().GetText(), std::string("plain"));
  EXPECT_EQ(SelectedNames(), Strings{"plain"});

  // A click on a locked name clears the selection and selects nothing; a hidden row is selected.
  ClickRow(0, 150);
  EXPECT_TRUE(SelectedNames().empty());
  ClickRow(1, 150);
  EXPECT_EQ(SelectedNames(), Strings{"hidden"});
  // Shift adds, a shift-click on a selected row removes it again.
  ClickRow(2, 150, shiftKey);
  EXPECT_EQ(Selection().Count(), 2);
  ClickRow(1, 150, shiftKey);
  EXPECT_EQ(SelectedNames(), Strings{"plain"});
  // Below the last row: nothing selected.
  ClickRow(5, 150);
  EXPECT_TRUE(SelectedNames().empty());
}

TEST_F(LayersListTest, EyeAndLockToggleWithoutUndoButModifyTheDocument) {
  CDW_KoltObject* inner = Shape("inner");
  CDW_KoltObject* group = Group("group", {inner});
  Add({Shape("other"), group});
  Selection().Add(group, false, false);
  ASSERT_FALSE(History()->IsModified());

  ClickRow(0, 10);  // eye
  EXPECT_FALSE(group->IsVisible());
  EXPECT_FALSE(inner->IsVisible());
  EXPECT_EQ(Selection().Count(), 0);
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(History()->IsModified());
  ClickRow(0, 10);
  EXPECT_TRUE(inner->IsVisible());

  Selection().Add(group, false, false);
  ClickRow(0, 28);  // lock
  EXPECT_TRUE(group->IsLocked());
  EXPECT_TRUE(inner->IsLocked());
  EXPECT_EQ(Selection().Count(), 0);
  ClickRow(0, 28);
  EXPECT_FALSE(inner->IsLocked());
  EXPECT_EQ(Steps(), 0);

  // A save clears the mark.
  History()->MarkSaved();
  EXPECT_FALSE(History()->IsModified());
}

TEST_F(LayersListTest, LayerColourGoesToTheTopLevelAncestor) {
  CDW_KoltObject* inFolder = Shape("in folder");
  CDW_KoltObject* folder = Folder("folder", {inFolder}, true);
  CDW_KoltObject* inGroup = Shape("in group");
  CDW_KoltObject* sibling = Shape("sibling");
  CDW_KoltObject* group = Group("group", {inGroup, sibling}, true);
  Add({group, folder});
  // rows: folder, in folder, group, sibling, in group
  const std::uint32_t before = inFolder->GetLayerColor();
  TestQueueColorPickerAnswer(true, RGBColor{0xFFFF, 0, 0});
  ClickRow(1, 48);
  EXPECT_EQ(folder->GetLayerColor(), 0xFF0000FFu);
  EXPECT_EQ(inFolder->GetLayerColor(), before);

  TestQueueColorPickerAnswer(true, RGBColor{0, 0, 0xFFFF});
  ClickRow(4, 48);
  for (CDW_KoltObject* o : {group, inGroup, sibling}) EXPECT_EQ(o->GetLayerColor(), 0xFFFF0000u);

  // Cancelled: nothing changes; a folder row has no swatch.
  TestQueueColorPickerAnswer(false, RGBColor{0, 0xFFFF, 0});
  ClickRow(3, 48);
  EXPECT_EQ(sibling->GetLayerColor(), 0xFFFF0000u);
  TestQueueColorPickerAnswer(true, RGBColor{0, 0xFFFF, 0});
  ClickRow(0, 48);
  EXPECT_EQ(folder->GetLayerColor(), 0xFF0000FFu);
  EXPECT_EQ(TestPendingControlAnswers(), 1);
  TestClearControlAnswers();
  EXPECT_EQ(Steps(), 0);
}

TEST_F(LayersListTest, DropTargetsAndRefusals) {
  CDW_KoltObject* a = Shape("a");
  CDW_KoltObject* b = Shape("b");
  CDW_KoltObject* f1 = Shape("f1");
  CDW_KoltObject* folder = Folder("folder", {f1}, true);
  CDW_KoltObject* closed = Folder("closed", {Shape("c1")});
  Add({a, b, folder, closed});
  // rows: 0 closed, 1 folder, 2 f1, 3 b, 4 a
  CDW_KoltObject* root = Page()->GetRoot();
  struct Case {
    int row, level;
    CDW_KoltObject* parent;
    CDW_KoltObject* after;
    std::int32_t refusal;
  } cases[] = {
      {1, 1, closed, closed->GetChildren().back(), List::kDropAccepted},  // under a collapsed folder: into it
      {2, 1, folder, f1, List::kDropAccepted},                            // above f1, inside the folder
      {3, 0, root, b, List::kDropAccepted},                               // between f1 and b, top level
      {3, 1, folder, nullptr, List::kDropAccepted},                       // same place, inside the folder
      {2, 0, nullptr, nullptr, List::kDropNoTarget},                      // shallower than the row below
      {0, 1, nullptr, nullptr, List::kDropNoTarget},                      // nothing above the first row
      {5, 0, root, nullptr, List::kDropAccepted},                         // after the last row
      {5, 1, a, nullptr, List::kDropAccepted},                            // deeper than the last row
  };
  for (const Case& c : cases) {
    List::DropTarget target;
    const bool found = List()->ResolveDropTarget(c.row, c.level, target);
    EXPECT_EQ(found, c.refusal == List::kDropAccepted) << c.row << "/" << c.level;
    EXPECT_EQ(List()->GetDropRefusal(), c.refusal) << c.row << "/" << c.level;
    EXPECT_EQ(target.parent, c.parent) << c.row << "/" << c.level;
    EXPECT_EQ(target.after, c.after) << c.row << "/" << c.level;
  }

  // Directly above a dragged object: the place steps to the previous sibling that stays.
  Selection().Add(b, false, false);
  List::DropTarget target;
  ASSERT_TRUE(List()->ResolveDropTarget(3, 0, target));
  EXPECT_EQ(target.after, a);
  Selection().Add(a, false, false);
  ASSERT_TRUE(List()->ResolveDropTarget(3, 0, target));
  EXPECT_EQ(target.after, nullptr);

  // Into a folder that is itself dragged: refused, nothing moves, the canvas still redraws.
  Selection().Clear();
  Selection().Add(folder, false, false);
  Selection().Add(b, false, false);
  EXPECT_FALSE(List()->ResolveDropTarget(2, 1, target));
  EXPECT_EQ(List()->GetDropRefusal(), List::kDropOntoDragged);
  const int redraws = window.canvasRefreshes;
  EXPECT_TRUE(List()->DropAt(2, 1));
  EXPECT_EQ(window.canvasRefreshes, redraws + 1);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(Rows(), (Strings{"closed", "folder", "  f1", "b", "a"}));
}

TEST_F(LayersListTest, DropMovesTheSelectionInOneUndoStep) {
  CDW_KoltObject* a = Shape("a");
  CDW_KoltObject* f1 = Shape("f1");
  Add({a, Shape("b"), Folder("folder", {f1}, true)});
  // rows: folder, f1, b, a
  Selection().Add(a, false, false);
  EXPECT_TRUE(List()->DropAt(2, 1));
  EXPECT_EQ(Rows(), (Strings{"folder", "  f1", "  a", "b"}));
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(window.labels.back(), List::kMoveLayersText);
  EXPECT_TRUE(History()->Undo());
  EXPECT_EQ(Rows(), (Strings{"folder", "  f1", "b", "a"}));
}

TEST_F(LayersListTest, DraggingRowsAsTheUserDoes) {
  Add({Shape("a"), Shape("b"), Shape("c")});
  // rows: c, b, a. Drag a (row 2) up to the boundary above b.
  const Point from = RowPoint(2, 150);
  const Point to = RowPoint(1, 150, 4);
  ASSERT_TRUE(TestSendMouseDrag(Host(), {from, Point{short(from.v - 10), from.h}, to}));
  EXPECT_EQ(Rows(), (Strings{"c", "a", "b"}));
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(List()->GetDrag().mode, CDW_KoltControlLayers::kDragIdle);
  EXPECT_FALSE(List()->IsOverlayShown());

  // Less than 6 pixels either way is a click: nothing moves, the row becomes the selection.
  const Point press = RowPoint(0, 150);
  ASSERT_TRUE(TestSendMouseDrag(Host(), {press, Point{short(press.v + 5), short(press.h + 5)}}));
  EXPECT_EQ(Rows(), (Strings{"c", "a", "b"}));
  EXPECT_EQ(SelectedNames(), Strings{"c"});
  EXPECT_EQ(Steps(), 1);
}

TEST_F(LayersListTest, DropDepthFollowsThePointer) {
  CDW_KoltObject* folder = Folder("folder", {});
  Add({Shape("a"), folder});
  // rows: folder, a. Below the last row, far to the right: one level deeper at most, and only
  // under a container.
  int depth = -1;
  EXPECT_EQ(List()->DropTargetAt(390, 2 * List::kRowHeight + 3, depth), 2);
  EXPECT_EQ(depth, 0);  // a is no container
  EXPECT_EQ(List()->DropTargetAt(390, List::kRowHeight + 3, depth), 1);
  EXPECT_EQ(depth, 1);  // between the empty folder and a
  EXPECT_EQ(List()->DropTargetAt(10, List::kRowHeight + 3, depth), 1);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(List()->DropTargetAt(10, -40, depth), 0);
  EXPECT_EQ(List()->DropTargetAt(10, 5000, depth), 2);
}

TEST_F(LayersListTest, DoubleClickOnTheNameOpensLayerProperties) {
  CDW_KoltObject* inner = Shape("inner");
  Add({Folder("folder", {inner}, true)});
  // rows: folder, inner (one level deeper: its name starts 16 pixels further right)
  EXPECT_FALSE(Section()->OnDoubleClick(40, 5));  // the left cell
  EXPECT_FALSE(List()->DoubleClick(95, 5));       // the thumbnail
  EXPECT_FALSE(List()->DoubleClick(110, List::kRowHeight + 5));
  EXPECT_FALSE(List()->DoubleClick(150, 3 * List::kRowHeight + 5));  // below the rows
  EXPECT_FALSE(List()->DoubleClick(5000, 5));                        // past the view
  EXPECT_TRUE(window.dialogObjects.empty());
  EXPECT_FALSE(Section()->OnDoubleClick(150, List::kRowHeight + 5, 0));
  EXPECT_EQ(window.dialogObjects, std::vector<CDW_KoltObject*>{inner});
}

TEST_F(LayersListTest, RowSeparatorSpansTheWholeRow) {
  CDW_DrawContext& image = List()->GetRowImage();
  image.FillAll(0x000000);
  const TDW_Rect row{100, 64, 380, 96};
  List()->DrawRowBackground(row, false);
  bool flipped = false;
  const unsigned char* pixels = image.GetPixels(flipped);
  ASSERT_NE(pixels, nullptr);
  const int stride = image.GetStride();
  auto grey = [&](int x, int y) {
    const unsigned char* p = pixels + y * stride + x * 4;
    return p[0] == 128 && p[1] == 128 && p[2] == 128;
  };
  // The right end of the row is past R - L (280).
  for (int x : {row.left + 60, 290, row.right - 2}) EXPECT_TRUE(grey(x, row.bottom - 1)) << x;
  EXPECT_FALSE(grey(row.left - 1, row.bottom - 1));
  EXPECT_FALSE(grey(row.right, row.bottom - 1));
}

TEST_F(LayersListTest, ThumbnailCacheKeepsTenUndrawnAndForgetsDeletedObjects) {
  std::vector<CDW_KoltObject*> objects;
  for (int i = 0; i < 15; ++i) {
    objects.push_back(Shape("s"));
    Page()->AddObject(objects.back(), 0, nullptr);
  }
  // The paint pass rebuilds the rows first.
  List()->InvalidateRows();
  ASSERT_EQ(List()->RowCount(), 15);
  List()->BeginThumbnailPass();
  for (CDW_KoltObject* o : objects) List()->MarkThumbnailDrawn(o);
  List()->EndThumbnailPass();
  EXPECT_EQ(List()->GetThumbnailCacheSize(), 15);
  // A pass that draws three: 12 undrawn, 10 kept.
  List()->BeginThumbnailPass();
  for (int i = 0; i < 3; ++i) List()->MarkThumbnailDrawn(objects[std::size_t(i)]);
  List()->EndThumbnailPass();
  EXPECT_EQ(List()->GetThumbnailCacheSize(), 13);
  // Objects deleted meanwhile are dropped from the cache without being touched.
  Page()->GetRoot()->RemoveAllChildren(true);
  List()->InvalidateRows();
  EXPECT_EQ(List()->RowCount(), 0);
  List()->BeginThumbnailPass();
  List()->EndThumbnailPass();
  EXPECT_EQ(List()->GetThumbnailCacheSize(), 0);
}

TEST_F(LayersListTest, DrawingScrollsBackWhenRowsChange) {
  for (int i = 0; i < 20; ++i) Page()->AddObject(Shape("s"), 0, nullptr);
  Section()->Refresh();
  List()->ScrollTo(0, 5);
  List()->DrawRows();
  EXPECT_EQ(List()->GetFirstVisibleRow(), 0);  // the row count changed since the last draw
  List()->ScrollTo(0, 5);
  List()->DrawRows();
  EXPECT_EQ(List()->GetFirstVisibleRow(), 5);
  Page()->AddObject(Shape("new"), 0, nullptr);
  List()->DrawRows();
  EXPECT_EQ(List()->GetFirstVisibleRow(), 0);
  // No page: nothing to draw, nothing breaks.
  window.document.reset();
  List()->DrawRows();
  EXPECT_EQ(List()->RowCount(), 0);
  ClickRow(0, 150);
  EXPECT_EQ(List()->ScrollRangeRows(10, true), 0);
}

TEST_F(LayersListTest, PagesChangedBehindTheListDoNotBreakIt) {
  Add({Shape("a"), Shape("b"), Folder("folder", {Shape("f")}, true)});
  ASSERT_EQ(List()->RowCount(), 4);
  // The objects go without the list being told; presses, double-clicks and drops still act on the
  // page as it is.
  Page()->GetRoot()->RemoveAllChildren(true);
  ClickRow(1, 150);
  ClickRow(2, 10);
  EXPECT_FALSE(List()->DoubleClick(150, 5));
  EXPECT_TRUE(SelectedNames().empty());
  for (int row : {-3, 0, 1, 99})
    for (int level : {-2, 0, 1, 40}) EXPECT_TRUE(List()->DropAt(row, level));
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(window.dialogObjects.empty());
}

}  // namespace layers_list_test
