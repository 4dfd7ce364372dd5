// The missing-font dialog and the system font panel helpers.
#include "text/ui/CDW_KoltFontMissingDialog.h"

#include <cstring>

#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "windowing/MenuItemDrawing.h"

namespace {

// Lets the user pick a replacement for a missing font and keeps the picked name for the caller to
// read after the dialog ends. OnInitDialog binds the controls, hooks up the sample drawer, fills
// the list and then preselects a row. Names and samples are filled from one font list in the same
// order, and that shared order lets a menu item find its sample. The drawer carries a bare pointer
// to the dialog, so the destructor must take it off the menu.
void MissingFontDrawItem(cairo_t* context, MenuItemIndex item, const Rect& bounds, int height, void* data) {
  static_cast<CDW_KoltFontMissingDialog*>(data)->DrawItemSample(
      context, item, TDW_Rect{bounds.left, bounds.top, bounds.right, bounds.bottom}, height);
}

}  // namespace

CDW_KoltFontMissingDialog::CDW_KoltFontMissingDialog(CDW_KoltFontManager* manager, const TDW_DigiKeyStore* context,
                                                     const char* missingName, bool samples)
    : manager_(manager), context_(context), missingName_(missingName != nullptr ? missingName : ""),
      samplesOn_(samples) {}

CDW_KoltFontMissingDialog::~CDW_KoltFontMissingDialog() {
  // The drop list's menu goes with the window, after this dialog's samples: no drawing after here.
  MenuRef menu = nullptr;
  // The dialog can be destroyed without ever having been opened, so the list is tested for a bound
  // control before its menu is asked for.
  if (fontList_.GetControl() != nullptr && fontList_.GetMenu(menu) && menu != nullptr) RemoveMenuItemDrawer(menu);
}

bool CDW_KoltFontMissingDialog::OnInitDialog() {
  BindControl(FourCC("sFnt"), nameText_);
  BindControl(FourCC("mFnt"), fontList_);
  MenuRef menu = nullptr;
  if (samplesOn_ && fontList_.GetMenu(menu) && menu != nullptr) SetMenuItemDrawer(menu, 0, MissingFontDrawItem, this);
  FillList(CDW_KoltFontManager::kListAll);
  SelectNearest();
  return true;
}

void CDW_KoltFontMissingDialog::FillList(int listKind) {
  fontList_.RemoveAll();
  samples_.Clear();
  if (manager_ == nullptr) return;
  manager_->SetShownKind(listKind);
  const TDW_FontList& fonts = manager_->GetFontList(listKind);
  // Row i, sample i and menu item i + 1 must stand for the same font, so both fills walk this one
  // list.
  samples_.Fill(fonts);
  for (const CDW_KoltFont* font : fonts) fontList_.AddItem(font->GetName().c_str(), samplesOn_);
  fontList_.EndUpdate();
  fontList_.SetSelection(0);
}

void CDW_KoltFontMissingDialog::SelectNearest() {
  nameText_.SetText(missingName_.c_str(), true);
  if (manager_ == nullptr) return;
  const TDW_FontList& fonts = manager_->GetFontList(CDW_KoltFontManager::kListAll);
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // The first greater name in list order wins: with Alpha, Delta, Gamma in the list and Beta
    // missing, Delta at row 1 is selected. If no name compares greater, row 0 from FillList stays
    // selected.
    if (std::strcmp(fonts[i]->GetName().c_str(), missingName_.c_str()) > 0) {
      fontList_.SetSelection(static_cast<int>(i));
      return;
    }
  }
}

bool CDW_KoltFontMissingDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  if (id == FourCC("not!")) return EndDialog(kDialogResultCancel);
  if (id == FourCC("bRep")) {
    CDW_KoltFont* font =
        manager_ != nullptr ? manager_->GetFontAt(fontList_.GetSelection(), CDW_KoltFontManager::kListAll) : nullptr;
    // Without a font at the selected row the dialog stays open, yet the command still counts as
    // handled.
    if (font != nullptr) {
      chosenName_ = font->GetName();
      EndDialog(kDialogResultOk);
    }
    return true;
  }
  return false;
}

bool CDW_KoltFontMissingDialog::PreTranslateEvent(EventRef* /*event*/) { return false; }

bool CDW_KoltFontMissingDialog::DrawItemSample(cairo_t* context, int item, const TDW_Rect& textBounds,
                                               int contextHeight) {
  if (!samplesOn_) return false;
  // Menu items count from 1 and samples from 0, so item 1 draws sample 0.
  TDW_FontSample* sample = samples_.GetAt(item - 1);
  if (sample == nullptr) return true;
  return sample->Draw(context, contextHeight, textBounds, TDW_FontSample::kMenuLayout, context_);
}

std::int32_t ShowHideFontPanel() { return 0; }

bool IsFontPanelVisible() { return false; }
