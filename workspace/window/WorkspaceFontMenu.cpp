// The window's font menu: the submenu of the Text menu's first item, one item per font.
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "text/CDW_KoltFontManager.h"
#include "text/ui/CDW_KoltFontMenu.h"
#include "windowing/Menus.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

void CDW_KoltWorkspaceDialog::LoadFontMenu() {
  CDW_KoltFontManager* manager = GetFontManager();
  if (manager == nullptr) return;
  if (!fontMenu_) fontMenu_ = std::make_unique<CDW_KoltFontMenu>(GetLibraryHost()->GetDigiKeyStore());
  if (!TextMenu().GetSubmenu(0, *fontMenu_) || fontMenu_->GetMenuRef() == nullptr) return;
  MenuRef fonts = fontMenu_->GetMenuRef();
  while (CountMenuItems(fonts) > 0) DeleteMenuItem(fonts, 1);
  fontMenu_->Fill(manager->GetFontList(CDW_KoltFontManager::kListAll));
  fontMenu_->InstallSampleHandler();
}
