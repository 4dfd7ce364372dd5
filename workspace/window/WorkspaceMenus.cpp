// The main window's menus: binding the wrappers to the menu bar, what this edition removes, the
// check marks from the settings and the enabling that follows the selection and the history.
#include <algorithm>
#include <iterator>

#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppSettings.h"
#include "windowing/Menus.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Commands this edition answers without acting: the windows it does not have (store, publishing,
// sharing, sign-in, downloads, missing designs, the update check) and the empty Close and snap
// extras. Their items stay disabled.
constexpr std::uint32_t kMenusAbsentCommands[] = {FourCC("mBuy"), FourCC("mPbC"), FourCC("mLgI"), FourCC("mShr"),
                                                  FourCC("mDWM"), FourCC("mSnc"), FourCC("mUpd"), FourCC("clos"),
                                                  FourCC("mVSs"), FourCC("mVSt")};

// The language submenu, in order, with its item texts' ids.
struct MenusLanguageItem {
  // The command code the item gets when ConfigureMenus appends it to the language submenu.
  std::uint32_t code;
  // Handed to CDW_String, which supplies the item's title.
  int textId;
};
// ConfigureMenus appends these from first to last, so the order of the rows is the order the user
// sees. A new language needs only a row here and a text under its id.
constexpr MenusLanguageItem kMenusLanguages[] = {
    {FourCC("mlD1"), 1420}, {FourCC("mlEN"), 1421}, {FourCC("mlZH"), 1422},
    {FourCC("mlNL"), 1423}, {FourCC("mlFR"), 1424}, {FourCC("mlDE"), 1425},
    {FourCC("mlIT"), 1426}, {FourCC("mlPT"), 1427}, {FourCC("mlES"), 1428},
};

// The place in this array is the item's position in the path menu: LoadMenus gives entry 0 to item
// 0 and so on up to item 4. Reordering the first five items of that menu means reordering this
// list too.
constexpr const char* kMenusPathIcons[] = {"bool_union.icns", "bool_intersect.icns", "bool_exclude.icns",
                                           "bool_minusab.icns", "bool_minusba.icns"};

// Installer kind 1 is the cutter edition: Qel cutters instead of the engraver, its cut commands
// kept, and no FCM converter or USB driver installer.
constexpr std::int32_t kMenusInstallerKindCutter = 1;

// Whether the object is an image or holds one.
bool MenusHoldsImage(const CDW_KoltObject* object) {
  // Null counts as no image, so callers need not check the pointers they pass.
  if (object == nullptr) return false;
  if (object->GetKind() == kKindImage) return true;
  // Goes down through every level of children and stops at the first image: a group that holds a
  // group that holds an image gives true.
  for (const CDW_KoltObject* child : object->GetChildren())
    if (MenusHoldsImage(child)) return true;
  return false;
}

}  // namespace

// Looks the code up in the table above. EnableCommand asks this each time, so adding a code to the
// table is enough to keep it off wherever the enabling goes through EnableCommand.
bool CDW_KoltWorkspaceUI::IsAbsentCommand(std::uint32_t code) {
  return std::find(std::begin(kMenusAbsentCommands), std::end(kMenusAbsentCommands), code) !=
         std::end(kMenusAbsentCommands);
}

// The way the update methods switch an item by its command code. An absent command comes out
// disabled whatever the caller asks: code mShr with enable true still reaches EnableItem as false.
// Calling EnableItem directly bypasses that check. The middle argument false means the first one
// is a code; true would make it a position.
void CDW_KoltWorkspaceUI::EnableCommand(CDW_Menu& menu, std::uint32_t code, bool enable) {
  // A wrapper that found no menu is skipped, so callers can update menus that were never bound.
  if (menu.GetMenuRef() == nullptr) return;
  menu.EnableItem(code, false, enable && !IsAbsentCommand(code));
}

// Binds target to the submenu at a position counted from 0. When the parent has no menu or too few
// items, target is left as it was, so a shorter menu bar costs only that submenu. Only the upper
// end is checked; index must not be negative.
void CDW_KoltWorkspaceUI::BindSubmenu(CDW_Menu& parent, int index, CDW_Menu& target) {
  if (parent.GetMenuRef() == nullptr || index >= parent.CountItems()) return;
  parent.GetSubmenu(index, target);
}

// Binds every wrapper to its menu and has to run before ConfigureMenus, which works through these
// wrappers. Missing menus are tolerated except two: the result is false unless both the device
// menu and the cutter submenu were found.
bool CDW_KoltWorkspaceUI::LoadMenus() {
  menuBar_.SetWindow(GetWindow());
  menuBar_.AttachMenu(appMenu_, kAppMenuId);
  if (appMenu_.GetMenuRef() != nullptr) appMenu_.SetItemText("About ZOL Vadav", 0, true);
  menuBar_.AttachMenu(fileMenu_, kFileMenuId);
  menuBar_.AttachMenu(editMenu_, kEditMenuId);
  menuBar_.AttachMenu(objectMenu_, kObjectMenuId);
  // Submenu positions refer to the menus as loaded, so all the binding must be done before
  // ConfigureMenus removes items and shifts the ones below them. The parent has to be attached
  // first, since BindSubmenu does nothing with an unbound parent.
  BindSubmenu(objectMenu_, 0, objectSubmenuA_);
  BindSubmenu(objectMenu_, 1, objectSubmenuB_);
  BindSubmenu(objectMenu_, 2, alignMenu_);
  BindSubmenu(objectMenu_, 3, distributeMenu_);
  menuBar_.AttachMenu(pathMenu_, kPathMenuId);
  if (pathMenu_.GetMenuRef() != nullptr) {
    pathMenu_.CreateItemRecords();
    for (int i = 0; i < int(std::size(kMenusPathIcons)); ++i) pathMenu_.SetItemIcon(kMenusPathIcons[i], i);
  }
  menuBar_.AttachMenu(layerMenu_, kLayerMenuId);
  menuBar_.AttachMenu(imageMenu_, kImageMenuId);
  // The item count of the image menu as loaded, or 0 when the menu is missing.
  menu1004Items_ = imageMenu_.GetMenuRef() != nullptr ? imageMenu_.CountItems() : 0;
  menuBar_.AttachMenu(viewMenu_, kViewMenuId);
  BindSubmenu(viewMenu_, 8, viewSubmenuA_);
  BindSubmenu(viewMenu_, 9, viewSubmenuB_);
  BindSubmenu(viewMenu_, 12, viewSubmenuC_);
  menuBar_.AttachMenu(deviceMenu_, kDeviceMenuId);
  // Position 2, bound to materialSizeMenu_ below, is the same position ConfigureMenus later
  // removes from this menu; the two numbers must change together.
  BindSubmenu(deviceMenu_, 0, matSizeMenu_);
  BindSubmenu(deviceMenu_, 1, orientationMenu_);
  BindSubmenu(deviceMenu_, 2, materialSizeMenu_);
  BindSubmenu(deviceMenu_, 11, cutterMenu_);
  BindSubmenu(deviceMenu_, 17, deviceSubmenu_);
  // A menu bar laid out differently still finds its cutter submenu by id.
  if (cutterMenu_.GetMenuRef() == nullptr || GetMenuID(cutterMenu_.GetMenuRef()) != kCutterMenuId)
    if (MenuRef cutters = GetMenuHandle(kCutterMenuId)) cutterMenu_.AttachMenuRef(cutters);
  menuBar_.AttachMenu(windowMenu_, kWindowMenuId);
  BindSubmenu(windowMenu_, 4, workspaceMenu_);
  menuBar_.AttachMenu(textMenu_, kTextMenuId);
  BindSubmenu(textMenu_, 1, textSizeMenu_);
  menuBar_.AttachMenu(effectsMenu_, kEffectsMenuId);
  menuBar_.AttachMenu(helpMenu_, kHelpMenuId);
  BindSubmenu(helpMenu_, 10, languageMenu_);
  // The recent projects list has its own submenu under item 23 of the file menu.
  menuBar_.AttachMenu(recentMenu_, kRecentMenuId);
  // Builds the recent list only when the menu bar brought none. The new menu is hung on the file
  // menu if that has enough items; otherwise it exists but is linked to no item.
  if (recentMenu_.GetMenuRef() == nullptr && fileMenu_.GetMenuRef() != nullptr) {
    recentMenu_.Create(kRecentMenuId, "Open Recent");
    if (kRecentMenuItem < fileMenu_.CountItems())
      SetMenuItemHierarchicalMenu(fileMenu_.GetMenuRef(), MenuItemIndex(kRecentMenuItem + 1), recentMenu_.GetMenuRef());
  }
  // Taken while the cutter submenu holds only the items it was loaded with, and before anything is
  // counted as added. Adding items earlier in LoadMenus would make them count as fixed.
  cutterFixedItems_ = cutterMenu_.CountItems();
  cutterItemCount_ = 0;
  return deviceMenu_.GetMenuRef() != nullptr && cutterMenu_.GetMenuRef() != nullptr;
}

// Cuts the loaded menus down to the edition, then sets check marks and enabling from the settings
// and the current state. Items are removed by code where possible, because a code stays valid when
// other removals shift the positions.
void CDW_KoltWorkspaceUI::ConfigureMenus() {
  const TDW_AppSettings& settings = GetAppSettings();
  const std::int32_t installerKind = GetInstallerKind();
  const bool cutterEdition = installerKind == kMenusInstallerKindCutter;
  if (!cutterEdition) effectsMenu_.RemoveItem(FourCC("mOWd"), false);
  for (std::uint32_t code : {FourCC("mO3d"), FourCC("mOTl"), FourCC("mOBg"), FourCC("mOAr"), FourCC("mOPr"), FourCC("mORe"), FourCC("mOSm")})
    effectsMenu_.RemoveItem(code, false);
  if (!cutterEdition)
    for (std::uint32_t code : {FourCC("mP2c"), FourCC("mCtP"), FourCC("mClz")}) deviceMenu_.RemoveItem(code, false);
  for (std::uint32_t code : {FourCC("mClb"), FourCC("mClb")}) deviceMenu_.RemoveItem(code, false);
  // The material size submenu goes with its item; emptied first, while the wrapper still holds it.
  materialSizeMenu_.RemoveAll();
  materialSizeMenu_.Detach();
  // Removed by position, so the removals from this menu above must not take out anything that sits
  // before item 2, or this would hit a different item.
  deviceMenu_.RemoveItem(2, true);
  for (std::uint32_t code : {FourCC("mCon"), FourCC("mClo"), FourCC("mMTl"), FourCC("mMTu"), FourCC("mPra")})
    deviceMenu_.RemoveItem(code, false);
  matSizeMenu_.RemoveItem(FourCC("mSz1"), false);
  matSizeMenu_.RemoveItem(FourCC("mSz4"), false);
  // Publishing and sharing have no window in this edition; DisableAbsentCommands keeps them off.
  if (cutterEdition) fileMenu_.RemoveItem(FourCC("mFCM"), false);
  fileMenu_.RemoveItem(FourCC("mS2C"), false);
  fileMenu_.RemoveItem(FourCC("mFCM"), false);
  if (!cutterEdition) deviceMenu_.RemoveItem(FourCC("mCtS"), false);
  fileMenu_.CheckItem(FourCC("mPrO"), false, settings.printOutlinesOnly);
  viewMenu_.CheckItem(FourCC("mGrd"), false, settings.showGrid);
  // Starts from no selection: with false and null every command that depends on selected objects
  // goes off. Select All is the exception, as UpdateObjectMenu turns it on in any case.
  UpdateObjectMenu(false, nullptr);
  UpdatePathMenu(false, nullptr);
  UpdateLayerMenu();
  UpdateSnapMenu();
  UpdateUnitsMenu();
  UpdateAlignMenu();
  UpdateDistributeMenu();
  UpdateWorkspaceMenu();
  RebuildCustomMatMenu();
  for (std::uint32_t code : {FourCC("mWnf"), FourCC("mWns"), FourCC("mWpl")}) windowMenu_.RemoveItem(code, false);
  viewMenu_.CheckItem(FourCC("mSrl"), false, settings.showRulers);
  viewMenu_.CheckItem(FourCC("mScc"), false, settings.showMatCakeCircles);
  viewMenu_.CheckItem(FourCC("mDou"), false, settings.outlinesOnly);
  if (languageMenu_.GetMenuRef() != nullptr) {
    // Emptied before filling, so the submenu holds just the rows of kMenusLanguages and a second
    // run would not double them.
    languageMenu_.RemoveAll();
    for (const MenusLanguageItem& language : kMenusLanguages)
      languageMenu_.AppendItem(language.code, CDW_String(language.textId), 0, 0, false, false);
  }
  // Drops the last item of the effects menu, but only if it carries a submenu; a plain last item
  // stays. With 12 items, index 11 is examined. The item is judged by its place alone, so this has
  // to come after the removals by code above, which decide what is last.
  if (effectsMenu_.GetMenuRef() != nullptr && effectsMenu_.CountItems() > 0) {
    CDW_Menu last;
    const int index = effectsMenu_.CountItems() - 1;
    if (effectsMenu_.GetSubmenu(index, last) && last.GetMenuRef() != nullptr) {
      // The local wrapper lets go of the submenu before the item is removed, so it no longer
      // refers to that menu when it goes out of scope.
      last.Detach();
      effectsMenu_.RemoveItem(std::uint32_t(index), true);
    }
  }
  if (helpMenu_.GetMenuRef() != nullptr) helpMenu_.SetItemText("About ZOL Vadav...", 0, true);
  helpMenu_.RemoveItem(FourCC("mVid"), false);
  // The window's own part of the configuration.
  helpMenu_.RemoveItem(FourCC("mWh?"), false);
  if (cutterEdition) helpMenu_.RemoveItem(FourCC("mUsb"), false);
  deviceMenu_.RemoveItem(FourCC("mWif"), false);
  // Comes last so that it overrides whatever the update calls above may have enabled.
  DisableAbsentCommands();
}

// Tries every absent code on each of the four menus, so the table need not record which menu an
// item belongs to. It calls EnableItem directly, since the answer here is always off.
void CDW_KoltWorkspaceUI::DisableAbsentCommands() {
  for (CDW_Menu* menu : {&fileMenu_, &viewSubmenuA_, &windowMenu_, &helpMenu_})
    if (menu->GetMenuRef() != nullptr)
      for (std::uint32_t code : kMenusAbsentCommands) menu->EnableItem(code, false, false);
}

// Page commands are numbered upward from kFirstPageCommand, one per listed page. With
// pageListCount_ 3, offsets 0 to 2 are accepted, offset 1 selects page 1 and offset 3 returns
// false. The max keeps a negative count from turning into a huge unsigned limit. True means the
// code was in range, not that the page changed.
bool CDW_KoltWorkspaceUI::HandleListCommand(std::uint32_t code) {
  if (code < kFirstPageCommand || code >= kFirstPageCommand + std::uint32_t(std::max(pageListCount_, 0))) return false;
  SelectPage(int(code - kFirstPageCommand));
  return true;
}

// Takes no command: the caller sees every code as not handled.
bool CDW_KoltWorkspaceUI::HandleExtraCommand(std::uint32_t code) {
  (void)code;
  return false;
}

// ---- enabling ----

void CDW_KoltWorkspaceUI::UpdateObjectMenu(bool enabled, TDW_ObjectSelection* selection) {
  // A null selection counts as 0 objects, which turns off everything below that needs one.
  const int n = selection != nullptr ? selection->CountObjects(nullptr) : 0;
  const bool ungroupable = selection != nullptr && selection->CanUngroup();
  const bool effects = selection != nullptr && selection->HasEffects();
  // Merging needs at least two objects.
  const bool mergeable = n > 1;
  EnableCommand(objectMenu_, FourCC("mObg"), enabled && n > 1);
  EnableCommand(objectMenu_, FourCC("mObu"), enabled && ungroupable);
  for (std::uint32_t code : {FourCC("mObh"), FourCC("mObl"), FourCC("mOdu"), FourCC("mOdr"), FourCC("mObb")})
    EnableCommand(objectMenu_, code, enabled && n > 0);
  EnableCommand(objectMenu_, FourCC("mOrx"), enabled && effects);
  EnableCommand(objectMenu_, FourCC("mOmg"), enabled && mergeable);
  // These four are switched by position because they are the submenus LoadMenus bound at 0 to 3.
  // They bypass EnableCommand, so the menu is checked here.
  if (objectMenu_.GetMenuRef() != nullptr) {
    // Arrange and Transform act on the selection: callers that pass "enabled" for a page with an
    // empty selection would otherwise leave them on.
    objectMenu_.EnableItem(0, true, enabled && n > 0);
    objectMenu_.EnableItem(1, true, enabled && n > 0);
    objectMenu_.EnableItem(2, true, enabled && n > 0);
    // The last submenu needs a second object: with one object selected, items 0 to 2 are on and
    // this one is off.
    objectMenu_.EnableItem(3, true, enabled && n > 1);
  }
  // The Edit commands look only at the object count, not at enabled, so they stay on for a
  // selection even when the caller passes false.
  EnableCopy(n > 0);
  EnableCut(n > 0);
  EnableDelete(n > 0);
  EnableSelectAll(true);
  for (std::uint32_t code : {FourCC("mOrh"), FourCC("mOLt"), FourCC("mOsh"), FourCC("mOWd"), FourCC("mO3r"),
                             FourCC("mOAr"), FourCC("mOBr"), FourCC("mOBl"), FourCC("mOWv"), FourCC("mOWr"),
                             FourCC("mOTc"), FourCC("mOTu"), FourCC("mOlf"), FourCC("mOpc"), FourCC("mOPr"),
                             FourCC("mORe"), FourCC("mOSm")})
    EnableCommand(effectsMenu_, code, enabled && n > 0);
  EnableCommand(effectsMenu_, FourCC("mOKn"), enabled && n > 1);
  EnableCommand(effectsMenu_, FourCC("mOOp"), enabled && n > 1);
  // Deselect and zoom to the selection have nothing to act on without one.
  EnableCommand(editMenu_, FourCC("mDsl"), n > 0);
  EnableCommand(viewMenu_, FourCC("mZms"), n > 0);
  // What is selected also decides the image commands, so they are refreshed along with these.
  UpdateImageMenu();
}

// Also sets one item each in the object and text menus. Those are reached only when the path menu
// is bound; without it they keep their state.
void CDW_KoltWorkspaceUI::UpdatePathMenu(bool enabled, TDW_ObjectSelection* selection) {
  if (pathMenu_.GetMenuRef() == nullptr) return;
  const int n = selection != nullptr ? selection->CountObjects(nullptr) : 0;
  const bool text = selection != nullptr && selection->IsAllText();
  const int nodes = selection != nullptr ? selection->nodes.Count() : 0;
  // Everything is switched on first and the lines below then decide each command they name, so an
  // item not named here stays enabled. Moving this call further down would undo them.
  pathMenu_.EnableAll(true);
  EnableCommand(pathMenu_, FourCC("mNun"), enabled && selection != nullptr && selection->IsMultiple());
  // These need exactly two objects: with three selected they are off, while mNjn below stays on.
  for (std::uint32_t code : {FourCC("mNin"), FourCC("mNex"), FourCC("mNab"), FourCC("mNba")})
    EnableCommand(pathMenu_, code, enabled && n == 2);
  for (std::uint32_t code : {FourCC("mNsm"), FourCC("mNsp"), FourCC("mNrv"), FourCC("mNcl"), FourCC("mNof"),
                             FourCC("mNst"), FourCC("mNdt")})
    EnableCommand(pathMenu_, code, enabled && n > 0);
  EnableCommand(objectMenu_, FourCC("mO2P"), enabled && n > 0);
  EnableCommand(pathMenu_, FourCC("mNjn"), enabled && n > 1);
  // The node kinds act on the nodes the node tool selected.
  for (std::uint32_t code : {FourCC("mN2C"), FourCC("mN2S"), FourCC("mN2E"), FourCC("mN2P")})
    EnableCommand(pathMenu_, code, enabled && nodes > 0);
  EnableCommand(pathMenu_, FourCC("mNtx"), enabled && text);
  EnableCommand(textMenu_, FourCC("mFPv"), enabled && text);
}

// Call this after the selection or the page changes. It passes the same test, a page with at least
// one selected object, to the object and path menus; the layer update reads the page for itself
// and brings the image menu along.
void CDW_KoltWorkspaceUI::UpdateSelectionMenus() {
  TDW_KoltPage* page = GetCurrentPage();
  TDW_ObjectSelection* selection = page != nullptr ? &page->GetSelection() : nullptr;
  const bool present = selection != nullptr && selection->CountObjects(nullptr) > 0;
  UpdateObjectMenu(present, selection);
  UpdatePathMenu(present, selection);
  UpdateLayerMenu();
}

// The same rules as UpdatePathMenu for a menu the caller supplies, taken from the current page
// instead of from arguments. It touches no other menu and does not set the node kinds or the text
// command, which stay on while there is a page.
void CDW_KoltWorkspaceUI::UpdatePathMenuFor(CDW_Menu& menu) {
  if (menu.GetMenuRef() == nullptr) return;
  TDW_KoltPage* page = GetCurrentPage();
  // Without a page there is no selection to ask, so the whole menu goes off.
  if (page == nullptr) {
    menu.EnableAll(false);
    return;
  }
  const TDW_ObjectSelection& selection = page->GetSelection();
  const int n = selection.CountObjects(nullptr);
  menu.EnableAll(true);
  EnableCommand(menu, FourCC("mNun"), selection.IsMultiple());
  for (std::uint32_t code : {FourCC("mNin"), FourCC("mNex"), FourCC("mNab"), FourCC("mNba")})
    EnableCommand(menu, code, n == 2);
  for (std::uint32_t code : {FourCC("mNsm"), FourCC("mNrv"), FourCC("mNcl"), FourCC("mNof"), FourCC("mNst")})
    EnableCommand(menu, code, n > 0);
  EnableCommand(menu, FourCC("mNjn"), n > 1);
}

void CDW_KoltWorkspaceUI::UpdateImageMenu() {
  if (imageMenu_.GetMenuRef() == nullptr) return;
  TDW_KoltPage* page = GetCurrentPage();
  const TDW_ObjectSelection* selection = page != nullptr ? &page->GetSelection() : nullptr;
  // The trace takes a selected image; the image effects also find the images inside selected groups.
  EnableCommand(imageMenu_, FourCC("mTbm"), selection != nullptr && selection->FindFirstImage() != nullptr);
  // One image anywhere in the selection is enough, even when the other selected objects are plain
  // shapes.
  const bool image = selection != nullptr && std::any_of(selection->objects.begin(), selection->objects.end(),
                                                         [](const CDW_KoltObject* o) { return MenusHoldsImage(o); });
  for (std::uint32_t code : {FourCC("mIbw"), FourCC("mIbr"), FourCC("mIgr"), FourCC("mIhf")})
    EnableCommand(imageMenu_, code, image);
}

void CDW_KoltWorkspaceUI::UpdateLayerMenu() {
  TDW_KoltPage* page = GetCurrentPage();
  TDW_KoltDocument* document = GetDocument();
  const bool hasPage = page != nullptr;
  // hasPage is tested first, which keeps a null page from being asked for its selection.
  const bool selected = hasPage && page->GetSelection().CountObjects(nullptr) > 0;
  // This group needs only a page, so it stays on with nothing selected; the next group needs a
  // selection too.
  for (std::uint32_t code : {FourCC("mLyf"), FourCC("mLsw"), FourCC("mLhd"), FourCC("mLvt"), FourCC("mLlk"),
                             FourCC("mLun"), FourCC("mLlt")})
    EnableCommand(layerMenu_, code, hasPage);
  for (std::uint32_t code : {FourCC("mLyd"), FourCC("mLyc"), FourCC("mLy0"), FourCC("mLy1"), FourCC("mLy2"),
                             FourCC("mLy3"), FourCC("mLyp")})
    EnableCommand(layerMenu_, code, selected);
  // Needs a second page in the document besides the selection: with a single page it is off
  // however much is selected.
  EnableCommand(layerMenu_, FourCC("mLyv"), selected && document != nullptr && document->PageCount() > 1);
  // The image menu follows the same changes: selection, page, undo and redo.
  UpdateImageMenu();
}

// Both marks are written on every call, so changing the reference also clears the old one.
void CDW_KoltWorkspaceUI::UpdateAlignMenu() {
  alignMenu_.CheckItem(FourCC("mOlP"), false, GetAlignReference() == kAlignToPage);
  alignMenu_.CheckItem(FourCC("mOlS"), false, GetAlignReference() == kAlignToSelection);
}

// Each item compares the reference with its own number, so at most one is checked; a value outside
// 0 to 2 leaves all three unchecked.
void CDW_KoltWorkspaceUI::UpdateDistributeMenu() {
  distributeMenu_.CheckItem(FourCC("mODp"), false, GetDistributeReference() == 0);
  distributeMenu_.CheckItem(FourCC("mODs"), false, GetDistributeReference() == 1);
  distributeMenu_.CheckItem(FourCC("mODB"), false, GetDistributeReference() == 2);
}

void CDW_KoltWorkspaceUI::EnableUndo(bool enable) { EnableCommand(editMenu_, FourCC("undV"), enable); }

void CDW_KoltWorkspaceUI::EnableRedo(bool enable) { EnableCommand(editMenu_, FourCC("redV"), enable); }

void CDW_KoltWorkspaceUI::EnableCut(bool enable) { EnableCommand(editMenu_, FourCC("cut "), enable); }

void CDW_KoltWorkspaceUI::EnableCopy(bool enable) { EnableCommand(editMenu_, FourCC("copy"), enable); }

// Three Edit commands depend on the same condition and are switched together, so they cannot
// disagree.
void CDW_KoltWorkspaceUI::EnablePaste(bool enable) {
  EnableCommand(editMenu_, FourCC("past"), enable);
  EnableCommand(editMenu_, FourCC("mPst"), enable);
  EnableCommand(editMenu_, FourCC("mPsf"), enable);
}

// UpdateObjectMenu passes true here on every update, so a false set elsewhere lasts only until the
// next selection change.
void CDW_KoltWorkspaceUI::EnableSelectAll(bool enable) { EnableCommand(editMenu_, FourCC("sall"), enable); }
