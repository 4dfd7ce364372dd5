/*
 * Limits what the file commands may do in the pattern grid and the pattern list. Both controls
 * pass rename, delete and tag edits through one shared set of static helpers, whose editability
 * test runs before anything is changed. The context menus use the same test to grey out items, but
 * the commands check again for themselves, so a call that does not come from a menu meets the same
 * rule. Deleting hands control back to the calling class through a function pointer, because the
 * two controls end in different base implementations.
 */
#include "library/ui/CDW_KoltControlMyPatternsThumbnails.h"

#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/views/CDW_KoltMyPatternsTagsDialog.h"
#include "library/views/CDW_KoltMyPatternsViewUI.h"
#include "windowing/CarbonEvents.h"

// File commands.

bool CDW_KoltMyPatternsFileCommands::IsEditable(const CDW_KoltFileEntry* entry) {
  // Null counts as not editable, so rename, delete and tag edits can pass their entry on
  // unchecked. The walk below goes up through every ancestor: a file two levels under a bundle
  // folder passes at its parent and is refused at its grandparent.
  if (!entry || entry->IsReadOnly() || entry->IsBuiltIn()) return false;
  // A part of a digital bundle is no file of its own; the product library's files stay as shipped.
  for (const CDW_KoltFileEntry* folder = entry->GetParent(); folder; folder = folder->GetParent())
    if (folder->IsBundleFolder() || folder->GetFolderType() == kKoltFolderKoltLibrary) return false;
  return true;
}

bool CDW_KoltMyPatternsFileCommands::LoadMenus(CDW_Menu& plain, CDW_Menu& favorites) {
  // Both loads finish before their results are combined, so a failure of the first does not leave
  // the second menu unloaded.
  const bool plainLoaded = plain.LoadFromNib(GetMainNibRef(), "IDR_CMENU_SVG_THUMB");
  const bool favoritesLoaded = favorites.LoadFromNib(GetMainNibRef(), "IDR_CMENU_SVG_THUMB_FAVORITES");
  // Patterns carry no instructions.
  plain.RemoveItem(CDW_KoltControlMyLibraryThumbView::kCommandHelp, false);
  favorites.RemoveItem(CDW_KoltControlMyLibraryThumbView::kCommandHelp, false);
  return plainLoaded && favoritesLoaded;
}

void CDW_KoltMyPatternsFileCommands::EnableItems(CDW_Menu& menu, const CDW_KoltFileEntry* entry) {
  // The menus are reused for different entries, so each item is set both ways; otherwise the state
  // left by the previous entry would remain.
  const bool editable = IsEditable(entry);
  menu.EnableItem(CDW_KoltControlMyLibraryThumbView::kCommandRename, false, editable);
  menu.EnableItem(CDW_KoltControlMyLibraryThumbView::kCommandDelete, false, editable);
  menu.EnableItem(CDW_KoltControlMyLibraryThumbView::kCommandEditTags, false, editable);
}

// The caller supplies the final step as a plain function. Calling the virtual DeleteFile on the
// control from here would come straight back to this helper and never end.
bool CDW_KoltMyPatternsFileCommands::Delete(CDW_KoltControlMyLibraryThumbView& commands, CDW_KoltFileEntry* entry,
                                            bool (*trash)(CDW_KoltControlMyLibraryThumbView&, CDW_KoltFileEntry*)) {
  if (!IsEditable(entry)) return false;
  // The cast gives null for any other kind of owner view, and the delete then takes the ordinary
  // route through trash.
  auto* view = dynamic_cast<CDW_KoltMyPatternsViewUI*>(commands.GetOwnerView());
  // A picture the user brought from anywhere on disk is not the library's to delete.
  if (view && view->GetViewKind() == CDW_KoltMyPatternsViewUI::kViewImages) {
    // The control lets go of its folder before the view drops the entry, and nothing here gives it
    // a folder again.
    commands.SetFolder(nullptr);
    return view->DropLooseEntry(entry);
  }
  return trash(commands, entry);
}

bool CDW_KoltMyPatternsFileCommands::EditTags(CDW_KoltMyLibraryViewUI* view, CDW_KoltFileEntry* entry) {
  if (!IsEditable(entry)) return false;
  CDW_KoltMyPatternsTagsDialog dialog(view, entry);
  // False covers a refused entry as well as any way of closing the dialog other than OK.
  return dialog.DoModal(GetMainNibRef(), CDW_KoltMyPatternsTagsDialog::kWindowName, nullptr,
                        CDW_KoltMyPatternsTagsDialog::kDialogId) == kDialogResultOk;
}

// Grid base.

bool CDW_KoltControlMyPatternsThumbnailsUI::Init() {
  return CDW_KoltMyPatternsFileCommands::LoadMenus(fileMenu_, favoritesMenu_);
}

CDW_Menu& CDW_KoltControlMyPatternsThumbnailsUI::PreparePatternMenu(CDW_KoltFileEntry* entry) {
  // Without a folder the plain file menu is used.
  CDW_Menu& menu = folder_ && folder_->GetFolderType() == kKoltFolderFavorites ? favoritesMenu_ : fileMenu_;
  CDW_KoltMyPatternsFileCommands::EnableItems(menu, entry);
  return menu;
}

std::int32_t CDW_KoltControlMyPatternsThumbnailsUI::ShowContextMenu(CDW_KoltFileEntry* entry) {
  if (!entry) return -1;
  CDW_Menu& menu = PreparePatternMenu(entry);
  Point mouse;
  GetGlobalMouse(&mouse);
  const std::int32_t command = menu.PopUp(mouse.h, mouse.v);
  // The test for -1 must precede the cast, which would turn it into command 4294967295.
  if (command != -1) RunFileCommand(std::uint32_t(command), entry);
  return command;
}

bool CDW_KoltControlMyPatternsThumbnailsUI::RenameFile(CDW_KoltFileEntry* entry) {
  return CDW_KoltMyPatternsFileCommands::IsEditable(entry) && CDW_KoltControlMyLibraryThumbnails::RenameFile(entry);
}

bool CDW_KoltControlMyPatternsThumbnailsUI::Trash(CDW_KoltControlMyLibraryThumbView& commands,
                                                  CDW_KoltFileEntry* entry) {
  // The class-qualified call bypasses virtual dispatch. The cast holds only because DeleteFile
  // passes this function together with its own object.
  return static_cast<CDW_KoltControlMyPatternsThumbnailsUI&>(commands).CDW_KoltControlMyLibraryThumbnails::DeleteFile(
      entry);
}

bool CDW_KoltControlMyPatternsThumbnailsUI::DeleteFile(CDW_KoltFileEntry* entry) {
  return CDW_KoltMyPatternsFileCommands::Delete(*this, entry, Trash);
}

bool CDW_KoltControlMyPatternsThumbnailsUI::EditTags(CDW_KoltFileEntry* entry) {
  return CDW_KoltMyPatternsFileCommands::EditTags(ownerView_, entry);
}

// Grid.

CDW_KoltFileEntry* CDW_KoltControlMyPatternsThumbnails::EntryAtPoint(int x, int y) {
  // With no flags set, the gutters around a cell are not hittable and the point is not clamped.
  return GetEntryAt(FindEntry(x, y, nullptr, nullptr, 0));
}

// A press opens the file at once and starts no selection or drag. A pane takes precedence and is
// also told of a press on no file, as null; the owner view hears only of real entries.
bool CDW_KoltControlMyPatternsThumbnails::MouseDown(int x, int y) {
  if (state_ == kStateBusy) return false;
  CDW_KoltFileEntry* entry = EntryAtPoint(x, y);
  if (pane_) {
    pane_->OpenEntry(entry);
  } else if (entry && ownerView_) {
    ownerView_->OpenEntry(entry);
  }
  return false;
}

// List.

bool CDW_KoltControlMyPatternsThumbListView::Init() {
  return CDW_KoltMyPatternsFileCommands::LoadMenus(fileMenu_, favoritesMenu_);
}

std::int32_t CDW_KoltControlMyPatternsThumbListView::ShowContextMenu(CDW_KoltFileEntry* entry) {
  if (!entry) return -1;
  // The same choice as in the grid, made on the list's own folder and menus.
  CDW_Menu& menu = folder_ && folder_->GetFolderType() == kKoltFolderFavorites ? favoritesMenu_ : fileMenu_;
  CDW_KoltMyPatternsFileCommands::EnableItems(menu, entry);
  Point mouse;
  GetGlobalMouse(&mouse);
  const std::int32_t command = menu.PopUp(mouse.h, mouse.v);
  if (command != -1) RunFileCommand(std::uint32_t(command), entry);
  return command;
}

bool CDW_KoltControlMyPatternsThumbListView::RenameFile(CDW_KoltFileEntry* entry) {
  return CDW_KoltMyPatternsFileCommands::IsEditable(entry) &&
         CDW_KoltControlMyLibraryThumbListView::RenameFile(entry);
}

bool CDW_KoltControlMyPatternsThumbListView::Trash(CDW_KoltControlMyLibraryThumbView& commands,
                                                   CDW_KoltFileEntry* entry) {
  // Must be paired with list objects only, as the cast is unchecked; the qualified call reaches
  // the list's base deletion.
  return static_cast<CDW_KoltControlMyPatternsThumbListView&>(commands)
      .CDW_KoltControlMyLibraryThumbListView::DeleteFile(entry);
}

bool CDW_KoltControlMyPatternsThumbListView::DeleteFile(CDW_KoltFileEntry* entry) {
  return CDW_KoltMyPatternsFileCommands::Delete(*this, entry, Trash);
}

bool CDW_KoltControlMyPatternsThumbListView::EditTags(CDW_KoltFileEntry* entry) {
  return CDW_KoltMyPatternsFileCommands::EditTags(ownerView_, entry);
}
