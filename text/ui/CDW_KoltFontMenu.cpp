// The font menu with its samples.
#include "text/ui/CDW_KoltFontMenu.h"

#include "text/CDW_KoltFont.h"
#include "windowing/MenuItemDrawing.h"
#include "windowing/Menus.h"

namespace {

void FontMenuDrawItem(cairo_t* context, MenuItemIndex item, const Rect& bounds, int height, void* data) {
  static_cast<CDW_KoltFontMenu*>(data)->DrawItemSample(context, item, TDW_Rect{bounds.left, bounds.top, bounds.right, bounds.bottom},
                                                       height);
}

}  // namespace

CDW_KoltFontMenu::CDW_KoltFontMenu(const TDW_DigiKeyStore* context, MenuRef menu) : CDW_Menu(menu), context_(context) {}

CDW_KoltFontMenu::~CDW_KoltFontMenu() {
  // The menu may outlive this wrapper; its drawer must not call back into it.
  if (handlerInstalled_ && GetMenuRef() != nullptr) RemoveMenuItemDrawer(GetMenuRef());
  samples_.Clear();
}

void CDW_KoltFontMenu::Fill(const TDW_FontList& fonts) {
  samples_.Fill(fonts);
  firstCommand_ = kFirstCommand;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Names are plain text: "(" and "-" carry no meaning in an item's title.
    AppendItem(kFirstCommand + static_cast<std::uint32_t>(i), fonts[i]->GetName(), kMenuNoCommandModifier, 0, false,
               handlerInstalled_);
  }
}

bool CDW_KoltFontMenu::InstallSampleHandler() {
  if (handlerInstalled_ || !samplesEnabled_ || GetMenuRef() == nullptr) return false;
  handlerInstalled_ = true;
  // Items appended before the handler existed become custom drawn now.
  const int count = CountItems();
  for (int i = 1; i <= count; ++i) ChangeMenuItemAttributes(GetMenuRef(), MenuItemIndex(i), kMenuItemAttrCustomDraw, 0);
  SetMenuItemDrawer(GetMenuRef(), kItemWidth, FontMenuDrawItem, this);
  return true;
}

bool CDW_KoltFontMenu::DrawItemSample(cairo_t* context, int item, const TDW_Rect& textBounds, int contextHeight) {
  TDW_FontSample* sample = samples_.GetAt(item - 1);
  if (sample == nullptr || !handlerInstalled_) return true;
  return sample->Draw(context, contextHeight, textBounds, TDW_FontSample::kMenuLayout, context_);
}
