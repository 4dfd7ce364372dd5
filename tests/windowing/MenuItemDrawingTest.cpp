// Custom-drawn menu items: the drawer paints over custom-drawn items only, gets the item number
// and a text area inside the item, widens the items, and goes away with RemoveMenuItemDrawer.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <vector>

#include "platform/CoreFoundation.h"
#include "platform/Files.h"
#include "windowing/CarbonTypes.h"
#include "windowing/MenuItemDrawing.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"

namespace {

// items and bounds grow together, so bounds[0] belongs to items[0]; height keeps the last call's
// value only.
struct MenuDrawerRecord {
  std::vector<int> items;
  std::vector<Rect> bounds;
  int height = 0;
};

void MenuDrawerPaint(cairo_t* context, MenuItemIndex item, const Rect& bounds, int height, void* data) {
  auto* record = static_cast<MenuDrawerRecord*>(data);
  record->items.push_back(item);
  record->bounds.push_back(bounds);
  record->height = height;
  cairo_set_source_rgb(context, 1, 0, 0);
  // The block starts 12 past the text area's right edge and is 20 wide. The test samples at right
  // + 20, which is 8 inside it.
  cairo_rectangle(context, bounds.right + 12, 0, 20, height);
  cairo_fill(context);
}

// Returns void because a failing ASSERT_EQ leaves its function with a plain return; it ends this
// helper, not the calling test.
void AppendMenuDrawerItem(MenuRef menu, const char* text, UInt32 attributes, MenuCommand command) {
  CFStringRef title = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
  ASSERT_EQ(AppendMenuItemTextWithCFString(menu, title, attributes, command, nullptr), noErr);
  CFRelease(title);
}

TEST(MenuItemDrawing, DrawerPaintsCustomDrawnItemsAndWidensThem) {
  ASSERT_TRUE(EnsureQtApplication());
  MenuRef menu = nullptr;
  ASSERT_EQ(CreateNewMenu(1115, 0, &menu), noErr);
  AppendMenuDrawerItem(menu, "Plain", 0, FourCC("pla1"));
  AppendMenuDrawerItem(menu, "Drawn", kMenuItemAttrCustomDraw, FourCC("drw1"));
  QMenu* widget = QtMenuOf(menu);
  ASSERT_NE(widget, nullptr);
  // Measured without a drawer, so that the later check against 400 shows the drawer did the
  // widening.
  const int before = widget->sizeHint().width();
  MenuDrawerRecord record;
  EXPECT_EQ(SetMenuItemDrawer(menu, 400, MenuDrawerPaint, &record), noErr);
  EXPECT_TRUE(HasMenuItemDrawer(menu));
  EXPECT_GE(widget->sizeHint().width(), 400);
  EXPECT_LT(before, 400);
  // The menu is never popped up, so it is given its preferred size before being painted into an
  // image.
  widget->resize(widget->sizeHint());
  const QImage image = widget->grab().toImage();
  // Menu item numbers start at 1 while Qt's actions start at 0, so item 2 is actions()[1]. The
  // exact match also guarantees that bounds[0] exists.
  ASSERT_EQ(record.items, std::vector<int>{2});
  const Rect& bounds = record.bounds[0];
  EXPECT_LT(bounds.left, bounds.right);
  EXPECT_GT(record.height, 0);
  const QRect drawn = widget->actionGeometry(widget->actions()[1]);
  const QColor colour = image.pixelColor(drawn.left() + bounds.right + 20, drawn.center().y());
  EXPECT_EQ(colour.red(), 255);
  EXPECT_EQ(colour.green(), 0);
  RemoveMenuItemDrawer(menu);
  EXPECT_FALSE(HasMenuItemDrawer(menu));
  record.items.clear();
  (void)widget->grab();
  EXPECT_TRUE(record.items.empty());
  // A missing drawer is refused here; further down a valid drawer is refused because its menu has
  // been disposed of.
  EXPECT_EQ(SetMenuItemDrawer(menu, 0, nullptr, nullptr), paramErr);
  DisposeMenu(menu);
  EXPECT_EQ(SetMenuItemDrawer(menu, 0, MenuDrawerPaint, &record), paramErr);
  RemoveMenuItemDrawer(menu);
}

}  // namespace
