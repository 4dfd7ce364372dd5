// Custom-drawn menu items through a proxy style on the menu's widget: the default item drawing
// runs first, then the drawer paints into a cairo image of the item that is laid over it.
#include "windowing/MenuItemDrawing.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "platform/Files.h"
#include "windowing/Menus.h"

namespace {

constexpr char kMenuDrawerStyleName[] = "koltMenuItemDrawer";

// One instance serves one menu. It overrides only measuring and drawing of items; everything else
// goes to the base style.
class MenuItemDrawerStyle : public QProxyStyle {
 public:
  MenuItemDrawerStyle(MenuRef menu, int width, MenuItemDrawProc proc, void* data)
      : menu_(menu), width_(width), proc_(proc), data_(data) {
    setObjectName(kMenuDrawerStyleName);
  }

  void Set(int width, MenuItemDrawProc proc, void* data) {
    width_ = width;
    proc_ = proc;
    data_ = data;
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // With width_ 200, an item measured at 140 becomes 200 wide and one measured at 260 stays 260.
    if (type == CT_MenuItem && width_ > 0) result.setWidth(std::max(result.width(), width_));
    return result;
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_MenuItem || proc_ == nullptr) return;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (item == nullptr || menu == nullptr || item->menuItemType == QStyleOptionMenuItem::Separator) return;
    // The style option does not carry its action, so the action is looked up by the centre of the
    // item's rectangle.
    QAction* action = menu->actionAt(item->rect.center());
    if (action == nullptr) return;
    // indexOf counts from 0 and gives -1 when absent, so the first action becomes item 1 and a
    // missing one 0, which the next test rejects.
    const int index = static_cast<int>(menu->actions().indexOf(action)) + 1;
    UInt32 attributes = 0;
    if (index < 1 || GetMenuItemAttributes(menu_, MenuItemIndex(index), &attributes) != noErr ||
        (attributes & kMenuItemAttrCustomDraw) == 0) {
      return;
    }
    const QRect area = item->rect;
    if (area.width() <= 0 || area.height() <= 0) return;
    // This format has the memory layout of cairo's ARGB32, so cairo paints straight into the
    // image's bytes. The transparent fill lets the default drawing show through wherever the
    // drawer paints nothing.
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), static_cast<int>(image.bytesPerLine()));
    cairo_t* context = cairo_create(surface);
    // The text starts after the check and icon column; its bounds end with the name.
    const int textLeft = std::max(item->maxIconWidth, 0) + 8;
    Rect bounds;
    bounds.left = static_cast<SInt16>(textLeft);
    bounds.top = 0;
    // Only the part before the tab is measured: "Open\tCtrl+O" counts as "Open". With an icon
    // column of 20 and a name 40 wide, the bounds run from 28 to 68.
    bounds.right = static_cast<SInt16>(textLeft + item->fontMetrics.horizontalAdvance(item->text.section('\t', 0, 0)));
    bounds.bottom = static_cast<SInt16>(area.height());
    proc_(context, MenuItemIndex(index), bounds, area.height(), data_);
    // The surface borrows the image's memory, so cairo must finish and let go before the image is
    // painted and goes out of scope.
    cairo_destroy(context);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    painter->drawImage(area.topLeft(), image);
  }

 private:
  MenuRef menu_;
  int width_;
  MenuItemDrawProc proc_;
  void* data_;
};

MenuItemDrawerStyle* DrawerOf(QMenu* menu) {
  return menu != nullptr ? menu->findChild<MenuItemDrawerStyle*>(kMenuDrawerStyleName, Qt::FindDirectChildrenOnly)
                         : nullptr;
}

}  // namespace

OSStatus SetMenuItemDrawer(MenuRef menu, int itemWidth, MenuItemDrawProc proc, void* data) {
  QMenu* widget = QtMenuOf(menu);
  if (widget == nullptr || proc == nullptr) return paramErr;
  if (MenuItemDrawerStyle* style = DrawerOf(widget)) {
    // An installed drawer is updated in place, so a menu never has two for DrawerOf to choose
    // between.
    style->Set(itemWidth, proc, data);
  } else {
    auto* created = new MenuItemDrawerStyle(menu, itemWidth, proc, data);
    created->setParent(widget);  // goes with the menu
    // setStyle does not take ownership, hence the parent set above, which also lets DrawerOf find
    // the style.
    widget->setStyle(created);
  }
  widget->adjustSize();
  return noErr;
}

void RemoveMenuItemDrawer(MenuRef menu) {
  QMenu* widget = QtMenuOf(menu);
  MenuItemDrawerStyle* style = DrawerOf(widget);
  if (style == nullptr) return;
  // The widget goes back to the application's style first, so it never points at a deleted one.
  widget->setStyle(nullptr);
  delete style;
  widget->adjustSize();
}

bool HasMenuItemDrawer(MenuRef menu) { return DrawerOf(QtMenuOf(menu)) != nullptr; }
